// CGraphView's zoom and scrolling (GraphView.h): zoom boxes, the wheel, undo and reset, the scroll
// bars, the legend buttons that tie charts together, and the zoom type. Every step writes the trace's
// zoom history (GraphTrace) and then shows the current entry on the chart (ApplyZoom).
//
// Scroll bars: the position runs over 0..kScrollRange across the scroll limits (OLE dates); the page
// is the window's share of that range. Qt's bar keeps its maximum at kScrollRange - page.

#include <algorithm>
#include <cmath>
#include <map>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "controls/Scroll.h"
#include "controls/SelectButton.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "graph/ZoomButton.h"

using namespace chartprop;

namespace {

// FitZoomWindow only applies its minimum width while that width's magnitude is within this limit;
// a NaN width fails the test too, so it never widens the window.
constexpr double kSpanLimit = 3615897.0; // days: a date-time span beyond this is invalid

using Pair = std::pair<double, double>;

// The pixel rows of the values y0 and y1 on `chart` (subset `subset`'s axis).
Pair RowsOf(CChart* chart, Pair y, int subset = 0)
{
    // With direction 1 the y value goes in and its pixel row comes out. The x pair is zero and its
    // result is dropped, so only the rows matter.
    double px = 0.0, vx = 0.0, r0 = 0.0, r1 = 0.0;
    chart->ConvertCoords(subset, px, r0, vx, y.first, 1);
    chart->ConvertCoords(subset, px, r1, vx, y.second, 1);
    return {r0, r1};
}

// The values at two pixel rows of `chart` (subset `subset`'s axis).
Pair ValuesAt(CChart* chart, Pair rows, int subset = 0)
{
    double px = 0.0, vx = 0.0, y0 = 0.0, y1 = 0.0;
    chart->ConvertCoords(subset, px, rows.first, vx, y0, 0);
    chart->ConvertCoords(subset, px, rows.second, vx, y1, 0);
    return {y0, y1};
}

} // namespace

// Gives false for a chart slot with no displayed trace, so loops over m_chartCount can call it for
// every slot.
bool CGraphView::traceMarked(int chart) const
{
    const GraphTrace* t = displayed(chart);
    return t && t->marked;
}

// Rounds both limits to the gas's decimal places, then keeps the window at least five units of the
// last place tall. With d = 2, least is 5/100 = 0.05 (computed in float), so a window from 1.20 to
// 1.22 becomes 1.20 to 1.25. A position with no trace rounds to whole numbers with a least height
// of 5.
void CGraphView::roundZoomY(int trace, double& yMin, double& yMax) const
{
    const GraphTrace* t = displayed(trace);
    const int d = t ? m_doc->GetGasDecimalPlaces(t->gasIndex) : 0;
    const double low = RoundPlaces(yMin, d);
    if (low != 0.0)
        yMin = low; // a minimum that rounds to 0 keeps its own value
    yMax = RoundPlaces(yMax, d);
    const double least = double(5.0f / std::pow(10.0f, float(d)));
    if (yMax - yMin < least)
        yMax = yMin + least;
}

// Clamps an x window to the first displayed trace's gas start and end. With setLimits the scroll
// limits move to the clamped edge. Without a first trace nothing changes.
void CGraphView::clampToFirstGas(double& xMin, double& xMax, bool setLimits)
{
    const GraphTrace* first = displayed(0);
    if (!first)
        return;
    const double start = m_doc->GetGasStartTime(first->gasIndex).value();
    const double end = m_doc->GetGasEndTime(first->gasIndex).value();
    if (start > xMin) {
        xMin = start;
        if (setLimits)
            m_scrollMin = start;
    }
    if (xMax > end) {
        xMax = end;
        if (setLimits)
            m_scrollMax = end;
    }
}

