#include "app/StartupSwitches.h"

#include <QDir>
#include <QFile>

#include "platform/Profile.h"

bool TakeConnectionLogSwitch()
{
    const QString section = QStringLiteral("Communications");
    const QString entry = QStringLiteral("Connection log");
    if (Profile::GetInt(section, entry, 0) == 0)
        return false;
    Profile::WriteInt(section, entry, 0);
    return true;
}

void ApplyGraphRegistryVersion()
{
    const QString section = QStringLiteral("Graph Style");
    if (Profile::GetInt(section, QStringLiteral("Graph Registry Version"), 0) != 0)
        return;
    for (const char* name : {"Trace User Max Range", "Trace User Min Range", "Trace Range Type"})
        Profile::WriteBinary(section, QString::fromLatin1(name), QByteArray());
    Profile::WriteInt(section, QStringLiteral("Graph Registry Version"), 1);
}

void ResetRestartSwitch()
{
    const QString section = QStringLiteral("Miscellaneous");
    const QString entry = QStringLiteral("Miscellaneous Restart");
    if (Profile::GetInt(section, entry, 0) != 0)
        Profile::WriteInt(section, entry, 0);
}

int CleanTempFolder(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    int deleted = 0;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& info : entries) {
        if (info.isSymLink() || !info.isFile() || info.size() <= 3)
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}
