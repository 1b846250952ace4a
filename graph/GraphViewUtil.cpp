// CGraphView's small operations (GraphView.h): hit tests, the status readout, the copy of a visible
// trace, the reading and duration texts, sensor decay, line splitting and point times.

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QLocale>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "graph/GraphHost.h"
#include "graph/GraphText.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

using graphtext::DateTimeText;
using graphtext::Fixed;

QString CGraphView::FormatReading(float reading, int decimals, QChar from, QChar to, bool replace)
{
    QString text = Fixed(double(reading), decimals);
    if (replace)
        text.replace(from, to);
    return text;
}

QString CGraphView::FormatDuration(int seconds)
{
    const QString blank = QStringLiteral(" ");
    if (seconds < 1)
        return QStringLiteral("0 ") + TranslateText(QStringLiteral("seconds"));
    const int days = seconds / 86400;
    const int hours = (seconds / 3600) % 24;
    const int minutes = (seconds / 60) % 60;
    const int secs = seconds % 60;
    // The translated word is joined as data, never used as a format.
    const auto piece = [&](int n, const char* one, const char* many) {
        return QString::number(n) + blank + TranslateText(QString::fromLatin1(n == 1 ? one : many)) + blank;
    };
    QString text;
    if (days >= 1)
        text += piece(days, "day", "days");
    if (days >= 1 || hours >= 1)
        text += piece(hours, "hour", "hours");
    if (days >= 1 || hours >= 1 || minutes >= 1)
        text += piece(minutes, "minute", "minutes");
    text += piece(secs, "second", "seconds");
    return text;
}

void CGraphView::SensorDecay(float& reading, int sampleNumber, int sampleCount, double startLevel,
                             double endLevel)
{
    // No gain is defined without two samples or with a level at or below 0: the reading stays.
    if (reading < 0.0f || sampleCount < 2 || !(startLevel > 0.0) || !(endLevel > 0.0))
        return;
    const float r = float((startLevel - endLevel) / startLevel);
    const float g = 1.0f / (1.0f - r);
    reading = reading * (1.0f + (g - 1.0f) * float(sampleNumber - 1) / float(sampleCount - 1));
}

void CGraphView::ApplySensorDecay(float& reading, int sampleNumber, int sampleCount) const
{
    SensorDecay(reading, sampleNumber, sampleCount, m_state.gasAction.decayStartLevel,
                m_state.gasAction.decayEndLevel);
}

int CGraphView::SplitLines(const QString& text, QString& line1, QString& line2, QString& line3)
{
    line1.clear();
    line2.clear();
    line3.clear();
    QString* lines[] = {&line1, &line2, &line3};
    int pieces = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype lf = text.indexOf(QChar(10), from);
        QString piece;
        if (lf < 0) {
            piece = text.mid(from); // after the last line feed: kept whole
        } else {
            piece = text.mid(from, lf - from);
            piece.chop(1); // the character before the line feed (the CR of a CR LF pair)
        }
        if (pieces < 3)
            *lines[pieces] = piece;
        ++pieces;
        if (lf < 0 || lf == text.size() - 1)
            break;
        from = lf + 1;
    }
    return std::min(pieces, 3);
}

double CGraphView::GetPointTime(int chart, int position, int point) const
{
    CChart* c = Chart(chart);
    const GraphTrace* t = displayed(position);
    const double x = c ? c->GetCellDouble(chartprop::CellX, 0, point) : 0.0;
    if (!t)
        return x;
    return x + (m_state.options.timeAxisMode != 0 ? t->timeOffset : t->startOffset);
}

bool CGraphView::HitTestRegion(CChart* chart)
{
    CChart* current = Chart(m_current);
    if (!chart || !current)
        return false;
    const QPoint p = chart->LastMouse();
    for (int i = 0; i < StepBoxCount(); ++i) {
        const StepBox b = StepBoxAt(i);
        double ax = 0, ay = 0, bx = 0, by = 0, x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
        current->ConvertCoords(0, ax, ay, x1, y1, 1);
        current->ConvertCoords(0, bx, by, x2, y2, 1);
        if (ax < p.x() && p.x() < bx && ay < p.y() && p.y() < by) {
            m_hitStep = i;
            return true;
        }
    }
    return false;
}

