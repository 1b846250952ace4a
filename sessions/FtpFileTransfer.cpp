#include "sessions/FtpFileTransfer.h"

#include <QFile>

#include "platform/ftp/FtpConnection.h"
#include "sessions/TlmFtpRules.h"
#include "tables/Translation.h"

FtpFileTransfer::Result FtpFileTransfer::Run(FtpConnection& connection, const QString& folder,
                                             const QString& name, const QString& localPath,
                                             const BlockProgress& progress)
{
    Result r;
    try {
        std::vector<FtpEntry> entries;
        if (!connection.ChangeFolder(folder.isEmpty() ? QStringLiteral("/") : folder) ||
            !connection.List(entries)) {
            if (connection.WasCancelled())
                r.outcome = Outcome::Cancelled;
            r.message = connection.LastError();
            return r;
        }
        const FtpEntry* found = nullptr;
        for (const FtpEntry& e : entries)
            if (!e.isFolder && e.name == name)
                found = &e;
        if (!found) {
            r.outcome = Outcome::NotFound;
            return r;
        }
        const qint64 total = TlmFtpRules::BlockCount(found->size);
        if (progress)
            progress(0, total);
        qint64 lastBlocks = 0;
        const bool ok = connection.Get(
            name, localPath,
            [&](qint64 done, qint64) {
                const qint64 blocks = TlmFtpRules::BlockCount(done);
                if (blocks != lastBlocks && progress) {
                    lastBlocks = blocks;
                    progress(blocks, total);
                }
                return true;
            },
            TlmFtpRules::kDataFileLimit);
        if (!ok) {
            if (connection.WasCancelled()) {
                r.outcome = Outcome::Cancelled;
            } else if (connection.IsConnected()) {
                // Only a local file that could not be created leaves the connection open.
                r.outcome = Outcome::LocalFile;
            }
            r.message = connection.LastError();
            QFile::remove(localPath);
            return r;
        }
        r.outcome = Outcome::Done;
        r.bytes = QFile(localPath).size();
        return r;
    } catch (...) {
        QFile::remove(localPath);
        r.outcome = Outcome::FtpError;
        r.message = QStringLiteral("The transfer stopped on an unexpected fault");
        return r;
    }
}

QString FtpFileTransfer::NotTransferredText(const Result& result, const QString& remotePath)
{
    QString text =
        QStringLiteral("Data file was not transferred: Error Number = %1").arg(int(result.outcome));
    const auto line = [&text](const QString& more) {
        if (!more.isEmpty())
            text += QStringLiteral("\n") + more;
    };
    switch (result.outcome) {
    case Outcome::NotFound:
        line(TranslateText(QStringLiteral("The file is no longer on the FTP server:")) + QStringLiteral(" ") +
             remotePath);
        line(result.message);
        break;
    case Outcome::LocalFile:
        line(TranslateText(QStringLiteral("The file could not be saved on this computer.")));
        line(result.message);
        break;
    case Outcome::Cancelled:
        line(TranslateText(QStringLiteral("The transfer was cancelled.")));
        break;
    default:
        line(result.message);
        break;
    }
    return text;
}
