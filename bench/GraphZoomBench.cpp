// Zoom, wheel, scroll and the status readout of the graph view on the large session (20 traces x
// 1,000,000 readings, overlay layout), each timed with the chart's redraw: a box zoom, a wheel step,
// a scroll step, and the readout at one pointer position.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <qcustomplot.h>

#include "bench/GraphBenchSession.h"
#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"

namespace {

struct Window
{
    CSessionDoc doc;
    std::unique_ptr<CGraphView> view;

    Window()
    {
        static const SessionPtr session = LargeGraphSession(); // made once, outside every timing
        doc.SetSession(session);
        view = std::make_unique<CGraphView>(&doc);
        view->resize(1600, 1000);
        view->show();
        view->OnInitialUpdate();
        Redraw();
    }
    CChart* chart() const { return view->Chart(0); }
    // The view draws the chart's image in each operation; the window shows it here.
    void Redraw() const
    {
        chart()->repaint();
        QCoreApplication::processEvents();
    }
    void Box(double x0, double x1) const
    {
        chart()->SetDouble(chartprop::ZoomBoxXMin, x0);
        chart()->SetDouble(chartprop::ZoomBoxXMax, x1);
        chart()->SetDouble(chartprop::ZoomBoxYMin, 100);
        chart()->SetDouble(chartprop::ZoomBoxYMax, 300);
        view->OnChartNotify(chart(), chartnotify::ZoomBoxDone);
    }
};

void BM_BoxZoom(benchmark::State& state)
{
    Window w;
    const auto [lo, hi] = w.chart()->DataXRange();
    int step = 0;
    for (auto _ : state) {
        const double width = (hi - lo) / double(2 + step % 40);
        const double x0 = lo + (hi - lo - width) * double(step++ % 7) / 7.0;
        if (step % 18 == 0)
            w.view->OnResetZoom();
        w.Box(x0, x0 + width);
        w.Redraw();
    }
}
BENCHMARK(BM_BoxZoom)->Unit(benchmark::kMillisecond);

void BM_WheelStep(benchmark::State& state)
{
    Window w;
    const QRect plot = w.chart()->PlotRect();
    QMouseEvent move(QEvent::MouseMove, QPointF(plot.center()), QPointF(plot.center()), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.chart()->Plot(), &move);
    int step = 0;
    for (auto _ : state) {
        // In nine times, then out again (the last step out resets at the limits).
        w.view->OnMouseWheelMove(step++ % 18 < 9 ? 120 : -120);
        w.Redraw();
    }
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state)
{
    Window w;
    const auto [lo, hi] = w.chart()->DataXRange();
    w.Box(lo + (hi - lo) * 0.3, lo + (hi - lo) * 0.4);
    int step = 0;
    for (auto _ : state) {
        w.view->OnHScroll(step++ % 20 < 10 ? CGraphView::PageRight : CGraphView::PageLeft, 0, 0);
        w.Redraw();
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

void BM_StatusReadout(benchmark::State& state)
{
    Window w;
    const QRect plot = w.chart()->PlotRect();
    const QPoint at(plot.left() + plot.width() / 2 + 1, plot.center().y());
    for (auto _ : state)
        w.view->ShowDataReadout(at.x(), at.y());
}
BENCHMARK(BM_StatusReadout)->Unit(benchmark::kMicrosecond);

} // namespace
