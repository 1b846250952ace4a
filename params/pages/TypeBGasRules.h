#pragma once
// The rules of the Type B, C and D gas-channel page as pure functions: which logging-mode and
// display-units radios a channel's sensor offers and which one its record selects.
//
// Sensor capability flags (the family sensor word of the channel's sensor): 0x0001 instantaneous
// logging only, 0x0002 "Peak Low" allowed, 0x0004 temperature sensor, 0x0010 PPM, 0x0020 %LEL,
// 0x0040 %VOL allowed, 0x0100 high alarm, 0x0200 low alarm, 0x0400 STEL and TWA alarms.
// Channel record bytes: +2 bits 2-5 units code (0 PPM, 1 %VOL, 2 %LEL; 5 Celsius, 6 Fahrenheit),
// +3 & 0x0E == 2 the channel has STEL and TWA alarms, +4 bits 5-6 logging mode, bit 7 set, +14 STEL
// period (minutes).

#include <cstdint>
#include <vector>

#include "params/pages/ValueTable.h"

namespace TypeBGasRules {

inline constexpr std::uint16_t kInstantaneousOnly = 0x0001;
inline constexpr std::uint16_t kPeakLowAllowed = 0x0002;
inline constexpr std::uint16_t kTemperature = 0x0004;
inline constexpr std::uint16_t kPpmAllowed = 0x0010;
inline constexpr std::uint16_t kLelAllowed = 0x0020;
inline constexpr std::uint16_t kVolAllowed = 0x0040;
inline constexpr std::uint16_t kHighAlarm = 0x0100;
inline constexpr std::uint16_t kLowAlarm = 0x0200;
inline constexpr std::uint16_t kStelTwa = 0x0400;

// The flags the page works with: device code 128 (a unit without alarms) clears bits 8-15.
std::uint16_t EffectiveFlags(int deviceCode, std::uint16_t sensorFlags);

// A radio group's outcome: the chosen id (-1 for none) and the radio ids to hide.
struct Choice
{
    int choice = -1;
    std::vector<int> hidden;
};

// Logging mode (0 Instantaneous 1021, 1 Average 1022, 2 Peak High 1023, 3 Peak Low 1024) of record
// byte 4, with the radios the device code and the sensor hide. Device code 129 (no logging) hides
// none of them here: the page hides the whole group.
Choice LoggingMode(int deviceCode, std::uint16_t flags, std::uint8_t recordByte4);
// Record byte 4 for `mode`: the mode in bits 5-6, bit 7 set, the other bits clear.
std::uint8_t ModeByte(int mode);

// Display units (0 PPM / Celsius 1071, 1 %VOL / Fahrenheit 1072, 2 %LEL 1073) of record byte 2;
// `typeCConnected` when the connected unit reports device type 3. A choice of 3 selects no radio.
Choice DisplayUnits(std::uint16_t flags, std::uint8_t recordByte2, bool typeCConnected);

// The STEL period list over record byte 14 (minutes): 15, 30 and 60 minutes; a byte of another value
// is shown as read and written back unchanged.
const ValueTable& PeriodTable();

// Decimal places a channel scale of 10, 100 or 1000 stands for; 0 for any other scale.
int ScaleDecimals(double scale);

} // namespace TypeBGasRules
