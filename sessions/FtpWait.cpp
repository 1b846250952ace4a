#include "sessions/FtpWait.h"

#include "platform/ftp/FtpConnection.h"
#include "tables/Translation.h"

namespace ftpwait {

QString ListingText()
{
    return QStringLiteral("Reading the FTP server - Please Wait");
}

QString TransferText()
{
    return QStringLiteral("Transferring Files - Please Wait");
}

Result Run(QWidget* parent, FtpConnection& connection, const QString& text,
           const std::function<bool(FtpConnection& connection, const workerwait::Progress& progress)>& action)
{
    workerwait::Options options;
    options.parent = parent;
    options.text = TranslateText(text) + QStringLiteral("...");
    connection.ResetCancel();
    bool ok = false;
    const workerwait::Outcome outcome = workerwait::Run(
        options, [&](const workerwait::Progress& progress) { ok = action(connection, progress); },
        [&connection] { connection.RequestCancel(); });
    connection.ResetCancel();
    if (outcome == workerwait::Outcome::Cancelled)
        return Result::Cancelled;
    return ok ? Result::Ok : Result::Failed;
}

} // namespace ftpwait
