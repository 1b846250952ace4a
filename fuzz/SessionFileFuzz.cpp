// A session file (.qrg) as File > Open reads it: the outer container's "SessionDataBlock" through
// Session::ReadContainer with the file's kind. An accepted session has every gas's timeline made (the
// reading and gap rules of each coding), is written back to bytes that read again into the same bytes,
// and, when it is a logger session, is joined alone: every reading of the joined session keeps the
// time it has in the session (within the 10 s of a gap's clock jump) and no gap word becomes a reading.
#include <cmath>

#include "data/core/ContainerView.h"
#include "data/logs/Log.h"
#include "data/model/Session.h"
#include "fuzz/FuzzSupport.h"
#include "sessions/rules/JoinSessions.h"

namespace {

QByteArray Written(const Session& s)
{
    QByteArray out;
    FUZZ_CHECK(s.WriteContainer(out));
    return out;
}

std::vector<double> ReadingTimes(const ReadingTimeline& line)
{
    std::vector<double> times;
    for (const ReadingTimeline::Run& run : line.Runs())
        for (int k = run.first; k < run.first + run.count; ++k)
            times.push_back(line.TimeOf(k));
    return times;
}

void JoinAlone(const SessionPtr& session)
{
    if (session->GetGasCount() == 0 || session->GetGas(0)->GetLogInterval() <= 0 ||
        !JoinSessions::IsLoggerSession(session->GetFamily(), session->GetTypeByte()))
        return;
    session->SetOpenState(Session::Shown);
    LogPtr log(new Log(QStringLiteral("F"), QStringLiteral("/data/f.qel"), 1));
    log->AddSession(session);
    const JoinSessions::Result r = JoinSessions::Join({log});
    if (!r.joined)
        return;
    const std::vector<double> logged = ReadingTimes(*session->GetGas(0)->Timeline());
    const std::vector<double> joined = ReadingTimes(*r.joined->GetGas(0)->Timeline());
    FUZZ_CHECK(logged.size() == joined.size());
    for (std::size_t i = 0; i < logged.size(); ++i) {
        // Days; a date far from the epoch holds fewer digits of a second.
        const double slack = (5.0 + 1e-3) / 86400.0 + std::fabs(logged[i]) * 1e-12;
        FUZZ_CHECK(std::fabs(joined[i] - logged[i]) <= slack);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file = fuzz::Bytes(data, size);
    ContainerView container;
    QByteArrayView sessionData;
    if (!container.Parse(file) || !container.FindBlockData(QLatin1String("SessionDataBlock"), sessionData))
        return 0;
    SessionPtr session(new Session(0, QString(), 0));
    if (!session->ReadContainer(sessionData, container.GetKind()))
        return 0;
    for (int i = 0; i < session->GetGasCount(); ++i) {
        const std::shared_ptr<const ReadingTimeline> line = session->GetGasTimeline(i);
        FUZZ_CHECK(line->ReadingCount() <= line->WordCount());
    }
    const QByteArray once = Written(*session);
    Session again(0, QString(), 0);
    FUZZ_CHECK(again.ReadContainer(once, 2));
    FUZZ_CHECK(Written(again) == once);
    JoinAlone(session);
    return 0;
}
