#include "export/GraphInfoSource.h"

#include "chart/Chart.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"

SessionPtr GraphInfoSource::GetSession() const
{
    return m_view.GetDocument() ? m_view.GetDocument()->GetSession() : SessionPtr();
}

SessionInfoWindow GraphInfoSource::GetWindow() const
{
    SessionInfoWindow w;
    const GraphState& state = m_view.State();
    for (GraphTrace* t : m_view.DisplayedTraces()) {
        SessionInfoTrace info;
        info.gasIndex = t->gasIndex;
        info.name = t->name;
        info.readings = t->readings;
        info.minimum = t->minimum;
        info.maximum = t->maximum;
        info.minimumTime = t->minimumTime;
        info.maximumTime = t->maximumTime;
        info.zoomLevel = t->zoomLevel;
        const GraphTrace::ZoomEntry zoom = t->GetCurrentZoom();
        info.zoomXMin = zoom.xMin;
        info.zoomXMax = zoom.xMax;
        w.traces.push_back(info);
    }
    for (const QString& units : m_view.UnitsTexts())
        w.unitsTexts << units;
    w.filePath = m_view.GetDocument() ? m_view.GetDocument()->GetFilePath() : QString();
    w.gasActionOn = state.gasAction.gasActionFlag != 0;
    w.gasActionLevel = state.gasAction.gasActionLevel;
    w.sensorDecayOn = state.gasAction.sensorDecayFlag != 0;
    w.negativeSuppressOn = state.options.negativeSuppress != 0;
    w.wholeSessionSum = state.gasAction.readingSum;
    w.wholeSessionPercent = state.gasAction.gasActionPercentage;
    return w;
}

bool GraphInfoSource::GetVisibleRange(OleDateTime& start, OleDateTime& end) const
{
    CChart* chart = m_view.Chart(0);
    if (!chart)
        return false;
    // The data x values at the left and right edges of the plot, both taken at its bottom edge. The
    // edges are the rectangle's bounds (left + width), not its last inner pixel, which lies one
    // pixel's worth of time before the end.
    const QRect plot = chart->PlotRect();
    double px = plot.left();
    double py = plot.top() + plot.height();
    double vx = 0.0;
    double vy = 0.0;
    chart->ConvertCoords(0, px, py, vx, vy, 0);
    start = OleDateTime(vx);
    px = plot.left() + plot.width();
    py = plot.top() + plot.height();
    chart->ConvertCoords(0, px, py, vx, vy, 0);
    end = OleDateTime(vx);
    return true;
}

void GraphInfoSource::SetStatisticsWindow(const OleDateTime& start, const OleDateTime& end)
{
    m_view.Ranges().statisticsStart = start;
    m_view.Ranges().statisticsEnd = end;
}

QString GraphInfoSource::FormatDuration(int seconds) const
{
    return CGraphView::FormatDuration(seconds);
}
