#pragma once
// Which part of a joined session a reading index belongs to, and how that part's readings are read.
//
// A gas joined by this program (joined flag with Gas::kJoinedClockGaps) holds every part on its own
// decimal places: the join scales each part's readings to them (JoinSessions), so every reading is
// read by the gas's own rule, as an unjoined gas is, changed or not, before and after a save. No part
// boundary is looked up for it.
//
// An earlier join's gas, read back unchanged, kept each part on the part's own scale: a part of a K7,
// Tlm or NX unit (device code text "140") is read with mode 2 (the gas's divisor), any other with
// mode 1 (tenths). The part sample counts are the words each part takes in the joined gas: a part ends
// at the running total of the counts so far; a part of count 0 keeps every later index; the last part
// keeps the rest. (A session file stores no counts: read from a file, every reading is in part 0.)
// Pure functions and a small value; any thread.

#include <cstdint>
#include <vector>

#include <QStringList>

namespace JoinedParts {

// True when the readings of a joined gas with this joined flag are read part by part (ModeCursor):
// an earlier join's gas, unchanged. False for a gas joined by this program and for any changed one
// (read by the gas's own family rule).
bool ReadByPart(int joinedFlag, bool modified);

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
