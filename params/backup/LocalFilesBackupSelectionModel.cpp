#include "params/backup/LocalFilesBackupSelectionModel.h"

#include <QDir>
#include <QFile>

#include "data/core/FileMan.h"

namespace kestrane::trelvix::config::backup {

void CLocalFilesBackupSelectionModel::LoadCopies()
{
    m_copies =
        SortedCopies(QDir(m_folder).entryList({QStringLiteral("????_??_??_??_??_??_*.cfg")}, QDir::Files));
}

bool CLocalFilesBackupSelectionModel::RestoreCopy(FileMan* context, int index)
{
    if (!context || index < 0 || index >= m_copies.size() || m_copies[index].isEmpty())
        return false;
    const QString copy = m_folder + QLatin1Char('/') + m_copies[index];
    m_fileName = CurrentFileName(m_copies[index]);
    const QString current = m_folder + QLatin1Char('/') + m_fileName;
    QFile::remove(current);
    if (!QFile::copy(copy, current))
        return false;
    return context->LoadFile(copy);
}

} // namespace kestrane::trelvix::config::backup
