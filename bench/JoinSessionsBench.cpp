// Join Sessions over 10 parts totalling 2,000,000 readings; the parts alternate between 60 s and 30 s,
// so the five 60 s parts (half the readings) are interpolated by ratio 2 (target under 200 ms).
#include <benchmark/benchmark.h>

#include "data/logs/Log.h"
#include "sessions/rules/JoinSessions.h"

namespace {

constexpr int kParts = 10;
constexpr int kPerPart = 200000;

LogPtr MakeLog()
{
    LogPtr log(new Log(QStringLiteral("Big"), QStringLiteral("/data/big.qel"), 1));
    OleDateTime start(2024, 1, 1, 0, 0, 0);
    for (int k = 0; k < kParts; ++k) {
        const int interval = k % 2 == 0 ? 60 : 30;
        SessionPtr s(new Session(k + 1, QStringLiteral("Big"), 1));
        s->SetFamily(7);
        s->SetTypeByte(140);
        s->SetSerialNumber(std::uint64_t(100 + k));
        s->SetParentLog(QStringLiteral("big"), QStringLiteral("/data/big%1.qel").arg(k));
        ReadingsPtr words(new Readings(std::size_t(kPerPart)));
        for (int i = 0; i < kPerPart; ++i)
            (*words)[std::size_t(i)] = std::uint16_t((i * 7) % 500);
        const OleDateTime end = start + OleDateTimeSpan::fromSeconds(double(kPerPart) * interval);
        GasPtr gas(new Gas(3, 0, interval, 100, 0, 0, 0));
        gas->SetData(start, end, words, k % 3 == 0 ? 1 : 0, 7);
        s->AddGas(gas, 0);
        s->SetStartTime(start);
        s->SetEndTime(end);
        s->SetOpenState(Session::Shown);
        log->AddSession(s);
        start = end + OleDateTimeSpan::fromSeconds(3600.0);
    }
    return log;
}

void BM_JoinTwoMillionReadings(benchmark::State& state)
{
    const std::vector<LogPtr> logs{MakeLog()};
    std::size_t joined = 0;
    for (auto _ : state) {
        const JoinSessions::Result r = JoinSessions::Join(logs);
        joined = std::size_t(r.joined ? r.joined->GetGas(0)->GetReadingCount() : 0);
        benchmark::DoNotOptimize(joined);
    }
    state.counters["joined readings"] = double(joined);
}
BENCHMARK(BM_JoinTwoMillionReadings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