// Shows the current zoom entry of each subset of chart m_current, so callers set m_current first.
// Only the first subset's zoom level decides whether reset and undo are enabled and whether the
// scroll bar follows the window or spans the whole range.
void CGraphView::ApplyZoom(bool redraw)
{
    const int c = m_current;
    CChart* chart = Chart(c);
    if (!chart)
        return;
    chart->SetInt(YScaleMode, 3);
    chart->SetInt(XScaleMode, 3);
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        GraphTrace* t = displayed(c + s);
        if (!t)
            continue;
        // The y limits that follow apply to the axis picked here, so each subset sets its own axis
        // before writing its y window.
        chart->SetInt(WorkingAxis, t->yAxisIndex);
        const GraphTrace::ZoomEntry z = t->GetCurrentZoom();
        chart->SetInt(YScaleMode, 3);
        chart->SetDouble(YMin, z.yMin);
        chart->SetDouble(YMax, z.yMax);
        chart->SetDouble(XMin, z.xMin);
        chart->SetDouble(XMax, z.xMax);
    }
    const GraphTrace* t = displayed(c);
    const bool zoomed = t && t->zoomLevel >= 1;
    for (ZoomButton* b : {ResetButtonOf(c), UndoButtonOf(c)})
        if (b)
            b->setEnabled(zoomed);
    if (zoomed)
        SyncScrollBar(c);
    else
        setScrollBar(c, kScrollRange, 0, false); // the whole range in view: the thumb spans the bar
    SetTimeAxisLabels();
    ShowGasStatistics();
    ShowPeriodDisplayed();
    RefreshAnnotations(); // redraws the annotations and repaints the chart
    // The time axis moved under a pointer that did not: its readout and cursor line follow the new
    // axis now rather than at the pointer's next move.
    const QPoint pointer = chart->LastMouse();
    // The readout is refreshed only while the pointer is over the chart and inside its plot
    // rectangle.
    if (chart->PointerOver() && chart->PlotRect().contains(pointer)) {
        ShowDataReadout(pointer.x(), pointer.y());
        chart->RefreshCursor();
    }
    if (redraw)
        chart->repaint();
}

// Does nothing for mixed gases. Past the first gas's start, xMin moves to the start less 10% of
// the window width; past its end, xMax moves to the end plus 10%. Each moved edge also becomes a
// scroll limit. Example: start 100, window 99..101 gives xMin = 100 - 0.2 = 99.8.
void CGraphView::FitZoomWindow(double& xMin, double& xMax)
{
    if (m_doc->HasMixedGases())
        return;
    const GraphTrace* first = displayed(0);
    if (!first)
        return;
    const double start = m_doc->GetGasStartTime(first->gasIndex).value();
    const double end = m_doc->GetGasEndTime(first->gasIndex).value();
    if (start > xMin) {
        xMin = start - 0.1 * (xMax - xMin);
        m_scrollMin = xMin;
    }
    if (xMax > end) {
        xMax = end + 0.1 * (xMax - xMin);
        m_scrollMax = xMax;
    }
    const GraphTrace* current = displayed(m_current);
    // The minimum width is three log intervals in days: 60 s gives 180/86400 ≈ 0.00208. A narrower
    // window has its xMax pushed out from xMin. With no current trace w is 0 and nothing widens.
    const double w = 3.0 * (current ? m_doc->GetGasLogInterval(current->gasIndex) : 0) / 86400.0;
    if (std::fabs(w) <= kSpanLimit && w > xMax - xMin)
        xMax = xMin + w;
}

