#pragma once
// The one-byte manufacture-date code of Type D units (device code 133). H is the high nibble, L the
// low nibble:
//   old scheme (Jan 1999 - Dec 2014): H = year - 1999, L = month (1-12)
//   new scheme (Jan 2015 - Apr 2020): H = 3 * (year - 2015) + (month - 1) / 4,
//                                     L = 0, 13, 14, 15 for (month - 1) % 4 = 0, 1, 2, 3
// A low nibble of 0, 13, 14 or 15 means the new scheme. Every byte decodes to a date; Encode and
// Decode are inverses over the valid range.

#include <cstdint>

#include "data/core/SMfgDate.h"

namespace kestrane::utils::devices {

class TypeDMfgDateEncMethod
{
public:
    virtual ~TypeDMfgDateEncMethod() = default;
    virtual SMfgDate Decode(std::uint8_t code) const;
    // The code byte, or -1 when the date is not valid (SMfgDate::IsValid).
    virtual int Encode(const SMfgDate& date) const;
};

} // namespace kestrane::utils::devices
