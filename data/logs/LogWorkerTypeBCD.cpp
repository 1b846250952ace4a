// The Type B-D parse worker: unrolls the ring from its oldest word, cuts it into runs at every
// nine-word closing record and keeps each run that parses with a reading in its first gas. Runs on
// the worker thread (Log::StartWorker).
#include "data/logs/Log.h"
#include "data/logs/TypeBCDRing.h"
#include "platform/ByteReader.h"

int LogWorkerTypeBCDProc(const LogPtr& log)
{
    const QByteArray image = *log->GetImage();
    const ImagePtr header = log->GetWorkBuffer();
    const ByteReader fields(*header);
    bool empty = false;
    const QByteArray unrolled = TypeBCDRing::Unroll(image, fields.u16At(20), fields.u16At(22), empty);
    if (empty) {
        log->PostFailed(Log::TypeBCDEmpty);
        return 0;
    }
    const std::vector<QByteArray> runs = TypeBCDRing::CutRuns(unrolled);
    log->PostSessionsAdded(runs.size());

    const QString source = log->GetSourceName();
    int number = 1; // a dropped run does not use up its number
    for (std::size_t i = 0; i < runs.size() && !log->StopRequested(); ++i) {
        SessionPtr session(new Session(number, source, log->GetSessionFlagByte()));
        const bool parsed = log->ParseRun([&] {
            return session->ParseImageTypeBCD(*header, runs[i], nullptr) && session->GetGasCount() >= 1 &&
                   session->GetGas(0)->GetReadingCount() >= 1;
        });
        if (!parsed)
            continue;
        session->SetUserMessage(QString());
        log->KeepParsedSession(session, number, source);
        ++number;
    }
    log->EndOfRuns(number - 1, true);
    return 0;
}
