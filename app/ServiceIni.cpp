#include "app/ServiceIni.h"

#include <QFile>

#include "app/ServiceMode.h"
#include "platform/ByteReader.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

namespace service {
namespace {

QByteArray effectiveKey(const QByteArray& key)
{
    return key.isEmpty() ? QByteArray(kDefaultSettingsKey) : key;
}

} // namespace

QString DescrambleSettings(const QByteArray& stored, const QByteArray& key)
{
    const QByteArray k = effectiveKey(key);
    ByteReader reader(stored);
    QString plain;
    plain.reserve(stored.size());
    std::uint8_t b = 0;
    for (qsizetype i = 0; reader.tryU8(b); ++i) {
        const auto plainByte = static_cast<std::uint8_t>(b - static_cast<std::uint8_t>(k[i % k.size()]));
        plain.append(QChar(char16_t(plainByte)));
    }
    return plain;
}

QByteArray ScrambleSettings(const QString& plain, const QByteArray& key)
{
    const QByteArray k = effectiveKey(key);
    QByteArray stored;
    stored.reserve(plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const auto p = static_cast<std::uint8_t>(plain[i].unicode() & 0xFF);
        stored.append(char(static_cast<std::uint8_t>(p + static_cast<std::uint8_t>(k[i % k.size()]))));
    }
    return stored;
}

QString FindSettingsValue(const QString& plain, const QString& keyName)
{
    if (keyName.isEmpty())
        return {};
    const qsizetype start = plain.indexOf(keyName);
    if (start < 0)
        return {};
    const qsizetype end = plain.indexOf(QLatin1Char('@'), start);
    return end < 0 ? plain.mid(start) : plain.mid(start, end - start);
}

QString SettingsFilePath()
{
    return Paths::InstallFolder() + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

QString GetServiceIniValue(const QString& keyName)
{
    QFile file(SettingsFilePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSettingsFileBytes)
        return {};
    const QByteArray stored = file.read(kMaxSettingsFileBytes);
    const QByteArray key =
        Profile::GetString(QString::fromLatin1(kSection), QString::fromLatin1(kSettingsKeyEntry),
                           QString::fromLatin1(kDefaultSettingsKey))
            .toLatin1();
    return FindSettingsValue(DescrambleSettings(stored, key), keyName);
}

} // namespace service
