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

const ValueTable& StelPeriodTable()
{
    static constexpr ValueRow kPeriods[] = {{0, "15 minutes", 15}, {1, "30 minutes", 30}, {2, "60 minutes", 60}};
    static const ValueTable table{kPeriods, 0, 15, ValueTables::kUnlistedMinutes};
    return table;
}

std::uint8_t StelPeriodShown(std::uint8_t blockByte15, std::uint8_t secondCopy)
{
    if (!ValueTables::IsListed(StelPeriodTable(), blockByte15) && ValueTables::IsListed(StelPeriodTable(), secondCopy))
        return secondCopy;
    return blockByte15;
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
