/*
 * Picks a units code from a sensor's flag word: temperature first, then %VOL, then %LEL.
 */
#include "data/logs/TypeAUnits.h"

namespace TypeAUnits {

int UnitsCode(std::uint16_t sensorFlags, bool celsius)
{
    if (sensorFlags & kTemperature)
        return celsius ? 5 : 6;
    if (sensorFlags & kVol)
        return 1;
    if (sensorFlags & kLel)
        return 2;
    return 0;
}

} // namespace TypeAUnits
