// CGraphView's chart mouse handling (GraphView.h): the readout under the pointer, the hover texts, the
// legend entry that hides a trace in overlay layout, the hidden-trace entry that shows it again, the
// alarm legend that opens under the pointer, the click on an event marker, and the hand-over of the
// chart cursor between the charts of the separate layout.
//
// The chart's hot-spot record is the element under the pointer at its last mouse event
// (CChart::LastHotSpot). Status pane 1 carries the hover text, pane 2 the readout.

#include <QToolTip>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace chartprop;

namespace {

void HoverText(CChart* chart, const QString& text, bool tip)
{
    if (GraphHost* host = GraphHost::current())
        host->SetStatusText(1, text);
    if (tip && !text.isEmpty())
        QToolTip::showText(chart->mapToGlobal(chart->LastMouse() + QPoint(15, 15)), text, chart);
    else
        QToolTip::hideText();
}

} // namespace

int& CGraphView::HandOverCounter()
{
    static int counter = 0;
    return counter;
}

std::uint8_t& CGraphView::CursorShown()
{
    static std::uint8_t shown = 0;
    return shown;
}

void CGraphView::OnChartButtonDown(CChart* chart)
{
    const CChart::HotSpot hot = chart->LastHotSpot();
    if (hot.kind == charthot::LegendEntry) {
        // A press on a legend entry copies the visible part of its trace.
        CopyVisibleTrace(m_current + hot.data0);
        return;
    }
    if (HitTestLabel()) {
        m_movingLabel = 1;
        chart->SetInt(ZoomStyle, 0); // no zoom box while a label moves
    } else if (HitTestRegion(chart)) {
        m_stepDrag = 1;
        m_moveAllSteps = 1;
    } else {
        ShowEventDetails(chart, true, false);
    }
}

void CGraphView::OnChartButtonUp(CChart* chart)
{
    m_movingLabel = 0;
    m_stepDrag = 0;
    const CChart::HotSpot hot = chart->LastHotSpot();
    if (hot.kind == charthot::LegendEntry && !m_separate) {
        // Overlay: the entry's trace is hidden (never the last visible one).
        SetTraceHidden(hot.data0, true);
        PostRegisteredMessage(this, msg::RecreateGraphs);
    } else if (hot.kind == charthot::HiddenTraceEntry) {
        SetTraceHidden(hot.data0, false);
        PostRegisteredMessage(this, msg::RecreateGraphs);
        m_modified = 1;
    } else if (hot.kind != charthot::LegendEntry) {
        RepaintChart(chart);
    }
}

void CGraphView::OnChartMouseMove(CChart* chart)
{
    const QPoint p = chart->LastMouse();
    const CChart::HotSpot hot = chart->LastHotSpot();
    if (chart->PlotRect().contains(p))
        ShowDataReadout(p.x(), p.y());
    if (m_movingLabel || m_stepDrag)
        return;
    const bool overEvent = ShowEventDetails(chart, false, false);
    if (HitTestLabel()) {
        HoverText(chart, TranslateText(QStringLiteral("Move Label")), false);
    } else if (HitTestRegion(chart)) {
        HoverText(chart, TranslateText(QStringLiteral("Move Label")), false);
        chart->SetInt(ZoomStyle, 0);
    } else if (overEvent) {
        HoverText(chart, TranslateText(QStringLiteral("Event Label")), false);
    } else if (hot.kind == charthot::LegendEntry) {
        HoverText(chart, TranslateText(m_separate ? QStringLiteral("Swap Graph") : QStringLiteral("Hide")),
                  true);
    } else if (hot.kind == charthot::HiddenTraceEntry) {
        HoverText(chart, TranslateText(QStringLiteral("Show")), true);
    } else if (hot.kind == charthot::TableCellBase + 8 || hot.kind == charthot::TableCellBase + 9) {
        // The alarm indicator legend opens while the pointer rests on it.
        if (!m_legendExpanded) {
            m_legendExpanded = 1;
            RefreshAnnotations();
        }
    } else if (m_legendExpanded) {
        m_legendExpanded = 0;
        RefreshAnnotations();
    } else {
        HoverText(chart, QString(), false);
        chart->SetInt(ZoomStyle, (m_regionSelect || m_state.options.zoomType == 0) ? 3 : 1);
    }
}

void CGraphView::HandOverCursor(CChart* chart)
{
    if (!chart)
        return;
    const bool inside = chart->PlotRect().contains(chart->LastMouse());
    // The shown flag starts clear and nothing sets it from there: the cursor is never hidden outside
    // the plot.
    if (!inside && CursorShown()) {
        chart->SetInt(chartprop::CursorMode, 0);
        RepaintChart(chart);
        CursorShown() = 0;
    } else if (inside && CursorShown()) {
        chart->SetInt(chartprop::CursorMode, m_cursorMode);
        RepaintChart(chart);
        CursorShown() = 1;
    }
    if (m_chartSwitch) {
        for (int k = 0; k < std::min(m_chartCount, int(kMaxCharts)); ++k) {
            CChart* other = Chart(k);
            if (!other || other == chart || other->GetInt(chartprop::CursorMode) == 0)
                continue;
            other->SetInt(chartprop::CursorMode, 0);
            RepaintChart(other);
        }
        if (chart->GetInt(chartprop::CursorMode) != int(m_state.options.cursorLines)) {
            chart->SetInt(chartprop::CursorMode, m_cursorMode);
            RepaintChart(chart);
        }
    }
    if (++HandOverCounter() > 10) {
        HandOverCounter() = 0;
        m_chartSwitch = 0;
    }
}
