// CGraphView's chart mouse handling (GraphView.h): the readout under the pointer, the hover texts, the
// left button (label insert, drag-copy start from a legend entry, label and step-box drags, event
// markers, the range drag), its release (range applied, legend entry hides or swaps, hidden-trace
// entry shows), the right button (step box, label edit, range cancel, popup menu), the cursor prompt
// and the hand-over of the chart cursor between the charts of the separate layout.
//
// The chart's hot-spot record is the element under the pointer at its last mouse event
// (CChart::LastHotSpot). Status pane 1 carries the hover text, pane 2 the readout.

#include <algorithm>

#include <QApplication>
#include <QTimer>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "controls/ToolTip2.h"
#include "graph/CursorPrompt.h"
#include "graph/DragCursors.h"
#include "graph/GraphHost.h"
#include "graph/GraphProcessState.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace chartprop;

namespace {

constexpr int kDragTimer = 101;
constexpr int kWriteFactorsTable = 5; // the "Write factors to instrument" prompt

bool TraceDragging()
{
    GraphHost* host = GraphHost::current();
    return host && host->TraceDragFlag();
}

// Every property change redraws the whole chart: a move that keeps the zoom style sets nothing.
void setZoomStyle(CChart* chart, int style)
{
    if (chart->GetInt(ZoomStyle) != style)
        chart->SetInt(ZoomStyle, style);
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

CToolTip2* CGraphView::ToolTip()
{
    if (!m_tip) {
        m_tip = new CToolTip2;
        m_tip->Create(this);
    }
    return m_tip;
}

void CGraphView::OnChartButtonDown(CChart* chart)
{
    if (m_rangeChange == 1) {
        UpdateRangeDrag(true);
        chart->SetInt(chartprop::CursorMode, 0);
        m_rangeChange = 2;
        return;
    }
    const CChart::HotSpot hot = chart->LastHotSpot();
    if (m_labelInsert && hot.kind == charthot::DataPoint) {
        insertLabel(chart, hot.data0, hot.data1);
        return;
    }
    if (hot.kind == charthot::LegendEntry) {
        // A press on a legend entry copies the visible part of its trace; only a copy that
        // succeeded arms the drag (and with it a drop elsewhere).
        if (!CopyVisibleTrace(m_current + hot.data0))
            return;
        if (GraphHost* host = GraphHost::current())
            host->SetTraceDrag(true, chart);
        m_dragArmed = true;
        m_dragChart = chart;
        m_dragPress = chart->LastMouse();
        if (!m_dragTimer) {
            m_dragTimer = new QTimer(this);
            m_dragTimer->setInterval(200);
            connect(m_dragTimer, &QTimer::timeout, this, [this] { OnTimer(kDragTimer); });
        }
        m_dragTimer->start();
        m_dragTimerFlag = 1;
        return;
    }
    if (hot.kind == charthot::TableCellBase + kWriteFactorsTable) {
        const int id =
            chart->GetTableCell(kWriteFactorsTable, TableCellHotSpot, hot.data1, hot.data0).toInt();
        if (id == 1 || id == 2)
            OnWriteFactorsCell(id);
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
    chart->Plot()->unsetCursor();
    if (m_rangeChange != 0) {
        endRangeChange(chart);
        if (GraphTrace* t = displayed(m_measureTrace)) {
            t->userRangeType = 2;
            t->userMaximum = std::max(m_measureY1, m_measureY2);
            t->userMinimum = std::min(m_measureY1, m_measureY2);
        }
        PostRegisteredMessage(this, msg::RecreateGraphs);
        return;
    }
    endTraceDrag();
    const CChart::HotSpot hot = chart->LastHotSpot();
    if (hot.kind == charthot::LegendEntry) {
        if (m_separate) {
            SwapGraph(m_current, false);
        } else {
            // Overlay: the entry's trace is hidden (never the last visible one).
            SetTraceHidden(hot.data0, true);
            PostRegisteredMessage(this, msg::RecreateGraphs);
        }
    } else if (hot.kind == charthot::HiddenTraceEntry) {
        SetTraceHidden(hot.data0, false);
        PostRegisteredMessage(this, msg::RecreateGraphs);
        m_modified = 1;
    } else {
        RepaintChart(chart);
    }
}

void CGraphView::OnChartMouseMove(CChart* chart)
{
    const QPoint p = chart->LastMouse();
    const CChart::HotSpot hot = chart->LastHotSpot();
    if (chart->PlotRect().contains(p))
        ShowDataReadout(p.x(), p.y());
    if (m_rangeChange == 2) {
        UpdateRangeDrag(false);
        return;
    }
    if (m_movingLabel) {
        MoveLabel(chart);
        return;
    }
    if (m_stepDrag) {
        // MoveSteps refreshes the annotations (with the linearisation results once they are built).
        MoveSteps(chart);
        return;
    }
    if (m_dragArmed && m_leftHeld && chart == m_dragChart &&
        (p - m_dragPress).manhattanLength() >= QApplication::startDragDistance()) {
        startTraceDrag(chart);
        return;
    }

    CToolTip2* tip = ToolTip();
    const auto hover = [&](const QString& text, bool withTip) {
        if (GraphHost* host = GraphHost::current())
            host->SetStatusText(1, text);
        if (!withTip)
            return;
        if (tip->IsShown() && tip->Text() != text)
            tip->Hide();
        tip->SetText(text);
        tip->Show(chart->mapTo(this, p));
    };
    const bool overEvent = ShowEventDetails(chart, false, false);
    if (HitTestLabel()) {
        hover(TranslateText(QStringLiteral("Move Label")), false);
    } else if (HitTestRegion(chart)) {
        hover(TranslateText(QStringLiteral("Move Label")), false);
        setZoomStyle(chart, 0);
    } else if (overEvent) {
        hover(TranslateText(QStringLiteral("Event Label")), false);
    } else if (hot.kind == charthot::LegendEntry && m_separate) {
        hover(TranslateText(QStringLiteral("Swap Graph")), true);
    } else if (hot.kind == charthot::LegendEntry && !TraceDragging()) {
        hover(TranslateText(QStringLiteral("Hide")), true);
    } else if (hot.kind == charthot::HiddenTraceEntry) {
        hover(TranslateText(QStringLiteral("Show")), true);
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
        if (GraphHost* host = GraphHost::current())
            host->SetStatusText(1, QString());
        tip->Hide();
        if (m_rangeChange == 0)
            setZoomStyle(chart, (m_regionSelect || m_state.options.zoomType == 0) ? 3 : 1);
    }
}

void CGraphView::OnChartRightButton(CChart* chart)
{
    if (HitTestRegion(chart)) {
        // One box follows the pointer.
        m_stepDrag = 1;
        m_moveAllSteps = 0;
        return;
    }
    if (HitTestLabel()) {
        editLabel(chart);
        return;
    }
    if (m_rangeChange != 0) {
        endRangeChange(chart);
        PostRegisteredMessage(this, msg::RecreateGraphs);
        return;
    }
    const CChart::HotSpot hot = chart->LastHotSpot();
    if (hot.kind == charthot::LegendEntry)
        ShowContextMenu(true, hot.data0);
    else
        ShowContextMenu(false, 0);
    if (m_separate)
        SwapGraph(0, true);
}

void CGraphView::OnCursorPrompt(CChart* chart)
{
    CChart::CursorPrompt& record = chart->PromptRecord();
    if (record.kind == cursorprompt::kTime) {
        record.text = cursorprompt::SpanText(record.value);
    } else if (record.kind == cursorprompt::kReading || record.kind == cursorprompt::kReadingRight) {
        const GraphTrace* t = displayed(m_current + record.subset);
        const int decimals = t ? m_doc->GetGasDecimalPlaces(t->gasIndex) : 0;
        record.text = cursorprompt::RepeatFiltered(cursorprompt::ReadingText(record.value, decimals),
                                                   GraphProcessState::Get().lastPromptText);
    }
}

void CGraphView::OnTimer(int id)
{
    if (id != kDragTimer)
        return;
    if (m_tip)
        m_tip->Hide();
    if (m_dragTimer)
        m_dragTimer->stop();
    m_dragTimerFlag = 0;
    if (TraceDragging() && m_dragChart)
        m_dragChart->Plot()->setCursor(dragcursor::Cursor(dragcursor::kNoDrop));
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
