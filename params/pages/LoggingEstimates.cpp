#include "params/pages/LoggingEstimates.h"

#include <cmath>

namespace LoggingEstimates {

namespace {

constexpr double kHalfSecondDays = 5.787037037037037e-06;

} // namespace

Span Split(double days)
{
    const double d = days + (days < 0 ? -kHalfSecondDays : kHalfSecondDays);
    const auto wholeDays = std::int64_t(d);
    const auto wholeHours = std::int64_t(d * 24);
    const auto wholeMinutes = std::int64_t(d * 1440);
    Span span;
    span.days = int(wholeDays);
    span.hours = int((wholeHours - wholeDays * 24) % 24);
    span.minutes = int((wholeMinutes - wholeHours * 60) % 60);
    return span;
}

double TypeADays(std::int64_t intervalSeconds, bool temperatureLogging, bool stopMode,
                 std::int64_t pointsInUse)
{
    const std::int64_t capacity = stopMode ? 65280 - 2 * pointsInUse : 65280;
    const std::int64_t samples = capacity / (temperatureLogging ? 4 : 2);
    return double(samples * intervalSeconds) / 86400.0;
}

double TypeBDays(int deviceCode, bool stopMode, std::int64_t pointsInUse, bool logTemperature,
                 bool logStelTwaAll, std::int64_t intervalSeconds)
{
    const std::int64_t memory = deviceCode == 130 ? 32768 : 65536;
    const std::int64_t free = stopMode ? memory - (4 * pointsInUse + 4096) : memory - 4096;
    const std::int64_t record = 2 + (logTemperature ? 2 : 0) + (logStelTwaAll ? 4 : 0);
    const std::int64_t seconds = free / record * intervalSeconds;
    return double(seconds) / 86400.0;
}

double CorvelleDays(std::uint32_t logStart, std::uint32_t logEnd, bool stopMode, std::uint32_t bytesInUse,
                    int extraValues, std::int64_t intervalSeconds)
{
    const std::int64_t bytesPerRecord = 2 * (1 + extraValues) + 1;
    std::int64_t memory = std::int32_t(logEnd - logStart);
    if (stopMode)
        memory -= std::int64_t(bytesInUse);
    const std::int64_t records = memory / bytesPerRecord;
    return double(records * intervalSeconds) / 86400.0;
}

} // namespace LoggingEstimates
