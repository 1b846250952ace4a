// Saving and loading a large session: 20 gases of 1,000,000 readings each (about 40 MB), through the
// inner session container (the data of a session file's "SessionDataBlock") and as a whole session
// file written to disk and read back. LimitsBench.cpp, in the same program, gives what the same bytes
// cost to copy and to write: save should stay within 1.5 x (copy into a new buffer + fwrite), load of
// the container within 1.5 x the copy; the load of the session file within 1.5 x an fread of the same
// file into a new buffer; the session file's save (SaveSessionFile) and the session window's save
// (File > Save, Save As, the save on close: CSessionDoc::OnSaveDocument, with its graph state) within
// 1.1 x an fwrite and fsync of the same bytes (the ratios are printed at the end).
//
// Every benchmark is repeated nine times with the repetitions interleaved, and the ratios compare the
// medians (the command line may say otherwise): on a shared machine the speed drifts over a run, and a
// save and its limit measured minutes apart would be judged at different speeds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

#include <QFile>

#include "bench/BenchSession.h"
#include "bench/Ratios.h"
#include "data/model/SessionFile.h"
#include "graph/SessionDoc.h"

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

// The session window's save: the document with the window's graph state (20,000 bytes, as a window of
// 20 traces with labels and zooms writes), through a temporary file renamed over the old one.
void BM_SaveSessionWindow(benchmark::State& state)
{
    CSessionDoc doc;
    doc.SetSession(bench::LargeSession());
    doc.SetGraphData(QByteArray(20000, 'g'));
    const QString path = bench::ScratchPath(QStringLiteral("window.qrg"));
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_SaveSessionWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The session file of the large session, written once (its pages stay in the system's file cache,
// as for a file just saved or opened before).
const QString& LargeSessionFile()
{
    static const QString path = [] {
        const QString p = bench::ScratchPath(QStringLiteral("large.qrg"));
        const QByteArray graph(20000, 'g');
        SaveSessionFile(*bench::LargeSession(), 140, p, &graph);
        return p;
    }();
    return path;
}

// Opening the session file as the session window does (ReadSessionFile), into a new session.
void BM_LoadSessionFile(benchmark::State& state)
{
    const QString& path = LargeSessionFile();
    for (auto _ : state) {
        {
            Session s(0, QString(), 0);
            if (ReadSessionFile(path, s).result != SessionFileRead::Result::Read)
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(s.GetGasCount());
        }
        // The session's memory goes back to the system before the next load, so that each load
        // fills fresh memory as the first one in a program does (and as the limit's new buffer is).
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_LoadSessionFile)->Unit(benchmark::kMillisecond);

// The limit of the load: the same file read with fread into a new buffer of its size.
void BM_FreadSessionFile(benchmark::State& state)
{
    const QByteArray path = LargeSessionFile().toLocal8Bit();
    const std::size_t size = std::size_t(QFile(LargeSessionFile()).size());
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[size]); // not filled
        std::FILE* f = std::fopen(path.constData(), "rb");
        if (!f || std::fread(buffer.get(), 1, size, f) != size)
            state.SkipWithError("read failed");
        if (f)
            std::fclose(f);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(size));
}
BENCHMARK(BM_FreadSessionFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    static const std::vector<std::string> defaults = {"--benchmark_enable_random_interleaving=true",
                                                      "--benchmark_repetitions=9"};
    std::vector<char*> args = bench::ArgumentsWithDefaults(argc, argv, defaults);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    bench::RunBenchmarksWithRatios({
        {"session file save, 20 gases x 1M readings",
         "BM_SaveSessionFile",
         "BM_FwriteFsync",
         1.1,
         bench::Ratio::Measure::RealTime,
         {},
         {},
         {}},
        {"session window save, 20 gases x 1M readings",
         "BM_SaveSessionWindow",
         "BM_FwriteFsync",
         1.1,
         bench::Ratio::Measure::RealTime,
         {},
         {},
         {}},
        {"session file load, 20 gases x 1M readings",
         "BM_LoadSessionFile",
         "BM_FreadSessionFile",
         1.5,
         bench::Ratio::Measure::CpuTime,
         {},
         {},
         {}},
    });
    benchmark::Shutdown();
    return 0;
}
