#include "data/core/SMfgDate.h"

namespace kestrane::utils::devices {

bool SMfgDate::IsValid() const
{
    if (year >= 1999 && year <= 2019)
        return month >= 1 && month <= 12;
    if (year == 2020)
        return month >= 1 && month <= 4; // the new scheme's last code, 0xFF, is April 2020
    return false;
}

} // namespace kestrane::utils::devices
