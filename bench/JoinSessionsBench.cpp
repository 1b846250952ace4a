// Join Sessions over 10 parts totalling 2,000,000 readings; the parts alternate between 60 s and 30 s,
// so the five 60 s parts (half the readings) are interpolated by ratio 2 (target under 200 ms).
// The clock-reset join: two parts of 500,000 readings at 2 s, one dated from 2000-01-01 (a unit whose
// clock was reset) and one from 2024-03-12; the 24 years between are one gap marker (target under
// 1 s and under 100 MB of memory for the join; run it alone with
// --benchmark_filter=ClockReset for a clean peak). The peak is the process's high-water mark (kB)
// and the join's share of it: the high-water mark less the resident size before the join.
#include <cstring>

#include <benchmark/benchmark.h>

#include <QFile>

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

// A line of /proc/self/status in kB ("VmHWM:", "VmRSS:").
double StatusKilobytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').front().toDouble();
    return 0;
}

LogPtr ClockResetLog()
{
    constexpr int kReadings = 500000;
    LogPtr log(new Log(QStringLiteral("Reset"), QStringLiteral("/data/reset.qel"), 1));
    const OleDateTime starts[] = {OleDateTime(2000, 1, 1, 0, 0, 0), OleDateTime(2024, 3, 12, 8, 0, 0)};
    for (int k = 0; k < 2; ++k) {
        SessionPtr s(new Session(k + 1, QStringLiteral("Reset"), 1));
        s->SetFamily(7);
        s->SetTypeByte(140);
        s->SetSerialNumber(4321);
        s->SetParentLog(QStringLiteral("reset"), QStringLiteral("/data/reset.qel"));
        ReadingsPtr words(new Readings(std::size_t(kReadings)));
        for (int i = 0; i < kReadings; ++i)
            (*words)[std::size_t(i)] = std::uint16_t(200 + (i * 13) % 300);
        const OleDateTime end = starts[k] + OleDateTimeSpan::fromSeconds(double(kReadings) * 2.0);
        GasPtr gas(new Gas(3, 0, 2, 100, 0, 0, 0));
        gas->SetData(starts[k], end, words, 1, 7);
        s->AddGas(gas, 0);
        s->SetStartTime(starts[k]);
        s->SetEndTime(end);
        s->SetOpenState(Session::Shown);
        log->AddSession(s);
    }
    return log;
}

void BM_JoinAfterClockReset(benchmark::State& state)
{
    const std::vector<LogPtr> logs{ClockResetLog()};
    const double before = StatusKilobytes("VmRSS:");
    std::size_t joined = 0;
    int readings = 0;
    for (auto _ : state) {
        const JoinSessions::Result r = JoinSessions::Join(logs);
        joined = std::size_t(r.joined ? r.joined->GetGas(0)->GetReadingCount() : 0);
        // What opening it asks first: when each reading was logged.
        readings = r.joined ? r.joined->GetGas(0)->Timeline()->ReadingCount() : 0;
        benchmark::DoNotOptimize(joined);
    }
    const double peak = StatusKilobytes("VmHWM:");
    state.counters["joined words"] = double(joined);
    state.counters["readings"] = double(readings);
    state.counters["peak_kB"] = peak;
    state.counters["join_peak_kB"] = peak - before;
}
BENCHMARK(BM_JoinAfterClockReset)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
