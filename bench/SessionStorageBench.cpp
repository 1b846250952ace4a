// Saving and loading a large session: 20 gases of 1,000,000 readings each (about 40 MB), through the
// inner session container (the data of a session file's "SessionDataBlock") and as a whole session
// file written to disk. LimitsBench.cpp, in the same program, gives what the same bytes cost to copy
// and to write: save should stay within 1.5 x (copy into a new buffer + fwrite), load within 1.5 x the
// copy.
#include <benchmark/benchmark.h>

#include <QFile>

#include "bench/BenchSession.h"
#include "data/model/SessionFile.h"

namespace {

void BM_SaveSession(benchmark::State& state)
{
    const SessionPtr s = bench::LargeSession();
    QByteArray bytes;
    for (auto _ : state) {
        s->WriteContainer(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SaveSession)->Unit(benchmark::kMillisecond);

// The whole session file through a temporary file renamed over the old one (the save users make).
void BM_SaveSessionFile(benchmark::State& state)
{
    const SessionPtr s = bench::LargeSession();
    const QString path = bench::ScratchPath(QStringLiteral("session.qrg"));
    for (auto _ : state) {
        if (!SaveSessionFile(*s, 140, path))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_SaveSessionFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSession(benchmark::State& state)
{
    QByteArray bytes;
    bench::LargeSession()->WriteContainer(bytes);
    for (auto _ : state) {
        Session s(0, QString(), 0);
        if (!s.ReadContainer(bytes, 2))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(s.GetGasCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LoadSession)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