bool CGraphView::HitTestLabel()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return false;
    const int annotation = chart->GetInt(chartprop::HotAnnotation);
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        const GraphTrace* t = displayed(m_current + s);
        if (!t)
            continue;
        for (std::size_t j = 0; j < t->labels.size(); ++j) {
            const GraphLabel& l = t->labels[j];
            if (l.annotationIndex == annotation && l.eventDetailFlag == 0 && l.systemEventFlag == 0) {
                m_hitLabelSubset = s;
                m_hitLabelIndex = int(j);
                return true;
            }
        }
    }
    return false;
}

float CGraphView::readingAt(int position, const OleDateTime& t) const
{
    const GraphTrace* trace = displayed(position);
    const GasPtr gas = trace ? m_doc->GetGas(trace->gasIndex) : GasPtr();
    if (!gas)
        return 0.0f;
    CChart* chart = m_separate ? Chart(position) : Chart(0);
    const int subset = m_separate ? 0 : position;
    const int cells = m_doc->GetMaxReadingCount() + 1;
    const bool plain = !m_doc->IsJoined() && !m_doc->IsSessionModified() && m_state.options.timeAxisMode == 0;
    if (!chart || !plain || gas->GetReadingCount() < 1 || t < gas->GetStartTime() ||
        t > gas->GetLastSampleTime())
        return gas->GetValueAtTime(t);
    // The chart's cells of a plain session hold reading k at cell k, at the time the gas gives it
    // (gap markers and their jumps included), so the reading at t is found by a binary search: the
    // last cell at or before t, or the next one when t is within half a step of it.
    int lo = 0, hi = cells - 1; // invariant: cell lo <= t (cell 0 is the start)
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (chart->GetCellDouble(chartprop::CellX, subset, mid) <= t.value())
            lo = mid;
        else
            hi = mid;
    }
    const double half = gas->GetLogInterval() / 86400.0 / 2.0;
    const double next = chart->GetCellDouble(chartprop::CellX, subset, lo + 1);
    const int index = next - t.value() > half ? lo : lo + 1;
    return gas->GetReadingAt(std::min(index, gas->GetReadingCount() - 1), gas->GetFamily());
}

