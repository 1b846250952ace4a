// The 5300 parse worker: cuts the unrolled ring into runs at every time record and keeps each run
// that parses. Runs on the worker thread (Log::StartWorker).
#include "data/logs/Log.h"
#include "data/logs/Ring5300.h"

int LogWorker5300Proc(const LogPtr& log)
{
    const ImagePtr header = log->GetWorkBuffer();
    const std::vector<std::vector<std::uint16_t>> runs = Ring5300::CutRuns(*log->GetImage());
    log->PostSessionsAdded(runs.size());

    const QString source = log->GetSourceName();
    int number = 1; // a dropped run does not use up its number
    for (std::size_t i = 0; i < runs.size() && !log->StopRequested(); ++i) {
        SessionPtr session(new Session(number, source, log->GetSessionFlagByte()));
        session->SetUnitInfoFlag(0);
        if (!log->ParseRun([&] { return session->ParseImage5300(*header, runs[i], nullptr); }))
            continue;
        log->KeepParsedSession(session, number, source);
        ++number;
    }
    log->EndOfRuns(number - 1, false);
    return 0;
}
