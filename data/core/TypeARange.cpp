/*
 * Maps a Type A sensor code to its full-scale value through one switch. Every code not listed,
 * negative codes included, takes the default of 1000.
 */
#include "data/core/TypeARange.h"

namespace kestrane::utils::devices {

int TypeARange::GetFullScale(int sensorCode) const
{
    switch (sensorCode) {
    case 1:
    case 4:
    case 19:
    case 20:
        return 50;
    case 3:
    case 5:
        return 200;
    case 10:
    case 11:
    case 13:
    case 17:
    case 18:
    case 25:
    case 26:
    case 27:
    case 29:
        return 100;
    case 12:
    case 14:
    case 15:
    case 21:
        return 20;
    case 22:
        return 2;
    case 23:
    case 24:
    case 30:
        return 25;
    default:
        return 1000;
    }
}

} // namespace kestrane::utils::devices
