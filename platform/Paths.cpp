/*
 * Resolves the program's install, temp and data folders from environment overrides or Qt standard
 * locations. The private folders are created and restricted to their owner on each call. The file
 * also reads the version text and picks an unused numbered variant of a file path.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef TRELVIX_VERSION
#define TRELVIX_VERSION "0.0.0"
#endif

namespace Paths {
namespace {

QString programFolder()
{
    // Without an application object the program folder is unknown, so the working folder is used
    // instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

} // namespace

bool EnsurePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    QDir dir(path);
    // mkpath also creates missing parents; a folder that already exists still has its permissions
    // reset below.
    if (!dir.exists() && !QDir().mkpath(path))
        return false;
    // The result reflects the permission change, so a folder that exists but cannot be restricted
    // reports false.
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString InstallFolder()
{
    const QString env = qEnvironmentVariable("TRELVIX_INSTALL_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath(); // never relative to a working folder that may change
    const QString base = programFolder();
    const QString shared = QDir::cleanPath(base + QStringLiteral("/../share/trelvix"));
    // strings.txt marks an installed layout; without it, the build tree's res folder is used.
    if (QFileInfo::exists(shared + QStringLiteral("/strings.txt")))
        return shared;
    return QDir::cleanPath(base + QStringLiteral("/res"));
}

QString TempFolder()
{
    QString path = qEnvironmentVariable("TRELVIX_TEMP_DIR");
    if (path.isEmpty()) {
        // When RuntimeLocation gives no path, the system temp folder is used.
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty())
            base = QDir::tempPath();
        path = base + QStringLiteral("/trelvix-temp");
    }
    // Its result is not checked; the path is returned either way.
    EnsurePrivateFolder(path);
    return QDir::cleanPath(path);
}

QString DataFolder()
{
    QString path = qEnvironmentVariable("TRELVIX_DATA_DIR");
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Trelvix");
    EnsurePrivateFolder(path);
    return QDir(path).absolutePath();
}

QString Version()
{
    QFile f(InstallFolder() + QStringLiteral("/version.txt"));
    if (f.open(QIODevice::ReadOnly)) {
        // Only a bounded first line is read and trimmed; an empty or unreadable file falls back to
        // the built-in version.
        const QString v = QString::fromUtf8(f.readLine(64)).trimmed();
        if (!v.isEmpty())
            return v;
    }
    return QStringLiteral(TRELVIX_VERSION);
}

QString FreeFileName(const QString& path)
{
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    // completeBaseName keeps everything before the last dot, so "a.tar.gz" gives "a.tar (2).gz".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Numbering starts at 2, with the unnumbered path counting as the first.
    for (int n = 2; n < 10000; ++n) {
        const QString candidate =
            info.path() + QLatin1Char('/') + base + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace Paths