// Handles a finished zoom box. In region-select mode the box replaces the region list and nothing
// zooms. Otherwise the box becomes a new zoom level: on the current chart alone, on every marked
// chart, or on every overlay subset.
void CGraphView::OnZoomBoxDone()
{
    CChart* chart = Chart(m_current);
    if (!chart || !displayed(m_current) || m_subsetsPerChart < 1)
        return;
    m_modified = 1;
    const double boxXMin = chart->GetDouble(ZoomBoxXMin), boxXMax = chart->GetDouble(ZoomBoxXMax);
    const double boxYMin = chart->GetDouble(ZoomBoxYMin), boxYMax = chart->GetDouble(ZoomBoxYMax);
    double xMin = boxXMin, xMax = boxXMax, yMin = boxYMin, yMax = boxYMax;
    clampToFirstGas(xMin, xMax, true);

    // The region takes the x window already clamped to the first gas.
    if (m_regionSelect) {
        m_regions.clear();
        m_regions.push_back({QString(), xMin, xMax, yMin, yMax});
        RefreshAnnotations();
        return;
    }

    if (m_separate) {
        GraphTrace* t = displayed(m_current);
        if (!t->marked) {
            ++t->zoomLevel;
            roundZoomY(m_current, yMin, yMax);
            FitZoomWindow(xMin, xMax);
            t->SetCurrentZoom(xMin, xMax, yMin, yMax);
            ApplyZoom(false);
            return;
        }
        // Marked: every marked chart zooms to the same x window and the same pixel rows.
        chart->SetInt(WorkingAxis, 0);
        // The box's pixel rows are taken from the current chart's axis 0. Each marked chart
        // converts them back on its own scale, so charts with different scales zoom the same
        // screen band.
        const Pair rows = RowsOf(chart, {yMin, yMax});
        for (int i = 0; i < m_chartCount; ++i) {
            GraphTrace* u = displayed(i);
            CChart* target = Chart(i);
            if (!u || !u->marked || !target)
                continue;
            ++u->zoomLevel;
            target->SetInt(WorkingAxis, 0);
            auto [y0, y1] = ValuesAt(target, rows);
            // Each marked chart starts from the raw box x and clamps it without moving the scroll
            // limits.
            double x0 = boxXMin, x1 = boxXMax;
            clampToFirstGas(x0, x1, false);
            // m_current moves to each chart so roundZoomY and ApplyZoom act on it; it is left on
            // the last marked chart.
            m_current = i;
            roundZoomY(i, y0, y1);
            // Zoom type 1 keeps the y window: the level is stepped back to read the entry before
            // this zoom, then restored before the new entry is written.
            if (m_state.options.zoomType == 1) {
                --u->zoomLevel;
                const GraphTrace::ZoomEntry previous = u->GetCurrentZoom();
                ++u->zoomLevel;
                y0 = previous.yMin;
                y1 = previous.yMax;
            }
            FitZoomWindow(x0, x1);
            u->SetCurrentZoom(x0, x1, y0, y1);
            ApplyZoom(false);
        }
        return;
    }

    // Overlay: every subset zooms; its y window from the box's pixel rows on its own axis.
    const GraphTrace* first = displayed(0);
    const double start = m_doc->GetGasStartTime(first->gasIndex).value();
    const double end = m_doc->GetGasEndTime(first->gasIndex).value();
    chart->SetInt(WorkingAxis, first->yAxisIndex);
    // Rows come from the first trace's axis. Under zoom type 0 each subset converts them on its
    // own axis; otherwise it keeps its current y window.
    const Pair rows = RowsOf(chart, {boxYMin, boxYMax});
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        GraphTrace* u = displayed(m_current + s);
        if (!u)
            continue;
        const GraphTrace::ZoomEntry e = u->GetCurrentZoom();
        // The scroll limits are compared with the subset's current entry, read before its new
        // level is pushed.
        if (start > e.xMin)
            m_scrollMin = start;
        if (e.xMax > end)
            m_scrollMax = end;
        ++u->zoomLevel;
        double y0 = e.yMin, y1 = e.yMax;
        if (m_state.options.zoomType == 0) {
            chart->SetInt(WorkingAxis, u->yAxisIndex);
            std::tie(y0, y1) = ValuesAt(chart, rows, s);
        }
        double x0 = boxXMin, x1 = boxXMax;
        roundZoomY(m_current + s, y0, y1);
        FitZoomWindow(x0, x1);
        u->SetCurrentZoom(x0, x1, y0, y1);
    }
    ApplyZoom(false);
}

