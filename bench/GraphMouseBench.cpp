// One mouse move over the graph view's charts on the large session (20 traces x 1,000,000 readings):
// the chart's hit test, the readout in status pane 2, the hover texts and, in separate layout, the
// hand-over of the cursor between charts; timed with the events the move queues. Arg 0 overlay
// layout (the pointer walks across the plot and over a legend entry), arg 1 separate layout (the
// pointer alternates between the first two charts).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <qcustomplot.h>

#include "bench/GraphBenchSession.h"
#include "chart/Chart.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"

namespace {

void Move(CChart* chart, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->Plot()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart->Plot(), &move);
    QCoreApplication::processEvents();
}

void BM_MouseMove(benchmark::State& state)
{
    static const SessionPtr session = LargeGraphSession(); // made once, outside every timing
    CSessionDoc doc;
    doc.SetSession(session);
    CGraphView view(&doc);
    view.resize(1600, 1000);
    view.show();
    view.OnInitialUpdate();
    view.State().options.cursorLines = 1;
    view.SetLayout(state.range(0) == 1);
    QCoreApplication::processEvents();

    std::vector<std::pair<CChart*, QPoint>> path;
    if (state.range(0) == 0) {
        CChart* chart = view.Chart(0);
        chart->Reinitialize();
        chart->Plot()->replot();
        const QRect plot = chart->PlotRect();
        for (int k = 0; k < 40; ++k)
            path.push_back({chart, QPoint(plot.left() + 5 + k * (plot.width() - 10) / 40,
                                          plot.center().y() + (k % 7) * 9)});
        path.push_back({chart, chart->Plot()->legend->item(3)->outerRect().center()});
    } else {
        for (int k = 0; k < 2; ++k) {
            CChart* chart = view.Chart(k);
            path.push_back({chart, chart->PlotRect().center()});
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [chart, at] = path[i++ % path.size()];
        Move(chart, at);
    }
}
BENCHMARK(BM_MouseMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
