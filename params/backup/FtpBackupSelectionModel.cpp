#include "params/backup/FtpBackupSelectionModel.h"

#include <QFile>

#include "data/core/FileMan.h"
#include "platform/Prompt.h"
#include "platform/ftp/FtpConnection.h"
#include "sessions/FtpWait.h"
#include "sessions/TlmFtpRules.h"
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
    const ftpwait::Result r =
        ftpwait::Run(nullptr, *m_connection, ftpwait::ListingText(),
                     [&](FtpConnection& c, const workerwait::Progress&) { return c.List(entries); });
    if (r == ftpwait::Result::Cancelled)
        return;
    if (r == ftpwait::Result::Failed) {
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
    const QString name = m_fileName;
    if (ftpwait::Run(nullptr, *m_connection, ftpwait::TransferText(),
                     [&](FtpConnection& c, const workerwait::Progress&) {
                         return c.Get(name, local, {}, TlmFtpRules::kDataFileLimit);
                     }) != ftpwait::Result::Ok)
        return false;
    return context->LoadFile(local);
}

} // namespace kestrane::trelvix::config::backup
