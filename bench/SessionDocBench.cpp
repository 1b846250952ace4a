// Opening and saving a large session file through the session document (20 gases x 1,000,000
// readings), beside what the document runs for them with the same file work: the session file's read
// (ReadSessionFile) and its one-pass save (SaveSessionFile, with the same graph state). So the
// document's own share can be read off; it should stay within 10 % (the ratios are printed at the end).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "bench/GraphBenchSession.h"
#include "bench/Ratios.h"
#include "data/model/SessionFile.h"
#include "graph/SessionDoc.h"

namespace {

const QByteArray& GraphState()
{
    static const QByteArray graph(20000, 'g');
    return graph;
}

QTemporaryDir& Dir()
{
    static QTemporaryDir dir;
    return dir;
}

QString SavedFile()
{
    static QString path;
    if (path.isEmpty()) {
        path = Dir().filePath(QStringLiteral("large.qrg"));
        CSessionDoc doc;
        doc.SetSession(LargeGraphSession());
        doc.SetGraphData(GraphState());
        doc.OnSaveDocument(path);
    }
    return path;
}

void BM_SessionOwnSave(benchmark::State& state)
{
    const SessionPtr s = LargeGraphSession();
    const QString path = Dir().filePath(QStringLiteral("own.qrg"));
    for (auto _ : state) {
        if (!SaveSessionFile(*s, std::uint8_t(s->GetTypeByte()), path, &GraphState()))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SessionOwnSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocumentSave(benchmark::State& state)
{
    CSessionDoc doc;
    doc.SetSession(LargeGraphSession());
    doc.SetGraphData(GraphState());
    const QString path = Dir().filePath(QStringLiteral("doc.qrg"));
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SessionOwnLoad(benchmark::State& state)
{
    const QString path = SavedFile();
    for (auto _ : state) {
        Session s(0, QString(), 0);
        if (ReadSessionFile(path, s).result != SessionFileRead::Result::Read)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(s.GetGasCount());
    }
}
BENCHMARK(BM_SessionOwnLoad)->Unit(benchmark::kMillisecond);

void BM_DocumentOpen(benchmark::State& state)
{
    const QString path = SavedFile();
    for (auto _ : state) {
        CSessionDoc doc;
        if (!doc.OnOpenDocument(path))
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(doc.GetGasCount());
    }
}
BENCHMARK(BM_DocumentOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Repeated, the repetitions interleaved, and the medians compared (the machine's speed drifts).
    static const std::vector<std::string> defaults = {"--benchmark_enable_random_interleaving=true",
                                                      "--benchmark_repetitions=9"};
    std::vector<char*> args = bench::ArgumentsWithDefaults(argc, argv, defaults);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    bench::RunBenchmarksWithRatios({
        {"session window save, beside the session file save",
         "BM_DocumentSave",
         "BM_SessionOwnSave",
         1.1,
         bench::Ratio::Measure::RealTime,
         {},
         {},
         {}},
        {"session window open, beside the session file read",
         "BM_DocumentOpen",
         "BM_SessionOwnLoad",
         1.1,
         bench::Ratio::Measure::CpuTime,
         {},
         {},
         {}},
    });
    benchmark::Shutdown();
    return 0;
}