void CGraphView::ShowDataReadout(int x, int y)
{
    CChart* chart = m_lastNotifying ? m_lastNotifying.data() : Chart(m_current);
    if (!chart)
        return;
    double px = x, py = y, vx = 0.0, vy = 0.0;
    chart->ConvertCoords(0, px, py, vx, vy, 0);
    const OleDateTime t(vx);
    QString timeText = DateTimeText(t) + QStringLiteral(" ");
    int smallest = -1, snapTrace = -1, snapSample = -1;
    QString readout;
    for (std::size_t i = 0; i < m_displayed.size(); ++i) {
        const GraphTrace* trace = m_displayed[i];
        const int g = trace->gasIndex;
        const GasPtr gas = m_doc->GetGas(g);
        OleDateTime u = t;
        if (m_state.options.timeAxisMode != 0 && trace->startOffsetValid)
            u = t + OleDateTimeSpan(trace->startOffset - trace->timeOffset);
        const OleDateTime before = u;
        const OleDateTime last = gas->GetLastSampleTime();
        const int count = gas->GetReadingCount();
        // The sample at u, snapped to it: the one time-to-index rule of the session's readings (gaps
        // honoured; a search, not a walk, per mouse move).
        const int s = std::max(0, m_doc->GasTimeToIndex(g, u));
        const float v0 = readingAt(int(i), before);
        float v = v0;
        m_hoveredSample = s;
        if (last.isValid() && u > last)
            u = last;
        const OleDateTime gasStart = m_doc->GetGasStartTime(g);
        // A gap reads as missing too (the gap value is no reading).
        const bool missing = (before.isValid() && gasStart.isValid() && before < gasStart) ||
                             (before.isValid() && last.isValid() && before > last) || count == 0 ||
                             v0 == Gas::kMarkerValue;
        QString valueText;
        if (missing) {
            valueText = QStringLiteral("--");
        } else {
            if (m_state.options.negativeSuppress && v < 0.0f)
                v = 0.0f;
            valueText = Fixed(double(v), m_doc->GetGasDecimalPlaces(g), 5);
            snapTrace = int(i);
            snapSample = s;
            const int interval = m_doc->GetGasLogInterval(g);
            if (smallest == -1 || interval < smallest) {
                smallest = interval;
                timeText = DateTimeText(u) + QStringLiteral(" ");
            }
        }
        const int units = m_doc->GetGasUnitsCode(g);
        const QString unitText =
            units >= 0 && units < int(m_units.size()) ? m_units[std::size_t(units)] : QString();
        // Named as the legend names the trace: a STEL or TWA figure under the bare short name read as
        // the gas's own reading.
        const QString& name = trace->name.isEmpty() ? trace->shortName : trace->name;
        readout += name + QStringLiteral(": ") + valueText + unitText + QStringLiteral("   ");
    }
    readout.prepend(timeText);
    if (m_state.options.snapCursor && m_state.options.timeAxisMode == 0) {
        if (CChart* current = Chart(m_current)) {
            current->SetInt(2618, snapTrace);
            current->SetInt(2619, snapSample);
        }
    }
    if (GraphHost* host = GraphHost::current())
        host->SetStatusText(2, readout);
}

bool CGraphView::CopyVisibleTrace(int b)
{
    GraphTrace* trace = displayed(b);
    GraphTrace* first = displayed(0);
    if (!trace || !first)
        return false;
    if (m_doc->IsJoined() && !m_doc->IsSessionModified()) {
        Prompt::current().warning(TranslateText(QStringLiteral(
            "Copying joined data may cause errors. Suggest copying graphs of separate data.")));
        return false;
    }
    const GraphTrace::ZoomEntry z = trace->GetCurrentZoom();
    double xMin = z.xMin, xMax = z.xMax;
    const double start = m_doc->GetGasStartTime(first->gasIndex).value();
    const double end = m_doc->GetGasEndTime(first->gasIndex).value();
    if (xMin < start) {
        xMin = start;
        m_scrollMin = start;
    }
    if (xMax > end) {
        xMax = end;
        m_scrollMax = end;
    }
    if (m_doc->HasMixedGases() && m_state.options.timeAxisMode != 0) {
        const GraphTrace::ZoomEntry z0 = first->GetCurrentZoom();
        xMin = z0.xMin + trace->startOffset;
        xMax = z0.xMax + trace->startOffset;
    }
    const GasPtr source = m_doc->GetGas(trace->gasIndex);
    if (!source)
        return false;
    GasPtr copy = source->Clone();
    // The readings from the one nearest the window's start to the one nearest its end, by the
    // session's timeline of the gas (gaps honoured); a gap inside keeps its marker and jump words.
    OleDateTime from(xMin), to(xMax);
    const int i0 = m_doc->GasTimeToIndex(trace->gasIndex, from);
    const int i1 = m_doc->GasTimeToIndex(trace->gasIndex, to);
    const ReadingsPtr words = source->GetReadings();
    Readings part;
    if (words && i0 >= 0 && i1 >= i0 && std::size_t(i1) < words->size())
        part = m_doc->GetGasTimeline(trace->gasIndex)->ClockJumpWords(*words, i0, i1);
    copy->SetLogInterval(m_doc->GetGasStepSeconds(trace->gasIndex));
    copy->SetReadings(part);
    copy->SetTimes(from, to);
    copy->SetOriginText(m_doc->GetFilePath());
    GraphHost* host = GraphHost::current();
    if (!host)
        return false;
    host->SetCopiedTrace(copy);
    return true;
}
