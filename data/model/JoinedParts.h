#pragma once
// Which part of a joined session a reading index belongs to, and how that part's readings are read.
// The part sample counts are the words each part takes in the joined gas: a part ends at the running
// total of the counts so far; a part of count 0 keeps every later index; the last part keeps the
// rest. A part of a K7, Tlm or NX unit (device code text "140") is read with mode 2 (the gas's
// divisor), any other with mode 1 (tenths).
// Pure functions and a small value; any thread.

#include <cstdint>
#include <vector>

#include <QStringList>

namespace JoinedParts {

int PartOfIndex(const std::vector<std::uint16_t>& counts, long long index);
int ModeOfPart(const QStringList& deviceCodes, int part);

// The mode of ascending reading indexes without a search per index (an index lower than the last one
// asked starts again from the first part).
class ModeCursor
{
public:
    ModeCursor(const std::vector<std::uint16_t>& counts, const QStringList& deviceCodes)
        : m_counts(counts), m_codes(deviceCodes)
    {
    }
    int ModeAt(long long index);
    int PartAt(long long index);

private:
    const std::vector<std::uint16_t>& m_counts;
    const QStringList& m_codes;
    int m_part = 0;
    long long m_begin = 0; // the first index of m_part
    long long m_last = -1;
};

} // namespace JoinedParts
