#pragma once
// The rules of the 5300 gas-channel page as pure functions: the logging-mode code and the firmware
// that swaps its peak codes, the alarm mode of a stored pair of levels, the STEL log period, the unit
// code, the range and resolution texts and the out-of-range rule of a level.
//
// Channel block (64 bytes at image offset 256 + 64 x channel, little-endian): 0 bits 0-1 logging mode
// code, bit 7 logging on; 1 high non-latching, 3 high latching, 5 low non-latching, 7 low latching,
// 9 STEL, 11 TWA (u16 levels x 10^decimals); 15 STEL log period in minutes; 16 bits 2-5 unit code.

#include <cstdint>

#include <QString>

#include "params/pages/ValueTable.h"

namespace Gas5300Rules {

// Sensor flag bits.
inline constexpr std::uint16_t kInstantaneousOnly = 0x0001;
inline constexpr std::uint16_t kPeakLow = 0x0002;
inline constexpr std::uint16_t kTemperature = 0x0004;
inline constexpr std::uint16_t kHighAlarms = 0x0100;
inline constexpr std::uint16_t kLowAlarms = 0x0200;
inline constexpr std::uint16_t kStelTwa = 0x0400;
inline constexpr std::uint16_t kNoZeroMessages = 0x0800;
// Firmware (image bytes 14-15) from which code 2 is peak high and 3 peak low; below it the reverse.
inline constexpr int kPeakSwapFirmware = 49;

// Logging mode index (0 instantaneous, 1 average, 2 peak high, 3 peak low) of a mode code, and back.
int ModeIndexOfCode(int code, int firmware);
int CodeOfModeIndex(int index, int firmware);

enum AlarmMode : int
{
    NonLatching = 0,
    Latching = 1,
    Both = 2
};
// The mode a stored pair of levels stands for: both non-zero both; only one non-zero that one; both
// zero non-latching.
AlarmMode AlarmModeOf(std::uint16_t nonLatching, std::uint16_t latching);

// The STEL log period list over block byte 15 (minutes): 15, 30 and 60 minutes; no row chosen writes
// 15.
const ValueTable& StelPeriodTable();
// The period shown: block byte 15 when the list holds it; else the second copy (image byte 1010 +
// 32 x channel) when the list holds that; else block byte 15 as read (shown and kept as it is).
std::uint8_t StelPeriodShown(std::uint8_t blockByte15, std::uint8_t secondCopy);

// The unit code shown: with kTemperature (byte 16 bits 2-5) - 5 when 0 or 1, else 0; without it the
// document's unit code when at most 3, else 0. Byte 16 written back: (code + 5 with kTemperature) << 2.
int UnitCode(std::uint16_t flags, std::uint8_t byte16, std::uint8_t documentUnitCode);
std::uint8_t Byte16(std::uint16_t flags, int unitCode);

// Decimal places of a scale of 10, 100 or 1000 (1, 2, 3), else 0; the resolution and range texts.
int Resolution(float scale);
QString ResolutionText(int resolution);         // "1 decimal place", "<n> decimal places" (translated words)
QString RangeText(float range, int resolution); // "0 - %0.<resolution>f"

} // namespace Gas5300Rules
