#pragma once
// The logging-time estimates of the main pages, as pure functions: how long a unit can log with the
// chosen settings, in days, and that span split into whole days, hours and minutes.

#include <cstdint>

namespace LoggingEstimates {

struct Span
{
    int days = 0;
    int hours = 0;
    int minutes = 0;
};

// Days split with the span's rounding to the nearest half second (half a second added with the sign of
// `days`); hours 0..23 and minutes 0..59 (negative spans give negative parts).
Span Split(double days);

// Type A: capacity 65280 bytes in rolling mode; in stop mode 65280 less two bytes per data point in use
// (the count at image bytes 1-2). Samples = capacity / (4 with temperature logging, else 2).
double TypeADays(std::int64_t intervalSeconds, bool temperatureLogging, bool stopMode,
                 std::int64_t pointsInUse);

// Type B/C/D: memory 32768 bytes for device code 130, else 65536; free = memory - 4096, in stop mode
// less 4 bytes per point in use too; record = 2 + 2 (temperature) + 4 (STEL/TWA for all) bytes;
// T = free / record (whole records) x interval seconds.
double TypeBDays(int deviceCode, bool stopMode, std::int64_t pointsInUse, bool logTemperature,
                 bool logStelTwaAll, std::int64_t intervalSeconds);

// Corvelle set: values per record 1 + each logged extra; bytes per record 2 x values + 1; memory =
// end - start (signed 32-bit), in stop mode less the bytes in use; records = memory / bytes.
double CorvelleDays(std::uint32_t logStart, std::uint32_t logEnd, bool stopMode, std::uint32_t bytesInUse,
                    int extraValues, std::int64_t intervalSeconds);

} // namespace LoggingEstimates
