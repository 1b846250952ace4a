// Opening and saving a large session file through the session document (20 gases x 1,000,000
// readings), beside the session's own load and save of the same bytes with the same file work, so the
// document's share can be read off (it should stay within 10 %).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "bench/GraphBenchSession.h"
#include "data/core/FileMan.h"
#include "graph/SessionDoc.h"

namespace {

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
        doc.OnSaveDocument(path);
    }
    return path;
}

void BM_SessionOwnSave(benchmark::State& state)
{
    const SessionPtr s = LargeGraphSession();
    const QString path = Dir().filePath(QStringLiteral("own.qrg"));
    for (auto _ : state) {
        QByteArray bytes;
        s->WriteContainer(bytes);
        FileMan file(140);
        file.AddBlock(QStringLiteral("SessionDataBlock"), bytes);
        file.SaveFile(path);
    }
}
BENCHMARK(BM_SessionOwnSave)->Unit(benchmark::kMillisecond);

void BM_DocumentSave(benchmark::State& state)
{
    CSessionDoc doc;
    doc.SetSession(LargeGraphSession());
    doc.SetGraphData(QByteArray(20000, 'g'));
    const QString path = Dir().filePath(QStringLiteral("doc.qrg"));
    for (auto _ : state)
        doc.OnSaveDocument(path);
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);

void BM_SessionOwnLoad(benchmark::State& state)
{
    const QString path = SavedFile();
    for (auto _ : state) {
        FileMan file;
        file.LoadFile(path);
        Session s(0, QString(), 0);
        if (!s.ReadContainer(*file.FindBlockData(QStringLiteral("SessionDataBlock")), file.GetKind()))
            state.SkipWithError("read failed");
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

BENCHMARK_MAIN();
