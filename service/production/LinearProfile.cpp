#include "service/production/LinearProfile.h"

#include <QString>

#include "platform/Profile.h"

namespace linear {

namespace {
const QString kSection = QStringLiteral("Low Linear Key");

QString intervalKey(int k)
{
    return QStringLiteral("Step Interval %1 Seconds").arg(k + 1);
}
QString valueKey(int k)
{
    return k == 0 ? QStringLiteral("Low Linear Cal Gas") : QStringLiteral("Low Linear Step #%1").arg(k);
}
constexpr std::array<int, 6> kDefaults{50, 16, 25, 50, 75, 100};
} // namespace

std::array<int, 5> StoredStepIntervals()
{
    std::array<int, 5> out{};
    for (int k = 0; k < 5; ++k)
        out[std::size_t(k)] = Profile::GetInt(kSection, intervalKey(k), 180);
    return out;
}

void StoreStepIntervals(const std::array<int, 5>& seconds)
{
    for (int k = 0; k < 5; ++k)
        Profile::WriteInt(kSection, intervalKey(k), seconds[std::size_t(k)]);
}

std::array<int, 6> StoredCountValues()
{
    std::array<int, 6> out{};
    for (int k = 0; k < 6; ++k)
        out[std::size_t(k)] = Profile::GetInt(kSection, valueKey(k), kDefaults[std::size_t(k)]);
    return out;
}

void StoreCountValues(const std::array<int, 6>& counts, int decimals)
{
    for (int k = 0; k < 6; ++k)
        Profile::WriteInt(kSection, valueKey(k), counts[std::size_t(k)]);
    Profile::WriteInt(kSection, QStringLiteral("Low Linear num decimals"), decimals);
}

} // namespace linear