// Each x edge moves 10% of its distance to the pointer, inward for delta >= 0 and outward
// otherwise, so the pointer keeps its place. Window 0..10 with the pointer at 4 zooms in to
// 0.4..9.4 and out to -0.4..10.6.
int CGraphView::OnMouseWheelMove(int delta)
{
    CChart* chart = Chart(m_current);
    if (!chart || !displayed(m_current) || m_subsetsPerChart < 1)
        return 0;
    m_modified = 1;
    const bool in = delta >= 0;
    const QPoint mouse = chart->LastMouse();
    const auto step = [&](const GraphTrace::ZoomEntry& e, double mx, double my, bool moveY) {
        const double dxl = 0.1 * (mx - e.xMin), dxr = 0.1 * (e.xMax - mx);
        const double dyb = moveY ? 0.1 * (my - e.yMin) : 0.0, dyt = moveY ? 0.1 * (e.yMax - my) : 0.0;
        const double sign = in ? 1.0 : -1.0;
        GraphTrace::ZoomEntry n = e;
        n.xMin = e.xMin + sign * dxl;
        n.xMax = e.xMax - sign * dxr;
        n.yMin = e.yMin + sign * dyb;
        n.yMax = e.yMax - sign * dyt;
        return n;
    };
    if (!m_separate) {
        // In the overlay the pointer's value is converted once per y axis and reused by every
        // trace on that axis.
        std::map<int, Pair> pointer; // the pointer in values, by y axis (traces share axes)
        for (int i = 0; i < m_subsetsPerChart; ++i) {
            GraphTrace* t = displayed(i);
            if (!t)
                continue;
            auto at = pointer.find(t->yAxisIndex);
            if (at == pointer.end()) {
                chart->SetInt(WorkingAxis, t->yAxisIndex);
                double px = mouse.x(), py = mouse.y(), vx = 0.0, vy = 0.0;
                chart->ConvertCoords(i, px, py, vx, vy, 0);
                at = pointer.emplace(t->yAxisIndex, Pair{vx, vy}).first;
            }
            const auto [mx, my] = at->second;
            const GraphTrace::ZoomEntry n = step(t->GetCurrentZoom(), mx, my, true);
            // A step that leaves the scroll limits resets chart 0 to its full extent instead and
            // returns 1. Traces already stepped in this loop are reset by that call too.
            if (n.xMax > m_scrollMax || n.xMin < m_scrollMin) {
                OnZoomMessage(0, 0);
                return 1;
            }
            ++t->zoomLevel;
            t->SetCurrentZoom(n.xMin, n.xMax, n.yMin, n.yMax);
        }
        ApplyZoom(false);
        return 0;
    }
    // In the separate layout the pointer is read on axis 0 of the current chart. Zoom type 1 moves
    // only x, and ZoomSeparateCharts pushes the level.
    chart->SetInt(WorkingAxis, 0);
    double px = mouse.x(), py = mouse.y(), mx = 0.0, my = 0.0;
    chart->ConvertCoords(0, px, py, mx, my, 0);
    const GraphTrace::ZoomEntry n =
        step(displayed(m_current)->GetCurrentZoom(), mx, my, m_state.options.zoomType != 1);
    ZoomSeparateCharts(n.xMin, n.xMax, n.yMin, n.yMax);
    return 0;
}

