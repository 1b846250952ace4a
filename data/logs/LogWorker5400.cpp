#include "data/logs/LogWorker5400.h"

#include <boost/make_shared.hpp>

#include "data/logs/LogWorker5400SortRecord.h"
#include "data/logs/ParseImage5400.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

QString FlashCrcErrorText()
{
    return QStringLiteral(
        "CRC Error in the data logged in instrument memmory. Cannot continue processing the "
        "rest of the log ...");
}

QString FlashUnknownEntryText()
{
    return QStringLiteral("UNKNOWN ENTRY...");
}

QString FaultySessionsText()
{
    return TranslateText(QStringLiteral("The log contained one or more sessions that were found to be either "
                                        "faulty or did not contain sufficient data."));
}

int RunFlashLogWorker(const LogPtr& log, const FlashLogFamily& family)
{
    const ImagePtr image = log->GetImage();
    // The download is read in place (its blocks borrow the bytes held here by `image`): the log memory
    // is not copied.
    FileMan download;
    const QByteArray* flash = nullptr;
    if (image && download.ParseBorrowing(*image))
        flash = download.FindBlockData(QStringLiteral("FLASH"));
    if (!flash) {
        log->PostFailed(Log::Refused);
        return 0;
    }

    const Session::UserThreadRunner onUserThread = [&log](const std::function<void()>& task) {
        log->RunOnUserThread(task);
    };
    bool damageShown = false;
    const auto onFault = [&](FlashRecordReader::Fault fault, std::size_t) {
        if (fault == FlashRecordReader::Fault::UnknownEntry) {
            onUserThread(
                [] { Prompt::current().warning(FlashUnknownEntryText(), QStringLiteral("Trelvix")); });
        } else if (!damageShown) {
            damageShown = true;
            onUserThread([] { Prompt::current().stop(FlashCrcErrorText(), QStringLiteral("Trelvix")); });
        }
    };
    // The session containers, newest first as found; parsed oldest first. Their readings stay in the
    // log memory until they are split into the gases (no container is written out and read back).
    const LogWorker5400Cut cut = LogWorker5400CutSessionContainers(*flash, family.readingsLimit, onFault);

    const QString source = log->GetSourceName();
    int number = 1; // a session that fails does not use up its number
    bool faulty = false;
    FlashUnitCache units; // the download's parameter blocks, decoded at the first session

    for (std::size_t i = cut.sessions.size(); i-- > 0 && !log->StopRequested();) {
        const SessionPtr session = boost::make_shared<Session>(number, source, 0);
        const int unreadable = log->GetUnreadableRunCount();
        // One reference captured, so the run is held by the function object without an allocation.
        const auto parseOne = [&] {
            return family.parse(*session, download, cut.sessions[i], cut.readings[i], units, onUserThread);
        };
        if (!log->ParseRun([&parseOne] { return parseOne(); })) {
            // A session whose parse threw is told apart ("could not be read"); the others are faulty.
            faulty = faulty || log->GetUnreadableRunCount() == unreadable;
            continue;
        }
        log->KeepParsedSession(session, number, source);
        ++number;
    }

    if (faulty)
        onUserThread([] { Prompt::current().information(FaultySessionsText(), QStringLiteral("Trelvix")); });
    log->EndOfRuns(number - 1, false);
    return 0;
}

int LogWorker5400Proc(const LogPtr& log)
{
    return RunFlashLogWorker(log, FlashLogFamily{k5400ReadingsLimit, &ParseImage5400});
}
