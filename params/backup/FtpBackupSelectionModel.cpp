#include "params/backup/FtpBackupSelectionModel.h"

#include <QFile>

#include "data/core/FileMan.h"
#include "platform/Prompt.h"
#include "platform/ftp/FtpConnection.h"
#include "tables/Translation.h"

namespace kestrane::trelvix::config::backup {

CFtpBackupSelectionModel::CFtpBackupSelectionModel(FileMan* context, QString fileName, QString folder,
                                                   std::shared_ptr<FtpConnection> connection)
    : CAbstractBackupSelectionModel(context, std::move(fileName), std::move(folder)),
      m_connection(std::move(connection))
{
}

void CFtpBackupSelectionModel::LoadCopies()
{
    m_copies.clear();
    if (!m_connection)
        return;
    std::vector<FtpEntry> entries;
    if (!m_connection->List(entries)) {
        Prompt::current().stop(m_connection->LastError(), TranslateText(QStringLiteral("Error")));
        return;
    }
    QStringList names;
    for (const FtpEntry& e : entries)
        if (!e.isFolder)
            names.push_back(e.name);
    m_copies = SortedCopies(names);
}

bool CFtpBackupSelectionModel::RestoreCopy(FileMan* context, int index)
{
    if (!context || !m_connection || index < 0 || index >= m_copies.size() || m_copies[index].isEmpty())
        return false;
    m_fileName = m_copies[index];
    const QString local = m_folder + QLatin1Char('/') + CurrentFileName(m_fileName);
    if (!m_connection->Get(m_fileName, local))
        return false;
    return context->LoadFile(local);
}

} // namespace kestrane::trelvix::config::backup