// An unmarked chart just takes the new entry. Marked charts each take the same x window and the
// current chart's pixel rows converted to their own values.
void CGraphView::ZoomSeparateCharts(double xMin, double xMax, double yMin, double yMax)
{
    CChart* chart = Chart(m_current);
    GraphTrace* t = displayed(m_current);
    if (!chart || !t)
        return;
    const Pair rows = RowsOf(chart, {yMin, yMax});
    if (!t->marked) {
        ++t->zoomLevel;
        t->SetCurrentZoom(xMin, xMax, yMin, yMax);
        ApplyZoom(false);
        return;
    }
    const GraphTrace* first = displayed(0);
    const GraphTrace* last = m_displayed.empty() ? nullptr : m_displayed.back();
    for (int i = 0; i < m_chartCount; ++i) {
        GraphTrace* u = displayed(i);
        CChart* target = Chart(i);
        if (!u || !u->marked || !target)
            continue;
        ++u->zoomLevel;
        const auto [y0, y1] = ValuesAt(target, rows);
        double x0 = xMin, x1 = xMax;
        // The start pads against the first displayed trace's gas and the end against the last
        // one's, by 10% of the width, moving the scroll limits. There is no minimum width here.
        if (first) {
            const double start = m_doc->GetGasStartTime(first->gasIndex).value();
            if (start > x0) {
                x0 = start - 0.1 * (x1 - x0);
                m_scrollMin = x0;
            }
        }
        if (last) {
            const double end = m_doc->GetGasEndTime(last->gasIndex).value();
            if (x1 > end) {
                x1 = end + 0.1 * (x1 - x0);
                m_scrollMax = x1;
            }
        }
        u->SetCurrentZoom(x0, x1, y0, y1);
        m_current = i;
        ApplyZoom(false);
    }
}

// Action 0 returns to level 0 and action 1 undoes one level, never going below 0; other actions
// only reapply the view. With no charts, chart 0 still passes the bound.
void CGraphView::OnZoomMessage(int action, int chart)
{
    if (chart < 0 || chart >= std::max(1, m_chartCount) || !displayed(chart))
        return;
    m_current = chart;
    const auto change = [action](GraphTrace* t) {
        if (!t)
            return;
        if (action == 0)
            t->zoomLevel = 0;
        else if (action == 1)
            t->zoomLevel = std::max(0, GraphTrace::ClampZoomLevel(t->zoomLevel) - 1); // never below 0
    };
    // Marked separate charts change together. The overlay changes every subset of the chart.
    if (m_separate && traceMarked(chart)) {
        for (int i = 0; i < m_chartCount; ++i) {
            if (!traceMarked(i))
                continue;
            change(displayed(i));
            m_current = i;
            ApplyZoom(false);
        }
    } else if (m_separate) {
        change(displayed(chart));
        ApplyZoom(false);
    } else {
        for (int s = 0; s < m_subsetsPerChart; ++s)
            change(displayed(chart + s));
    }
    // Applies m_current, which is the last chart touched.
    ApplyZoom(false);
    m_modified = 1;
}

// Signals are blocked so setting the bar does not re-enter OnHScroll. The page is clamped to the
// full range. A page of a quarter of kScrollRange leaves a maximum of three quarters, and the
// single step is a twentieth of the page.
void CGraphView::setScrollBar(int chart, int page, int position, bool enabled)
{
    CScroll* bar = ScrollBarOf(chart);
    if (!bar)
        return;
    const QSignalBlocker block(bar);
    page = std::clamp(page, 0, kScrollRange);
    bar->setRange(0, kScrollRange - page);
    bar->setPageStep(std::max(1, page));
    bar->setSingleStep(std::max(1, page / 20));
    bar->setValue(std::clamp(position, 0, kScrollRange - page));
    bar->setEnabled(enabled);
}

