#include "sessions/TlmUnitSettings.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "data/params/AlarmOrder.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/TlmCommsBlock.h"

namespace TlmUnitSettings {

namespace {

constexpr qint64 kNumberCap = std::numeric_limits<qint64>::max() / 10 - 10;
constexpr int kPhoneBytes = 28; // COMMU bytes 484-511, both numbers with their ";"

// Skips blanks, then reads digits from `pos`; answers the number (capped) and moves `pos` past them.
qint64 readDigits(const QString& text, qsizetype& pos, int& count)
{
    qint64 value = 0;
    count = 0;
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 0x80) {
        if (value < kNumberCap)
            value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
        ++count;
    }
    return value;
}

qsizetype skipBlanks(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
        ++pos;
    return pos;
}

// The intervals the entries give, in seconds.
qint64 LogIntervalSeconds(const OnlineParamsValues& v)
{
    return LeadingNumber(v.logSeconds) + 60 * LeadingNumber(v.logMinutes);
}

qint64 TransmissionSeconds(const OnlineParamsValues& v)
{
    return 60 * LeadingNumber(v.transmissionMinutes) + 3600 * LeadingNumber(v.transmissionHours);
}

} // namespace

qint64 LeadingNumber(const QString& text)
{
    qsizetype pos = skipBlanks(text);
    int count = 0;
    return readDigits(text, pos, count);
}

QString TenthsText(unsigned tenths)
{
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

std::optional<qint64> ParseTenths(const QString& text)
{
    qsizetype pos = skipBlanks(text);
    int count = 0;
    const qint64 whole = readDigits(text, pos, count);
    qint64 tenth = 0;
    if (pos < text.size() && text[pos] == QLatin1Char('.') && pos + 1 < text.size() &&
        text[pos + 1].isDigit() && text[pos + 1].unicode() < 0x80) {
        tenth = text[pos + 1].unicode() - '0';
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return std::min(whole, kNumberCap) * 10 + tenth;
}

OnlineParamsValues FromBlocks(const CorvelleUserBlock& user, const TlmCommsBlock& comms)
{
    OnlineParamsValues v;
    const auto logInterval = std::uint32_t(user.logIntervalSeconds);
    const auto transmission = std::uint32_t(user.transmissionIntervalSeconds);
    v.siteId = user.siteId;
    v.logMinutes = QString::number(logInterval / 60);
    v.logSeconds = QString::number(logInterval % 60);
    v.transmissionHours = QString::number(transmission / 3600);
    v.transmissionMinutes = QString::number((transmission / 60) % 60);
    v.phone1 = comms.alarmNumber1;
    v.phone2 = comms.alarmNumber2;
    v.highAlarmTenths = unsigned(user.telemetryHighAlarm);
    v.averageAlarmTenths = unsigned(user.telemetryAverageAlarm);
    v.lowAlarmTenths = unsigned(user.telemetryLowAlarm);
    return v;
}

std::optional<QString> Refusal(const OnlineParamsValues& v)
{
    if (LogIntervalSeconds(v) > 0xFFFF)
        return QStringLiteral("The logging interval is too long (at most 65535 seconds).");
    if (TransmissionSeconds(v) > qint64(std::numeric_limits<std::uint32_t>::max()))
        return QStringLiteral("The transmission interval is too long.");
    for (const unsigned level : {v.highAlarmTenths, v.averageAlarmTenths, v.lowAlarmTenths})
        if (level > 0xFFFF)
            return QStringLiteral("An alarm setting is too high (at most 6553.5).");
    // The block keeps "+" and digits of each number (brackets, hyphens and blanks go).
    const QString phones = TlmCommsBlock::JoinAlarmNumbers(v.phone1.trimmed(), v.phone2.trimmed());
    if (phones.size() > kPhoneBytes)
        return QStringLiteral("The mobile phone numbers are too long (at most 27 digits for both).");
    return AlarmOrderRefusal(v.highAlarmTenths, v.lowAlarmTenths);
}

std::optional<QString> AlarmOrderRefusal(unsigned highTenths, unsigned lowTenths)
{
    const std::optional<AlarmOrder::Inversion> inverted =
        AlarmOrder::Refusal({{QStringLiteral("High Alarm"), highTenths / 10.0, TenthsText(highTenths)}},
                            {{QStringLiteral("Low Alarm"), lowTenths / 10.0, TenthsText(lowTenths)}});
    if (!inverted)
        return std::nullopt;
    return inverted->message;
}

std::optional<QString> ToBlocks(const OnlineParamsValues& v, CorvelleUserBlock& user, TlmCommsBlock& comms)
{
    if (std::optional<QString> refused = Refusal(v))
        return refused;
    user.siteId = v.siteId.left(kSiteIdChars);
    user.logIntervalSeconds = std::int32_t(LogIntervalSeconds(v));
    user.transmissionIntervalSeconds = std::int32_t(std::uint32_t(TransmissionSeconds(v)));
    user.telemetryHighAlarm = std::int32_t(v.highAlarmTenths);
    user.telemetryAverageAlarm = std::int32_t(v.averageAlarmTenths);
    user.telemetryLowAlarm = std::int32_t(v.lowAlarmTenths);
    comms.alarmNumber1 = TlmCommsBlock::JoinAlarmNumbers(v.phone1, QString());
    comms.alarmNumber2 = TlmCommsBlock::JoinAlarmNumbers(QString(), v.phone2);
    comms.bandText.clear(); // the band byte stays as read
    return std::nullopt;
}

QString PendingSettingsName(const QString& configName)
{
    if (configName.endsWith(QLatin1String(".cfg"), Qt::CaseInsensitive))
        return configName.left(configName.size() - 4) + QStringLiteral(".fcf");
    return configName + QStringLiteral(".fcf");
}

UnitPosition PositionOf(const CorvelleOpInfoBlock& opInfo, const CorvelleHWConfigBlock& hw)
{
    auto littleEndianDouble = [&](std::size_t at) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 8; ++i)
            bits |= std::uint64_t(opInfo.operatingValues[at + i]) << (8 * i);
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    UnitPosition p;
    p.gpsEnabled = hw.hardwareByte1 != 0;
    p.latitude = littleEndianDouble(0);
    p.longitude = littleEndianDouble(8);
    return p;
}

QString MapLabel(const QString& siteId)
{
    return siteId.isEmpty() ? QStringLiteral("Quorel Tlm") : siteId;
}

} // namespace TlmUnitSettings
