#pragma once
// Instrument family numbers as the session file stores them.
//
// The file keeps a session's family in 16 bits and a gas's family in 8 bits. The family of a session
// read from a model-5300 CSV log, 99999, fits neither: it is written as 34463 (16 bits) and 159
// (8 bits). No instrument family has either number, so a reader turns both back into 99999.

inline constexpr int kFamilyCsv5300 = 99999;

inline int FamilyFromStored(int stored)
{
    if (stored == (kFamilyCsv5300 & 0xFFFF) || stored == (kFamilyCsv5300 & 0xFF))
        return kFamilyCsv5300;
    return stored;
}
