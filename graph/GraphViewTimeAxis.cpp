// CGraphView's time-axis markers (GraphView.h): the view labels the x axis itself with vertical
// markers at regular clock times (actual time) or at tenths of the window (relative time), and
// relabels a chart whenever its visible window changes. Dates and times are written in the user's
// locale; the relative offsets are plain numbers.

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QLocale>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

using namespace chartprop;

namespace {

constexpr double kSpanLimit = 3615897.0; // days: a date-time span beyond this is invalid
constexpr int kMaxMarkers = 400;         // a runaway window never makes more slots than this

// Whole units (24 hours, 1440 minutes, 86400 seconds a day) of a span of `days`, rounded by half a
// second away from zero and truncated toward zero.
long long WholeUnits(double days, double perDay)
{
    const double half = (days < 0 ? -0.5 : 0.5) / 86400.0;
    return (long long)((days + half) * perDay);
}

double DateHour(const OleDateTime& t, bool hour, bool minute)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!t.fields(y, mo, d, h, mi, s))
        return t.value();
    return OleDateTime(y, mo, d, hour ? h : 0, minute ? mi : 0, 0).value();
}

QString LocaleTime(const QTime& time)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t')); // no time-zone name on the axis
    return QLocale().toString(time, format.trimmed());
}

} // namespace

CGraphView::TimeStep CGraphView::TimeLabelStep(double a, double b, int plotWidth, int fontSize)
{
    TimeStep out;
    double w = (b - a) / 10.0;
    const OleDateTime at(a);
    const long long hours = WholeUnits(w, 24.0);
    const long long minutes = WholeUnits(w, 1440.0);
    const long long seconds = WholeUnits(w, 86400.0);
    if (hours >= 24) {
        out.start = DateHour(at, false, false);
        out.step = 1.0;
        w = 1.0;
    } else if (hours >= 1) {
        out.start = DateHour(at, true, false);
        out.step = double(24 / (24 / hours)) / 24.0;
    } else if (minutes >= 1) {
        out.start = DateHour(at, true, false);
        out.step = double(60 / (60 / minutes)) / 1440.0;
    } else if (seconds >= 1) {
        out.start = DateHour(at, true, true);
        out.step = double(60 / (60 / seconds)) / 86400.0;
    } else {
        out.start = DateHour(at, true, true);
        out.step = 1.0 / 86400.0;
    }
    // No more labels than the plot has room for: the step doubles while the count runs over.
    const int divisor = fontSize == 0 ? 130 : fontSize == 1 ? 110 : fontSize == 2 ? 90 : 0;
    const int room = divisor ? plotWidth / divisor : 0;
    if (a < b && out.step > 0.0) {
        double t = a;
        int c = 0;
        while (t < b) {
            t += out.step;
            if (c > room) {
                out.step *= 2.0;
                c = 0;
            }
            ++c;
        }
    }
    return out;
}

double CGraphView::SpreadTimeLabels(const TimeStep& step, double a, double b, int plotWidth,
                                    const QFontMetrics& metrics)
{
    double d = step.step;
    if (!(a < b) || !(d > 0.0) || plotWidth <= 0)
        return d;
    // A gap of one average character between two labels, each centred on its marker.
    const int gap = metrics.averageCharWidth();
    for (int doubling = 0; doubling < 32; ++doubling) {
        int widest = 0;
        for (int k = 0; k < kMaxMarkers; ++k) {
            const OleDateTime t(step.start + k * d);
            if (!(t.value() < b))
                break;
            double position = 0.0;
            widest = std::max(widest, metrics.horizontalAdvance(ClockLabel(t, position)));
        }
        if (d / (b - a) * plotWidth >= widest + gap)
            break;
        d *= 2.0;
    }
    return d;
}

QString CGraphView::RelativeLabel(double offset)
{
    OleDateTimeSpan span(offset);
    if (!(std::fabs(offset) <= kSpanLimit))
        span = OleDateTimeSpan(); // an invalid span shows 0
    const long days = span.getDays();
    const QString h = QString::number(span.getHours()), m = QString::number(span.getMinutes()),
                  s = QString::number(span.getSeconds());
    if (days < 1)
        return QStringLiteral("(+") + h + QStringLiteral("H ") + m + QStringLiteral("M ") + s +
               QStringLiteral("S)");
    return QStringLiteral("(+") + QString::number(days) + QStringLiteral("D ") + h + QStringLiteral("H ") +
           m + QStringLiteral("M ") + s + QStringLiteral("S)");
}

