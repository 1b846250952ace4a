/*
 * Builds the settings file's path from the profile or the install folder, reads the file whole,
 * descrambles it with the profile's key and looks up one entry. Each call reads the file and the
 * profile again.
 */
#include "app/ServiceIni.h"

#include <QFile>

#include "app/ServiceMode.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

namespace service {

QString SettingsFilePath()
{
    const QString chosen =
        Profile::GetString(QString::fromLatin1(kSection), QString::fromLatin1(kSettingsFileEntry), QString());
    if (!chosen.isEmpty())
        return chosen;
    return Paths::InstallFolder() + QLatin1Char('/') + QLatin1String(servicesettings::kFileName);
}

QString GetServiceIniValue(const QString& keyName)
{
    QFile file(SettingsFilePath());
    // An oversized file is refused outright rather than read in part, so the read below always
    // takes the whole file.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSettingsFileBytes)
        return {};
    const QByteArray stored = file.read(kMaxSettingsFileBytes);
    const QByteArray key =
        Profile::GetString(QString::fromLatin1(kSection), QString::fromLatin1(kSettingsKeyEntry),
                           QString::fromLatin1(servicesettings::kDefaultKey))
            .toLatin1();
    return servicesettings::FindValue(servicesettings::Descramble(stored, key), keyName);
}

} // namespace service
