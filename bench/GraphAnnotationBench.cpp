// The annotation refresh of the graph view on the large session (20 traces x 1,000,000 readings,
// overlay layout) with 1,000 session events and the alarm lines on: alarm lines and legend, the label
// layout of the events, the day transitions and the chart's redraw.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <qcustomplot.h>

#include "bench/GraphBenchSession.h"
#include "chart/Chart.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"

namespace {

SessionPtr SessionWithEvents()
{
    SessionPtr session = LargeGraphSession();
    const OleDateTime start = session->GetStartTime();
    const double span = (session->GetEndTime() - start).days();
    for (int g = 0; g < session->GetGasCount(); ++g)
        session->GetGas(g)->SetAlarmLevels(300, 100, 350, 50); // four alarm lines per trace
    // 1,000 user events over the whole log (made once, outside every timing).
    for (int k = 0; k < 1000; ++k)
        session->AddLoggedEvent(
            EventPtr(new Event(k % 200, 14, start + OleDateTimeSpan(span * k / 1000.0), 2)));
    return session;
}

void BM_AnnotationRefresh(benchmark::State& state)
{
    static const SessionPtr session = SessionWithEvents();
    CSessionDoc doc;
    doc.SetSession(session);
    CGraphView view(&doc);
    view.resize(1600, 1000);
    view.show();
    view.OnInitialUpdate();
    view.State().options.displayAlarms = 1;
    view.State().options.showEvents = 1;
    view.State().options.showLabels = 1;
    view.DestroyCharts();
    view.RebuildGraphs();
    QCoreApplication::processEvents();
    CChart* chart = view.Chart(0);
    for (auto _ : state) {
        view.RefreshAnnotations();
        chart->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["annotations"] = view.AnnotationCount();
}
BENCHMARK(BM_AnnotationRefresh)->Unit(benchmark::kMillisecond);

} // namespace
