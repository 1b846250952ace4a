#include "params/pages/Gas5300Rules.h"

#include "tables/Translation.h"

namespace Gas5300Rules {

int ModeIndexOfCode(int code, int firmware)
{
    code &= 3;
    if (firmware < kPeakSwapFirmware && code >= 2)
        return code == 2 ? 3 : 2;
    return code;
}

int CodeOfModeIndex(int index, int firmware)
{
    return ModeIndexOfCode(index, firmware); // the swap is its own inverse
}

AlarmMode AlarmModeOf(std::uint16_t nonLatching, std::uint16_t latching)
{
    if (nonLatching != 0 && latching != 0)
        return Both;
    if (latching != 0)
        return Latching;
    return NonLatching;
}

namespace {

int PeriodIndex(std::uint8_t minutes)
{
    switch (minutes) {
    case 15:
        return 0;
    case 30:
        return 1;
    case 60:
        return 2;
    default:
        return -1;
    }
}

} // namespace

int StelPeriodIndex(std::uint8_t blockByte15, std::uint8_t secondCopy)
{
    if (const int i = PeriodIndex(blockByte15); i >= 0)
        return i;
    const int i = PeriodIndex(secondCopy);
    return i >= 0 ? i : 0;
}

std::uint8_t StelPeriodMinutes(int index)
{
    return index == 1 ? 30 : index == 2 ? 60 : 15;
}

int UnitCode(std::uint16_t flags, std::uint8_t byte16, std::uint8_t documentUnitCode)
{
    if (flags & kTemperature) {
        const int code = ((byte16 >> 2) & 0x0F) - 5;
        return code == 0 || code == 1 ? code : 0;
    }
    return documentUnitCode <= 3 ? documentUnitCode : 0;
}

std::uint8_t Byte16(std::uint16_t flags, int unitCode)
{
    return std::uint8_t(((flags & kTemperature) ? unitCode + 5 : unitCode) << 2);
}

int Resolution(float scale)
{
    if (scale == 10.0f)
        return 1;
    if (scale == 100.0f)
        return 2;
    if (scale == 1000.0f)
        return 3;
    return 0;
}

QString ResolutionText(int resolution)
{
    if (resolution == 1)
        return QStringLiteral("1 ") + TranslateText(QStringLiteral("decimal place"));
    return QString::number(resolution) + QLatin1Char(' ') + TranslateText(QStringLiteral("decimal places"));
}

QString RangeText(float range, int resolution)
{
    return QStringLiteral("0 - ") + QString::number(double(range), 'f', resolution);
}

} // namespace Gas5300Rules