// The scroll limits are the session's start and end, padded by 10% (separate) or 5% (overlay) of
// the window width. Example: session 0..10, separate window 2..4: margin 0.2, limits -0.2..10.2,
// page 2/10.4 ≈ 19% of the range, position 2.2/10.4 ≈ 21%.
void CGraphView::SyncScrollBar(int c)
{
    const GraphTrace* t = displayed(c);
    if (!t)
        return;
    const GraphTrace::ZoomEntry e = t->GetZoomAt(GraphTrace::ClampZoomLevel(t->zoomLevel));
    double start = m_doc->GetStartTime().value();
    double end = m_doc->GetEndTime().value();
    // With mixed gases on the relative axis, the start shifts back by the first trace's offset,
    // and the end is the latest shifted gas end among the chart's subsets.
    if (m_doc->HasMixedGases() && m_state.options.timeAxisMode != 0) {
        if (const GraphTrace* first = displayed(0))
            start = (m_doc->GetGasStartTime(first->gasIndex) - OleDateTimeSpan(first->startOffset)).value();
        end = 0.0;
        for (int s = 0; s < m_subsetsPerChart; ++s)
            if (const GraphTrace* u = displayed(c + s))
                end = std::max(end, (m_doc->GetGasEndTime(u->gasIndex) - OleDateTimeSpan(u->startOffset) +
                                     OleDateTimeSpan(u->timeOffset))
                                        .value());
    }
    const double m = (e.xMax - e.xMin) * (m_separate ? 0.1 : 0.05);
    m_scrollMin = start - m;
    m_scrollMax = end + m;
    const double range = m_scrollMax - m_scrollMin;
    if (!(range > 0.0)) {
        setScrollBar(c, kScrollRange, 0, false); // equal limits: nothing to scroll
        return;
    }
    const double page = std::clamp((e.xMax - e.xMin) / range * kScrollRange, 0.0, double(kScrollRange));
    const double position =
        std::clamp((e.xMin - m_scrollMin) / range * kScrollRange, 0.0, double(kScrollRange));
    // The bar is enabled only while the page is smaller than the whole range.
    setScrollBar(c, int(page), int(position), int(page) < kScrollRange);
}

void CGraphView::OnHScroll(int code, int position, int chart)
{
    // The overlay has one bar, chart 0's, whatever chart is passed.
    const int c = m_separate ? chart : 0;
    CScroll* bar = ScrollBarOf(c);
    GraphTrace* t = displayed(c);
    if (!bar || !t)
        return;
    m_modified = 1;
    m_current = c;
    const double range = m_scrollMax - m_scrollMin;
    if (!(range > 0.0) || !bar->isEnabled())
        return; // a bar whose limits are equal does not scroll
    const int page = bar->pageStep();
    const int last = bar->maximum(); // the range's end less the page
    const GraphTrace::ZoomEntry e = t->GetCurrentZoom();
    // Converts a fraction of the window width into bar units, truncated toward zero. A line step
    // is 5% of the window and a page step 95%.
    const auto step = [&](double f) { return (long long)((e.xMax - e.xMin) / range * f * kScrollRange); };
    // Thumb codes use the dragged position; every other code starts from the bar's value.
    long long p = code == ThumbTrack || code == ThumbPosition ? position : bar->value();
    switch (code) {
    case LineLeft:
        p += step(-0.05);
        break;
    case LineRight:
        p += step(0.05);
        break;
    case PageLeft:
        p += step(-0.95);
        break;
    case PageRight:
        p += step(0.95);
        break;
    case ToLeft:
        p = 0;
        break;
    case ToRight:
        p = last;
        break;
    default:
        break;
    }
    p = std::clamp<long long>(p, 0, last);
    // The new window is rebuilt from the bar. Its width follows the integer page, so it can differ
    // slightly from the previous width, and y is kept.
    const double xMin = m_scrollMin + double(p) / kScrollRange * range;
    const double xMax = m_scrollMin + double(p + page) / kScrollRange * range;
    const auto move = [&](int i) {
        GraphTrace* u = displayed(i);
        if (!u)
            return;
        if (CScroll* b = ScrollBarOf(i)) {
            const QSignalBlocker block(b);
            b->setValue(int(p));
        }
        const GraphTrace::ZoomEntry z = u->GetCurrentZoom();
        u->SetCurrentZoom(xMin, xMax, z.yMin, z.yMax);
    };
    // Marked separate charts all move to the same x window, each with its bar set silently and
    // repainted at once.
    if (m_separate && t->marked) {
        for (int i = 0; i < m_chartCount; ++i) {
            if (!traceMarked(i))
                continue;
            move(i);
            m_current = i;
            ApplyZoom(true);
        }
        return;
    }
    if (m_separate) {
        move(c);
    } else {
        if (CScroll* b = ScrollBarOf(0)) {
            const QSignalBlocker block(b);
            b->setValue(int(p));
        }
        for (int s = 0; s < m_subsetsPerChart; ++s)
            if (GraphTrace* u = displayed(s)) {
                const GraphTrace::ZoomEntry z = u->GetCurrentZoom();
                u->SetCurrentZoom(xMin, xMax, z.yMin, z.yMax);
            }
    }
    ApplyZoom(true);
}

