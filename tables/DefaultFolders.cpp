#include "tables/DefaultFolders.h"

#include <QDir>

#include "platform/Paths.h"
#include "platform/Profile.h"
#include "tables/ProfileDefaults.h"

namespace DefaultFolders {

QString DefaultKindFolder(const QString& subFolder)
{
    return ProfileDefaults::DefaultKindFolder(Paths::DataFolder(), subFolder);
}

QString KindFolder(const QString& kind, const QString& subFolder)
{
    const QString file = QString::fromLatin1(ProfileDefaults::kFileSection);
    const int n = Profile::GetInt(file, kind + QStringLiteral(" Default Directory chosen"), 0);
    QString folder = Profile::GetString(file, kind + QStringLiteral(" Default Directory %1").arg(n),
                                        DefaultKindFolder(subFolder));
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString CsvFolder()
{
    return KindFolder(QStringLiteral(".csv"), QStringLiteral("csvFiles"));
}

QString MlgFolder()
{
    return KindFolder(QStringLiteral(".mlg"), QStringLiteral("mlgFiles"));
}

QString SessionFolder()
{
    return KindFolder(QStringLiteral(".qrg"), QStringLiteral("qrgFiles"));
}

QString OpenFolder(const QString& folder)
{
    if (!folder.isEmpty()) {
        const QString absolute = QDir(folder).absolutePath();
        if (QDir().mkpath(absolute))
            return absolute;
    }
    return QDir::homePath();
}

} // namespace DefaultFolders
