// CGraphView's labels and drags under the mouse (GraphView.h): "Label Graph" and the label it
// inserts at a clicked data point, editing and deleting a label with the right button, dragging a
// label or the step boxes, and the "Change Range" drag that gives a trace a user range.
//
// Offsets are pixels from the label's data point, as the user placed them. The layout draws a user
// label at least 40 pixels inside the plot without changing them (LayOutLabels); a label dragged
// nearer the edge, or off the plot, keeps the place where it is drawn (MoveLabel).

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "graph/dialogs/LabelText.h"
#include "tables/Translation.h"

using namespace chartprop;

namespace {

constexpr int kLabelOffset = 50; // pixels from the point towards the plot's centre
constexpr int kLabelInsertProperty = 3210;
constexpr int kPointSelectProperty = 3215;

// The place of labels[index] among the trace's own labels (those that are not event labels), or -1.
int OwnLabelOrdinal(const std::vector<GraphLabel>& labels, int index)
{
    if (index < 0 || std::size_t(index) >= labels.size() || labels[std::size_t(index)].IsEventLabel())
        return -1;
    return int(std::count_if(labels.begin(), labels.begin() + index,
                             [](const GraphLabel& l) { return !l.IsEventLabel(); }));
}

// The index of the trace's own label at `ordinal` among them, or -1.
int OwnLabelIndex(const std::vector<GraphLabel>& labels, int ordinal)
{
    for (std::size_t j = 0; ordinal >= 0 && j < labels.size(); ++j) {
        if (labels[j].IsEventLabel())
            continue;
        if (ordinal-- == 0)
            return int(j);
    }
    return -1;
}

} // namespace

void CGraphView::OnLabelGraph()
{
    m_labelInsert = m_labelInsert ? 0 : 1;
    const int current = m_current;
    const QString prompt =
        TranslateText(QStringLiteral("Click on Data Point where you want Label Displayed"));
    for (int k = 0; k < std::min(m_chartCount, int(kMaxCharts)); ++k) {
        CChart* chart = Chart(k);
        if (!chart)
            continue;
        m_current = k;
        chart->SetInt(kLabelInsertProperty, m_labelInsert);
        chart->SetInt(kPointSelectProperty, (m_labelInsert || m_state.options.plotMethod == 1) ? 1 : 0);
        ShowMessageBanner(prompt, 0, 7, m_labelInsert != 0);
    }
    m_current = current;
}

void CGraphView::insertLabel(CChart* chart, int subset, int point)
{
    GraphTrace* trace = displayed(m_current + subset);
    if (!trace)
        return;
    CLabelText dlg(this);
    dlg.m_text.clear();
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    m_modified = 1;
    const QPoint p = chart->LastMouse();
    const QPoint centre = chart->PlotRect().center();
    GraphLabel label;
    label.subsetIndex = subset;
    label.pointIndex = point;
    label.text = dlg.m_text;
    label.xOffset = p.x() > centre.x() ? -kLabelOffset : kLabelOffset;
    label.yOffset = p.y() > centre.y() ? -kLabelOffset : kLabelOffset;
    trace->labels.push_back(label);
    m_state.options.showLabels = 1;
    RefreshAnnotations();
}

void CGraphView::editLabel(CChart* chart)
{
    GraphTrace* trace = displayed(m_current + m_hitLabelSubset);
    if (!trace || m_hitLabelIndex < 0 || std::size_t(m_hitLabelIndex) >= trace->labels.size())
        return;
    // The label is found again after the box by its place among the trace's own labels: a rebuild
    // while the box is up (the window resized) takes the event labels out and adds them again after
    // the trace's own labels, and the index hit would then name an event label.
    const int own = OwnLabelOrdinal(trace->labels, m_hitLabelIndex);
    CLabelText dlg(this);
    dlg.m_text = trace->labels[std::size_t(m_hitLabelIndex)].text;
    dlg.m_editMode = 1;
    if (dlg.DoModal() != QDialog::Accepted) {
        chart->setFocus();
        return;
    }
    const int at = OwnLabelIndex(trace->labels, own);
    if (at < 0)
        return;
    m_modified = 1;
    if (dlg.m_delete)
        trace->labels.erase(trace->labels.begin() + at);
    else
        trace->labels[std::size_t(at)].text = dlg.m_text;
    RefreshAnnotations();
}

