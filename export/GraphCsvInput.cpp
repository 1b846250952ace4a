/*
 * Copies a graph view's displayed traces, option flags, decay levels, zoom window, units texts and
 * current-chart labels into one CSV export input. The CSV writer reads only this input and not the
 * view.
 */
#include "export/GraphCsvInput.h"

#include "graph/GraphView.h"
#include "graph/SessionDoc.h"

CsvExportInput CsvInputFromView(CGraphView& view)
{
    CsvExportInput in;
    in.doc = view.GetDocument();
    const GraphState& state = view.State();
    const std::vector<GraphTrace*>& displayed = view.DisplayedTraces();
    for (const GraphTrace* t : displayed)
        in.traces.push_back({t->gasIndex, t->name, t->hidden != 0});
    // Only statistics scope 1 counts as whole session; every other value gives false.
    in.wholeSession = state.options.statisticsScope == 1;
    in.negativeSuppress = state.options.negativeSuppress != 0;
    in.sensorDecay = state.gasAction.sensorDecayFlag != 0;
    in.decayStartLevel = state.gasAction.decayStartLevel;
    in.decayEndLevel = state.gasAction.decayEndLevel;
    // With no displayed traces, the zoom fields keep the input's defaults.
    if (!displayed.empty()) {
        const GraphTrace::ZoomEntry zoom = displayed.front()->GetCurrentZoom();
        in.zoomXMin = zoom.xMin;
        in.zoomXMax = zoom.xMax;
    }
    for (const QString& units : view.UnitsTexts())
        in.unitsTexts << units;
    // The traces of the current chart: its index plus 0 up to its subset count.
    const int first = view.CurrentChart();
    // With current chart 2 and 3 subsets per chart, traces 2, 3 and 4 give labels; the loop stops
    // early if the displayed list is shorter.
    for (int j = 0; j < view.SubsetsPerChart(); ++j) {
        const std::size_t index = std::size_t(first + j);
        if (index >= displayed.size())
            break;
        in.chartLabels.insert(in.chartLabels.end(), displayed[index]->labels.begin(),
                              displayed[index]->labels.end());
    }
    return in;
}
