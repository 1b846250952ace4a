#pragma once
// The units of a Type A unit's gas, from the flag word of its sensor in the Type A to D sensor table
// (the same word the Type B to D gas-channel page reads): 0x0004 temperature sensor, 0x0020 %LEL,
// 0x0040 %VOL. Units codes as the gases keep them: 0 PPM, 1 %VOL, 2 %LEL, 5 Celsius, 6 Fahrenheit.

#include <cstdint>

namespace TypeAUnits {

inline constexpr std::uint16_t kTemperature = 0x0004;
inline constexpr std::uint16_t kLel = 0x0020;
inline constexpr std::uint16_t kVol = 0x0040;

// Temperature first (Celsius or Fahrenheit by the header's temperature units), then %VOL, then %LEL;
// any other sensor reads in PPM.
int UnitsCode(std::uint16_t sensorFlags, bool celsius);

} // namespace TypeAUnits
