#include "data/logs/ImportRawDumpRules.h"

#include <cmath>

namespace RawDump {

namespace {

// Low 16 bits of a truncated double; 0 when it cannot be an integer of 64 bits.
std::uint16_t Low16(double truncated)
{
    if (!std::isfinite(truncated) || std::fabs(truncated) >= 9.0e18)
        return 0;
    return std::uint16_t(std::uint64_t(std::int64_t(truncated)) & 0xFFFF);
}

} // namespace

int FamilyFromDeviceCode(std::int16_t code)
{
    if (code < 128)
        return 1;
    if (code <= 134)
        return 2;
    if (code == 135 || code == 137)
        return 3;
    return 1;
}

int YearFromByte(std::uint8_t y)
{
    return y > 95 ? 1900 + y : 2000 + y;
}

OleDateTime StartFromBytes(const std::uint8_t f[6])
{
    // OleDateTime is valid only when the fields form a real date and time.
    return OleDateTime(YearFromByte(f[0]), f[1] + 1, f[2], f[3], f[4], f[5]);
}

std::size_t RowSize(bool temperature, bool stelTwa)
{
    return 4 + 4 * (1 + (temperature ? 1 : 0) + (stelTwa ? 2 : 0));
}

std::uint64_t RequiredSize(int family, int eventCount, std::int64_t rowCount, bool temperature, bool stelTwa)
{
    if (eventCount < 0 || rowCount < 0)
        return 0;
    std::uint64_t size = kEvents + kEventSize * std::uint64_t(eventCount) +
                         std::uint64_t(rowCount) * RowSize(temperature, stelTwa);
    if (family == 2 || family == 3)
        size += stelTwa ? 20 : 8;
    return size;
}

int GasFactor(int places, int family)
{
    if (places == 0)
        return family == 1 ? 10 : 1;
    return PeakFactor(places);
}

int PeakFactor(int places)
{
    int factor = 1;
    for (int i = 0; i < places; ++i)
        factor *= 10;
    return factor;
}

std::uint16_t ScaleRounded(float value, int factor)
{
    const float product = value * float(factor); // single precision
    const float rounded = product > 0.0f ? product + 0.5f : product - 0.5f;
    return Low16(std::trunc(double(rounded)));
}

std::uint16_t ScaleCut(float value, int factor)
{
    const float product = value * float(factor); // single precision
    return Low16(std::trunc(double(product)));
}

float TemperatureRange(int unitsCode, float recordRange)
{
    if (unitsCode == kUnitsCelsius)
        return 500.0f;
    if (unitsCode == kUnitsFahrenheit)
        return 1700.0f;
    return recordRange;
}

float GasRange(int places, float recordRange)
{
    float range = recordRange;
    if (places >= 1 && places <= 3)
        range = recordRange / float(PeakFactor(places));
    return range < 1.0f ? 200.0f : range;
}

std::uint16_t RangeWord(float range)
{
    return Low16(std::trunc(double(range)));
}

} // namespace RawDump