// In the overlay a legend click only picks the current chart. In the separate layout it toggles
// the mark and its icon.
void CGraphView::OnLegendButton(int chart)
{
    if (!displayed(chart))
        return;
    m_current = chart;
    if (!m_separate)
        return;
    GraphTrace* t = displayed(chart);
    t->marked = t->marked ? 0 : 1;
    if (CSelectButton* legend = LegendButtonOf(chart))
        legend->SetIcon(t->marked ? 405 : 309, 16, 16);
    if (!t->marked)
        return;
    // A newly marked chart copies the zoom history of the lowest-numbered other marked chart, so
    // linked charts share their levels.
    for (int i = 0; i < int(m_displayed.size()); ++i)
        if (i != chart && traceMarked(i)) {
            CopyZoomHistory(chart, i);
            return;
        }
}

// The source is shown at level 0 so each stored entry's y values pass through one fixed scale into
// the target's rows. Every x window is clamped to the first gas, with the scroll limits. The
// target and then the source are reapplied, leaving m_current on the source.
void CGraphView::CopyZoomHistory(int target, int source)
{
    GraphTrace* to = displayed(target);
    GraphTrace* from = displayed(source);
    CChart* targetChart = Chart(target);
    CChart* sourceChart = Chart(source);
    if (!to || !from || !targetChart || !sourceChart)
        return;
    to->zoomLevel = 0;
    const int levels = GraphTrace::ClampZoomLevel(from->zoomLevel);
    from->zoomLevel = 0;
    m_current = source;
    ApplyZoom(false); // the source shows its full extent for the conversions
    from->zoomLevel = levels;
    for (int k = 1; k <= levels; ++k) {
        GraphTrace::ZoomEntry e = from->GetZoomAt(k);
        clampToFirstGas(e.xMin, e.xMax, true);
        const auto [y0, y1] = ValuesAt(targetChart, RowsOf(sourceChart, {e.yMin, e.yMax}));
        ++to->zoomLevel;
        to->SetCurrentZoom(e.xMin, e.xMax, y0, y1);
    }
    m_current = target;
    ApplyZoom(false);
    m_current = source;
    ApplyZoom(false);
}

// Any nonzero type becomes 1 (zoom style 1); 0 gives style 3. Region selection ends here.
void CGraphView::SetZoomType(int type)
{
    m_regionSelect = false;
    m_state.options.zoomType = std::uint8_t(type ? 1 : 0);
    if (CChart* chart = Chart(m_current))
        chart->SetInt(ZoomStyle, type ? 1 : 3);
}

// The next zoom box is recorded as a region by OnZoomBoxDone instead of zooming.
void CGraphView::OnRegionSelector()
{
    m_regionSelect = true;
    if (CChart* chart = Chart(m_current))
        chart->SetInt(ZoomStyle, 3);
}

// Gives -1 for a bar that belongs to no chart slot.
int CGraphView::chartOf(CScroll* bar) const
{
    for (int k = 0; k < kMaxCharts; ++k)
        if (m_charts[std::size_t(k)].scroll == bar)
            return k;
    return -1;
}
