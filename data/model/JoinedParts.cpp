/*
 * Finds which part of a joined gas a reading index falls in, and that part's read mode.
 * PartOfIndex walks the counts afresh on each call, while ModeCursor keeps its part and that
 * part's first index between calls, so ascending indexes need no rescan. ModeOfPart gives 2 for
 * code "140", else 1.
 */
#include "data/model/JoinedParts.h"

#include "data/model/Gas.h"

namespace JoinedParts {

bool ReadByPart(int joinedFlag, bool modified)
{
    return (joinedFlag & Gas::kJoined) && !(joinedFlag & Gas::kJoinedClockGaps) && !modified;
}

int PartOfIndex(const std::vector<std::uint16_t>& counts, long long index)
{
    long long end = 0;
    for (std::size_t p = 0; p < counts.size(); ++p) {
        // Counts {3, 0, 5} with index 10: part 0 ends at 3, so part 1's count of 0 claims it.
        if (counts[p] == 0)
            return int(p);
        end += counts[p];
        if (index < end)
            return int(p);
    }
    return counts.empty() ? 0 : int(counts.size() - 1);
}

int ModeOfPart(const QStringList& deviceCodes, int part)
{
    return part >= 0 && part < deviceCodes.size() && deviceCodes[part] == QStringLiteral("140") ? 2 : 1;
}

int ModeCursor::PartAt(long long index)
{
    if (index < m_last) {
        m_part = 0;
        m_begin = 0;
    }
    m_last = index;
    // Move on while the index lies past the current part (a count of 0 or the last part keeps it).
    while (std::size_t(m_part) + 1 < m_counts.size() && m_counts[std::size_t(m_part)] != 0 &&
           index >= m_begin + m_counts[std::size_t(m_part)]) {
        m_begin += m_counts[std::size_t(m_part)];
        ++m_part;
    }
    return m_counts.empty() ? 0 : m_part;
}

int ModeCursor::ModeAt(long long index)
{
    return ModeOfPart(m_codes, PartAt(index));
}

} // namespace JoinedParts
