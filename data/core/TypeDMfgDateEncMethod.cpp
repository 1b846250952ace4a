/*
 * Converts between the one-byte Type D manufacture-date code and a month and year. Decode tries
 * the new-scheme low nibbles first and otherwise reads the byte as an old-scheme year and month.
 */
#include "data/core/TypeDMfgDateEncMethod.h"

namespace kestrane::utils::devices {

namespace {

// New-scheme low nibbles by (month - 1) % 4.
constexpr int kNewSchemeNibble[4] = {0, 13, 14, 15};

int newSchemeStep(int lowNibble)
{
    for (int d = 0; d < 4; ++d)
        if (kNewSchemeNibble[d] == lowNibble)
            return d;
    return -1;
}

} // namespace

SMfgDate TypeDMfgDateEncMethod::Decode(std::uint8_t code) const
{
    const int high = code >> 4;
    const int low = code & 0x0F;
    // For example, code 0x2E has high nibble 2 and step 2, which gives 2015 + 0 and month 2*4+1+2,
    // that is November 2015.
    const int step = newSchemeStep(low);
    if (step >= 0)
        return SMfgDate(2015 + high / 3, (high % 3) * 4 + 1 + step);
    return SMfgDate(1999 + high, low);
}

int TypeDMfgDateEncMethod::Encode(const SMfgDate& date) const
{
    if (!date.IsValid())
        return -1;
    // Old scheme: March 2010 gives 11*16+3 = 0xB3.
    if (date.year <= 2014)
        return (date.year - 1999) * 16 + date.month;
    const int high = 3 * (date.year - 2015) + (date.month - 1) / 4;
    return high * 16 + kNewSchemeNibble[(date.month - 1) % 4];
}

} // namespace kestrane::utils::devices