void CGraphView::MoveLabel(CChart* chart)
{
    GraphTrace* trace = displayed(m_current + m_hitLabelSubset);
    if (!trace || m_hitLabelIndex < 0 || std::size_t(m_hitLabelIndex) >= trace->labels.size())
        return;
    m_modified = 1;
    GraphLabel& label = trace->labels[std::size_t(m_hitLabelIndex)];
    const int subset = m_hitLabelSubset;
    double x = 0.0, y = 0.0;
    if (label.productionLabelFlag) {
        // A label with its own anchor (the production labels).
        x = label.xValue;
        y = double(float(label.yValue));
    } else {
        x = GetPointTime(m_current, m_current + subset, label.pointIndex);
        y = chart->GetCellDouble(CellY, subset, label.pointIndex);
    }
    double px = 0.0, py = 0.0;
    chart->ConvertCoords(subset, px, py, x, y, 1);
    QPointF box = chart->LastMouse();
    // Where the layout draws it: a label dropped within 40 pixels of the edge stays where it is seen.
    // A zoomed or hidden trace's labels are drawn where their offsets say (CalloutOffsetInWindow).
    if (trace->zoomLevel < 1 && !trace->hidden)
        box = KeptInsidePlot(box, chart->PlotRect());
    label.xOffset = int(std::lround(box.x())) - int(std::round(px));
    label.yOffset = int(std::lround(box.y())) - int(std::round(py));
    RefreshAnnotations();
}

void CGraphView::MoveSteps(CChart* chart)
{
    // The step boxes are the measurement windows of the linearisation record: moving a box moves
    // its window, and the analysis is shown again from the moved windows.
    if (m_hitStep < 0 || m_hitStep >= StepBoxCount())
        return;
    double px = chart->LastMouse().x(), py = chart->LastMouse().y(), t = 0.0, vy = 0.0;
    chart->ConvertCoords(0, px, py, t, vy, 0);
    SSNLinearParamsBlock& l = m_state.linear;
    const std::size_t grabbed = std::size_t(m_hitStep);
    const double shift = t - l.windowStarts[grabbed];
    l.windowStarts[grabbed] = t;
    l.windowEnds[grabbed] += shift; // the box keeps its width
    if (m_moveAllSteps) {
        for (int i = 0; i < StepBoxCount(); ++i) {
            if (i == m_hitStep)
                continue;
            l.windowStarts[std::size_t(i)] += shift;
            l.windowEnds[std::size_t(i)] += shift;
        }
    }
    RefreshAnnotations();
}

void CGraphView::ArmRangeChange(int trace)
{
    if (!displayed(trace))
        return;
    m_measureTrace = trace;
    m_rangeChange = 1;
    ShowMessageBanner(
        TranslateText(QStringLiteral("Please select new range by dragging the cursor across the "
                                     "graph.  (Press Right button to cancel...)")),
        6, 7, true);
    if (CChart* chart = Chart(m_current))
        chart->SetInt(ZoomStyle, 0); // no zoom box during the drag
}

void CGraphView::UpdateRangeDrag(bool start)
{
    CChart* chart = Chart(m_current);
    GraphTrace* trace = displayed(m_measureTrace);
    if (!chart || !trace)
        return;
    const QPoint p = chart->LastMouse();
    const int subset = std::max(0, m_measureTrace - m_current);
    if (!chart->PlotRect().contains(p)) {
        // Outside the plot the drag reaches the end of the trace's full extent it heads for.
        const GraphTrace::ZoomEntry full = trace->GetFullZoom();
        m_measureY2 = m_measureY2 > m_measureY1 ? full.yMax : full.yMin;
    } else {
        double px = p.x(), py = p.y(), vx = 0.0, vy = 0.0;
        chart->ConvertCoords(subset, px, py, vx, vy, 0);
        if (start) {
            m_measureY1 = m_measureY2 = vy;
            m_measureX = vx;
        } else {
            m_measureY2 = vy;
        }
    }
    DrawMeasurementMarker();
}

void CGraphView::endRangeChange(CChart* chart)
{
    const GraphOptions& o = m_state.options;
    chart->SetInt(ZoomStyle, o.zoomType ? 1 : 3);
    m_cursorMode = CursorModeFor(o.snapCursor != 0, m_doc->HasMixedGases(), o.timeAxisMode);
    if (o.cursorLines) {
        chart->SetInt(CursorLines, 1);
        chart->SetInt(chartprop::CursorMode, m_cursorMode);
        chart->SetInt(2620, 0);
    }
    m_rangeChange = 0;
}