QString CGraphView::ClockLabel(const OleDateTime& t, double& position)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!t.fields(y, mo, d, h, mi, s)) {
        position = t.value();
        return QString();
    }
    if (h == 0 && mi == 0 && s == 0) {
        position = OleDateTime(y, mo, d, 0, 0, 0).value();
        return QLocale().toString(QDate(y, mo, d), QLocale::ShortFormat);
    }
    position = t.value();
    return LocaleTime(QTime(h, mi, s));
}

int CGraphView::MarkerCount(int chart) const
{
    return chart >= 0 && chart < kMaxCharts ? m_markerCounts[std::size_t(chart)] : 0;
}

namespace {

void ClearMarkers(CChart* chart, int& count)
{
    for (int k = 0; k < count; ++k) {
        chart->SetIndexed(MarkerLabel, k, QString());
        chart->SetIndexed(MarkerPosition, k, 0.0);
        chart->SetIndexed(MarkerType, k, 0);
    }
    count = 0;
}

} // namespace

void CGraphView::SetTimeAxisLabels()
{
    CChart* chart = Chart(m_current);
    GraphTrace* trace = displayed(m_current);
    if (!chart || !trace)
        return;
    if (m_state.options.timeAxisMode == 1) {
        SetRelativeTimeLabels();
        return;
    }
    int& count = m_markerCounts[std::size_t(m_current)];
    ClearMarkers(chart, count);
    chart->SetInt(MarkerStyle, 5);
    const GraphTrace::ZoomEntry z = trace->GetCurrentZoom();
    const double a = z.xMin, b = z.xMax;
    // The plot's width as last laid out (the labels are set before the chart takes its new window).
    const int plotWidth = chart->Plot()->axisRect()->width() > 0 ? chart->Plot()->axisRect()->width()
                                                                 : chart->PlotRect().width();
    TimeStep step = TimeLabelStep(a, b, plotWidth, m_state.overlayFonts.size);
    step.step = SpreadTimeLabels(step, a, b, plotWidth, QFontMetrics(chart->Plot()->xAxis->tickLabelFont()));
    const QString prefix = m_state.options.dateAlignment ? QStringLiteral("|B") : QStringLiteral("|h");
    QString label;
    for (int k = 0; k < kMaxMarkers && step.step > 0.0; ++k) {
        const OleDateTime t(step.start + k * step.step);
        if (!(t.value() < b))
            break;
        count += m_state.options.verticalGrid ? 2 : 1;
        double position = 0.0;
        const QString text = ClockLabel(t, position);
        if (position == t.value())
            m_lastClockLabel = t;
        label = prefix + text;
        chart->SetIndexed(MarkerType, k, 8);
        chart->SetIndexed(MarkerLabel, k, label);
        chart->SetIndexed(MarkerFourth, k, 0);
        chart->SetIndexed(MarkerPosition, k, position);
    }
    QString title(6, QLatin1Char(' '));
    if (m_state.options.dateAlignment)
        title += QString(label.size(), QLatin1Char(' '));
    chart->SetText(XAxisTitle, title);
    chart->SetInt(XAxisTitleStyle, 105);
}

void CGraphView::SetRelativeTimeLabels()
{
    // The markers go to the chart being labelled, from its own trace's window.
    CChart* chart = Chart(m_current);
    GraphTrace* trace = displayed(m_current);
    if (!chart || !trace)
        return;
    int& count = m_markerCounts[std::size_t(m_current)];
    ClearMarkers(chart, count);
    chart->SetInt(MarkerStyle, 5);
    const GraphTrace::ZoomEntry z = trace->GetCurrentZoom();
    const double gasStart = m_doc->GetGasStartTime(trace->gasIndex).value();
    double position = gasStart, offset = 0.0;
    if (trace->zoomLevel >= 1) {
        position = z.xMin;
        offset = z.xMin - gasStart;
    }
    const double d = (z.xMax - z.xMin) / 10.0;
    if (position <= 0.0)
        Prompt::current().information(TranslateText(QStringLiteral("error1")));
    const QString prefix = m_state.options.dateAlignment ? QStringLiteral("|B") : QStringLiteral("|h");
    for (int k = 0; k < 10; ++k) {
        ++count;
        chart->SetIndexed(MarkerPosition, k, position + k * d);
        chart->SetIndexed(MarkerType, k, 8);
        chart->SetIndexed(MarkerLabel, k, prefix + RelativeLabel(offset + k * d));
    }
    chart->SetText(XAxisTitle, QString(6, QLatin1Char(' ')));
    chart->SetInt(XAxisTitleStyle, 105);
    if (position + 10 * d <= 0.0)
        Prompt::current().information(TranslateText(QStringLiteral("error2")));
}
