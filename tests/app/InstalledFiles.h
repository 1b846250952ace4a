#pragma once
// The data files the program ships (the name tables, the translations and the version), put into a
// test's install folder as the installer would.
#include <QDir>
#include <QFile>
#include <QString>

// Creates `install` and copies each shipped file there that is not there yet.
inline void InstallShippedFiles(const QString& install)
{
    QDir().mkpath(install);
    for (const char* name : {"strings.txt", "translation.txt", "version.txt"}) {
        const QString target = install + QLatin1Char('/') + QLatin1String(name);
        if (!QFile::exists(target))
            QFile::copy(QStringLiteral(TRELVIX_SOURCE_DIR "/res/") + QLatin1String(name), target);
    }
}
