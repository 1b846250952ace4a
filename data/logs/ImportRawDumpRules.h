#pragma once
// The rules of the ".log" memory-dump file of the Type A to D loggers (Session::ImportRawDumpFile),
// as pure functions. Layout of the file (little-endian; floats 32-bit IEEE 754):
//   0     format marker 351 (16-bit)         2    firmware version (16-bit)
//   4     device code (signed 16-bit)        6    serial number (32-bit)
//   10    source text, 60 bytes              70   temperature channel record, 35 bytes
//   205   gas channel record, 35 bytes       1698 STEL/TWA flag (8-bit)
//   1699  event count E (signed 16-bit)      1701 sample row count N (signed 32-bit)
//   1705  instrument name, 155 bytes         2422 log interval, seconds (16-bit)
//   2424  start: year, month (0 = January), day, hour, minute, second, one byte each
//   2524  E event records of 6 bytes: seconds from the start (signed 32-bit), type, code
//   then  N sample rows: a 32-bit word not used, [temperature], gas value, [STEL, TWA] (floats)
//   then  families 2 and 3: peak trailer: highest gas value, its moment (seconds since 1970 UTC),
//         and with STEL/TWA: highest STEL value, its moment, highest TWA value
// Channel record: 0 present flag, 1 sensor index, 2 units code, 3 data-type code, 5 decimal places,
// 7 full-scale range (float).

#include <cstddef>
#include <cstdint>

#include "platform/OleDateTime.h"

namespace RawDump {

inline constexpr std::uint16_t kFormatMarker = 351;
inline constexpr std::size_t kTemperatureRecord = 70;
inline constexpr std::size_t kGasRecord = 205;
inline constexpr std::size_t kStelTwaFlag = 1698;
inline constexpr std::size_t kEventCount = 1699;
inline constexpr std::size_t kRowCount = 1701;
inline constexpr std::size_t kInstrumentName = 1705;
inline constexpr std::size_t kInstrumentNameWidth = 155;
inline constexpr std::size_t kSourceText = 10;
inline constexpr std::size_t kSourceTextWidth = 60;
inline constexpr std::size_t kLogInterval = 2422;
inline constexpr std::size_t kStart = 2424;
inline constexpr std::size_t kEvents = 2524;
inline constexpr std::size_t kEventSize = 6;
inline constexpr int kUnitsCelsius = 5;
inline constexpr int kUnitsFahrenheit = 6;

// Family of a device code: below 128 -> 1; 128-134 -> 2; 135 and 137 -> 3; any other -> 1.
int FamilyFromDeviceCode(std::int16_t deviceCode);

// The year of the start's year byte: 1900 + y above 95, 2000 + y otherwise.
int YearFromByte(std::uint8_t y);

// The start of the run; invalid when the six fields form no real date and time.
OleDateTime StartFromBytes(const std::uint8_t fields[6]);

// Bytes of one sample row: 4 + 4 x (1 + temperature + 2 x STEL/TWA).
std::size_t RowSize(bool temperature, bool stelTwa);

// Bytes the file needs for its counts (header, events, rows and, for families 2 and 3, the peak
// trailer: 8 bytes, 20 with STEL/TWA). 0 for negative counts.
std::uint64_t RequiredSize(int family, int eventCount, std::int64_t rowCount, bool temperature, bool stelTwa);

// Scale factor of the gas values for the gas record's decimal places (0 to 3): 10 for family 1 with
// 0 places, else 10^places. STEL, TWA and peaks always use 10^places.
int GasFactor(int places, int family);
int PeakFactor(int places);

// A float times a factor in single precision, rounded half away from zero (gas values and
// temperatures), kept as the low 16 bits of the integer. A product outside the 64-bit range or not a
// number gives 0.
std::uint16_t ScaleRounded(float value, int factor);
// The same, cut toward zero (STEL, TWA and peak values).
std::uint16_t ScaleCut(float value, int factor);

// Range of the temperature trace: 500 for units code 5, 1700 for 6, else the record's range.
float TemperatureRange(int unitsCode, float recordRange);
// Range of the gas trace: the record's range divided by 10, 100 or 1000 for 1, 2, 3 places; a result
// below 1.0 becomes 200.0.
float GasRange(int places, float recordRange);
// A range cut to an integer and kept as 16 bits (0 for a value outside the 64-bit range).
std::uint16_t RangeWord(float range);

} // namespace RawDump
