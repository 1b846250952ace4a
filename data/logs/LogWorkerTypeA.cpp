// The Type A parse worker: cuts the memory's ring into runs, reads the note records that follow the
// memory and turns every accepted run into a session. Runs on the worker thread (Log::StartWorker).
#include "data/logs/Log.h"
#include "data/logs/TypeARing.h"
#include "platform/ByteReader.h"

int LogWorkerTypeAProc(const LogPtr& log)
{
    const QByteArray image = *log->GetImage();
    const ImagePtr header = log->GetWorkBuffer();
    const ByteReader fields(*header);
    const std::uint16_t end = fields.u16At(5);
    const int count = std::min<int>(fields.u16At(7), TypeARing::kRingWords);
    if (count < 14) {
        log->PostFailed(Log::NoSession, 1);
        return 0;
    }

    const std::vector<QByteArray> runs = TypeARing::CutRuns(image, end, std::uint16_t(count));
    log->PostSessionsAdded(runs.size());

    const std::vector<QString> notes = TypeARing::ReadNotes(image, int(runs.size()));
    const QString source = log->GetSourceName();
    int number = 1; // a run that cannot be read does not use up its number
    for (std::size_t i = 0; i < runs.size() && !log->StopRequested(); ++i) {
        SessionPtr session(new Session(number, source, log->GetSessionFlagByte()));
        // Every accepted run becomes a session, whatever the parse says (its error flags tell).
        if (!log->ParseRun([&] {
                session->ParseImageTypeA(*header, runs[i], nullptr);
                return true;
            }))
            continue;
        session->SetUserMessage(notes[i]);
        log->KeepParsedSession(session, number, source);
        ++number;
    }
    // When the marker skip met the end position early, the runs found so far are the log.
    log->EndOfRuns(number - 1, true);
    return 0;
}
