// Opening and closing a session window on a large session file (20 traces x 1,000,000 readings) again
// and again, as a user opens one session after another: each cycle opens the file into a new window in
// an MDI area (document, graph view, frame), paints it, closes it and lets Qt delete what the close
// handed to it. The resident memory with the window open and after the close is taken at each cycle;
// the figure is the last cycle's resident memory beside the first's (a window that keeps memory after
// it closes, or a heap that keeps the freed arrays, makes it grow); the same with the window closed
// (the chart cells' blocks then still wait for the next window); and what stays once they have
// waited their keep time, beside what the program held before the first window.
// TRELVIX_BENCH_TRACE=1 prints every cycle.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>

#include "bench/BenchSession.h"
#include "bench/GraphBenchSession.h"
#include "bench/Ratios.h"
#include "chart/Chart.h"
#include "data/model/SessionFile.h"
#include "docview/DocTemplate.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "graph/SessionFrame.h"
#include "platform/LargeBlocks.h"

namespace {

constexpr int kCycles = 24;

const QString& LargeSessionFile()
{
    static const QString path = [] {
        const QString p = bench::ScratchPath(QStringLiteral("graph-window.qrg"));
        SaveSessionFile(*LargeGraphSession(), 140, p);
        return p;
    }();
    return path;
}

// The session windows' template, as the application makes it.
std::unique_ptr<CDocTemplate> SessionTemplate()
{
    auto tmpl = std::make_unique<CDocTemplate>(
        0, QStringLiteral("Session"), [] { return new CSessionDoc; },
        [](CDocument* document) -> QWidget* { return new CGraphView(qobject_cast<CSessionDoc*>(document)); });
    tmpl->SetFrameFactory([] { return new CSessionFrame; });
    return tmpl;
}

void SettleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_OpenCloseGraphWindow(benchmark::State& state)
{
    const QString& path = LargeSessionFile();
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1600, 1000);
    main.show();
    const std::unique_ptr<CDocTemplate> tmpl = SessionTemplate();
    SettleEvents();
    const bool trace = qEnvironmentVariableIsSet("TRELVIX_BENCH_TRACE");
    const double before = bench::ResidentMegabytes();
    if (trace)
        std::fprintf(stderr, "before the first window: %.1f MB\n", before);
    double firstOpen = 0, lastOpen = 0, firstClosed = 0, lastClosed = 0;
    for (auto _ : state) {
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            CDocument* doc = tmpl->OpenDocumentFile(path, area);
            if (!doc) {
                state.SkipWithError("the session file did not open");
                return;
            }
            if (auto* view = qobject_cast<CGraphView*>(area->subWindowList().front()->widget()))
                view->Chart(0)->ResetImage();
            SettleEvents();
            (cycle == 0 ? firstOpen : lastOpen) = bench::ResidentMegabytes();
            for (QMdiSubWindow* frame : area->subWindowList())
                frame->close();
            SettleEvents();
            (cycle == 0 ? firstClosed : lastClosed) = bench::ResidentMegabytes();
            if (trace)
                std::fprintf(stderr, "cycle %d: %.1f MB open, %.1f MB closed\n", cycle + 1,
                             cycle == 0 ? firstOpen : lastOpen, cycle == 0 ? firstClosed : lastClosed);
        }
    }
    // What stays once the closed windows' chart cells have waited their keep time for a next window.
    QElapsedTimer waited;
    waited.start();
    const auto keep = std::chrono::milliseconds(largeblocks::kKeepTime + std::chrono::seconds(2)).count();
    while (waited.elapsed() < keep) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(50);
    }
    const double afterKeep = bench::ResidentMegabytes();
    if (trace)
        std::fprintf(stderr, "after the keep time: %.1f MB\n", afterKeep);
    state.counters["before_MB"] = before;
    state.counters["after_keep_MB"] = afterKeep;
    state.counters["open_first_MB"] = firstOpen;
    state.counters["open_last_MB"] = lastOpen;
    state.counters["closed_first_MB"] = firstClosed;
    state.counters["closed_last_MB"] = lastClosed;
}
BENCHMARK(BM_OpenCloseGraphWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarksWithRatios({
        {"resident memory, window open, cycle 24 / cycle 1", "BM_OpenCloseGraphWindow",
         "BM_OpenCloseGraphWindow", 1.1, bench::Ratio::Measure::Counter, "open_last_MB", "open_first_MB",
         "MB"},
        {"resident memory, window closed, cycle 24 / cycle 1", "BM_OpenCloseGraphWindow",
         "BM_OpenCloseGraphWindow", 1.1, bench::Ratio::Measure::Counter, "closed_last_MB", "closed_first_MB",
         "MB"},
        // Qt's font, glyph and paint caches made by the first window stay.
        {"resident memory, keep time after the last close / before the first window",
         "BM_OpenCloseGraphWindow", "BM_OpenCloseGraphWindow", 1.5, bench::Ratio::Measure::Counter,
         "after_keep_MB", "before_MB", "MB"},
    });
    benchmark::Shutdown();
    return 0;
}
