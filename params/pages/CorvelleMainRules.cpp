#include "params/pages/CorvelleMainRules.h"

#include "tables/Translation.h"

namespace CorvelleMainRules {

int BandCodeOfByte(std::uint8_t stored)
{
    return stored > 200 ? stored - 200 : stored;
}

QStringList BandItems()
{
    return {QStringLiteral("900-1800"), QStringLiteral("950-1900")};
}

QStringList RegionItems()
{
    return {QStringLiteral("AUS"), QStringLiteral("EUROPE"), QStringLiteral("HK"), QStringLiteral("UAE"),
            QStringLiteral("USA")};
}

int BandIndexOfCode(int code)
{
    return code == 5 ? 0 : code == 4 ? 1 : -1;
}

int RegionIndexOfByte(std::uint8_t stored)
{
    return stored == 4 ? 4 : -1;
}

std::optional<int> ChosenBandCode(bool regionMode, int index)
{
    const int count = int(regionMode ? RegionItems().size() : BandItems().size());
    if (index < 0 || index >= count)
        return std::nullopt;
    if (regionMode)
        return index == 4 ? 4 : 5;
    return index == 1 ? 4 : 5;
}

bool TransmissionIntervalOk(std::uint8_t telemetryType, std::int64_t hours, std::int64_t minutes)
{
    return telemetryType == 0 || hours * 60 + minutes >= 30;
}

QString DueDaysText(int days)
{
    if (days == 1)
        return QStringLiteral("1 ") + TranslateText(QStringLiteral("day"));
    return QStringLiteral("%1 %2").arg(days).arg(TranslateText(QStringLiteral("days")));
}

int ExtraValues(bool temperature, bool battery, bool signal, const std::array<bool, 16>& hardwareFlagsB)
{
    return int(temperature) + int(battery) + int(signal) + int(hardwareFlagsB[5] && hardwareFlagsB[15]);
}

} // namespace CorvelleMainRules
