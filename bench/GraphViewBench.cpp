// The graph view on a large session (20 traces x 1,000,000 readings) in both layouts: open to first
// paint, a chart's redraw, a zoom of a chart (a new x range and its redraw), JPEG export. Peak memory
// is reported as a counter (kB, the process's high-water mark).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <qcustomplot.h>

#include "bench/GraphBenchSession.h"
#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"

namespace {

double PeakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble();
    return 0;
}

struct Window
{
    CSessionDoc doc;
    std::unique_ptr<CGraphView> view;

    explicit Window(bool separate)
    {
        static const SessionPtr session = LargeGraphSession(); // made once, outside every timing
        doc.SetSession(session);
        view = std::make_unique<CGraphView>(&doc);
        view->resize(1600, 1000);
        view->show();
        view->OnInitialUpdate();
        if (separate)
            view->SetLayout(true);
        Paint(view->Chart(0));
    }
    static void Paint(CChart* chart)
    {
        chart->ResetImage();
        QCoreApplication::processEvents();
    }
};

void BM_OpenToFirstPaint(benchmark::State& state)
{
    const bool separate = state.range(0) != 0;
    Window warm(false); // the session is made before the timing
    for (auto _ : state) {
        Window w(separate);
        benchmark::DoNotOptimize(w.view->ChartCount());
    }
    state.counters["peak_kB"] = PeakKilobytes();
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RedrawChart(benchmark::State& state)
{
    Window w(state.range(0) != 0);
    CChart* chart = w.view->Chart(0);
    for (auto _ : state)
        chart->Plot()->replot(QCustomPlot::rpImmediateRefresh);
}
BENCHMARK(BM_RedrawChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ZoomChart(benchmark::State& state)
{
    Window w(state.range(0) != 0);
    CChart* chart = w.view->Chart(0);
    const auto [lo, hi] = chart->DataXRange();
    int step = 0;
    for (auto _ : state) {
        const double width = (hi - lo) / double(2 + step++ % 50);
        chart->SetInt(chartprop::XScaleMode, 3);
        chart->SetDouble(chartprop::XMin, lo + width / 3);
        chart->SetDouble(chartprop::XMax, lo + width / 3 + width);
        chart->Reinitialize();
        chart->Plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_ZoomChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExportJpeg(benchmark::State& state)
{
    Window w(state.range(0) != 0);
    QTemporaryDir dir;
    CChart* chart = w.view->Chart(0);
    chart->SetExportSize(1600, 1000);
    for (auto _ : state)
        chart->ExportJpeg(dir.filePath(QStringLiteral("chart.jpg")));
    state.counters["peak_kB"] = PeakKilobytes();
}
BENCHMARK(BM_ExportJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
