// CGraphView's annotations (GraphView.h): the annotation refresh, the alarm lines and their legend,
// the period and statistics tables with the average line, day transitions, regions of interest, step
// boxes, the range-drag measurement marker and the message banners.
//
// Graph annotations are slots of the current chart counted by m_annotationCount from 0 at each
// refresh; horizontal lines are counted by m_lineCount (line 0 is the average line, alarm lines from
// 1). Texts pass through TranslateText and are joined with numbers written in the C locale; no
// translated text is a format string.

#include <algorithm>
#include <cmath>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "graph/GraphText.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "graph/records/GraphProfileKeys.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

using namespace chartprop;
using graphtext::ColourValue;
using graphtext::Fixed;

namespace {

// Colours in the chart's 0xRRGGBB form.
constexpr int kLegendSymbolColour = 0x7878A0; // red 120, green 120, blue 160
// Colour of every slot a region of interest writes: its two corner slots, the slot drawn from the
// start corner and its four text lines.
constexpr int kRegionColour = 0x646464;       // red, green and blue 100
// The end marker of a step box is red when the box's factor flag is set and green when it is
// clear.
constexpr int kRed = 0xFF0000;
constexpr int kGreen = 0x00FF00;

// Graph annotation slot properties.
constexpr int kAnnAxis = 3002;
constexpr int kAnnX = 3291;
constexpr int kAnnY = 3292;
constexpr int kAnnType = 3246;
constexpr int kAnnColour = 3236;
constexpr int kAnnText = 3293;
constexpr int kAnnHot = 3089;
// Horizontal line properties.
constexpr int kLineAxis = 3003;
constexpr int kLineStyle = 3216;
constexpr int kLineY = 3213;
constexpr int kLineColour = 3217;
constexpr int kLineText = 3214;

// Writes the axis, position, type and colour of one annotation slot but leaves its text and
// hot-spot state alone, so callers that need an empty or new text set kAnnText themselves.
void SetSlot(CChart* chart, int slot, int axis, double x, double y, int type, int colour)
{
    chart->SetIndexed(kAnnAxis, slot, axis);
    chart->SetIndexed(kAnnX, slot, x);
    chart->SetIndexed(kAnnY, slot, y);
    chart->SetIndexed(kAnnType, slot, type);
    chart->SetIndexed(kAnnColour, slot, colour);
}

// The least room between two day transition lines, pixels.
constexpr double kMinTransitionPixels = 4.0;

// Reads the language number from the profile's misc section, with 0 passed as the default;
// ShowGasStatistics picks the table look and the gas action wording from it.
int LanguageNumber()
{
    return Profile::GetInt(QString::fromLatin1(graphkeys::kMisc),
                           QString::fromLatin1(graphkeys::kLanguageNumber), 0);
}

} // namespace

// ---- Refresh.

void CGraphView::RefreshAnnotations()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    // Every slot written since the last refresh (the measurement marker stands above the count).
    for (int i = 0; i < std::max(m_annotationCount, m_annotationHigh); ++i) {
        chart->SetIndexed(kAnnType, i, 0);
        chart->SetIndexed(kAnnText, i, QString());
        chart->SetIndexed(kAnnHot, i, 0);
    }
    // Each draw routine below appends its slots at m_annotationCount, so counting restarts at 0
    // and the slots fill in the order of these calls.
    m_annotationCount = 0;
    m_annotationHigh = 0;
    DrawAlarmLines();
    LayOutLabels();
    DrawStepBoxes();
    DrawRegions();
    DrawDayTransitions();
    // Records the highest slot this refresh used, so the next refresh clears all of them even if
    // it draws fewer.
    m_annotationHigh = std::max(m_annotationHigh, m_annotationCount);
    RepaintChart(chart);
}

// ---- Alarm lines and legend.

void CGraphView::DrawAlarmLines()
{
    CChart* chart = Chart(m_current);
    if (!chart || !m_state.options.displayAlarms)
        return;
    m_lineCount = 1;
    struct Level
    {
        float (CSessionDoc::*query)(int) const;
        int style;
    };
    // Each alarm query with its line style. With two visible traces that both have all six alarms
    // set, the lines take indices 1 to 12, trace by trace in this order.
    static const Level levels[] = {
        {&CSessionDoc::GetHighNonLatchingAlarm, 3},
        {&CSessionDoc::GetHighLatchingAlarm, 4},
        {&CSessionDoc::GetLowNonLatchingAlarm, 1},
        {&CSessionDoc::GetLowLatchingAlarm, 2},
        {&CSessionDoc::GetStelAlarm, 4},
        {&CSessionDoc::GetTwaAlarm, 4},
    };
    for (int i = 0; i < m_subsetsPerChart; ++i) {
        const GraphTrace* t = displayed(m_current + i);
        if (!t || t->hidden)
            continue;
        for (const Level& level : levels) {
            const float value = (m_doc->*level.query)(t->gasIndex);
            // Written this way it skips zero, negative and NaN alarm values, so only set alarms
            // draw a line.
            if (!(value > 0.0f))
                continue;
            // Set to 1 before any line is written; ShowGasStatistics sets the same property before
            // it draws the average line.
            chart->SetInt(3290, 1);
            // The line stands on the axis that draws subset i.
            chart->SetIndexed(kLineAxis, m_lineCount, chart->SubsetAxisIndex(i));
            chart->SetIndexed(kLineStyle, m_lineCount, level.style);
            chart->SetIndexed(kLineY, m_lineCount, double(value));
            chart->SetIndexed(kLineColour, m_lineCount, ColourValue(PaletteColour(t->colourCode)));
            chart->SetIndexed(kLineText, m_lineCount, QString());
            ++m_lineCount;
        }
    }

    // Symbol and caption of each legend row; the row order differs from the order of the levels
    // table above.
    static const struct
    {
        int symbol;
        const char* text;
    } rows[] = {{42, " HIGH LATCHING ALARM"},
                {41, " HIGH NON-LATCHING ALARM"},
                {40, " LOW LATCHING ALARM"},
                {39, " LOW NON-LATCHING ALARM"}};
    // Fills both columns of the four legend rows, with the symbol in column 0 and the translated
    // caption in column 1; hot is true only for the expanded legend in the separate layout.
    const auto legendRows = [&](bool hot) {
        for (int r = 0; r < 4; ++r) {
            chart->SetTableCell(TableCellSymbol, r, 0, rows[r].symbol);
            chart->SetTableCell(TableCellColour, r, 0, kLegendSymbolColour);
            chart->SetTableCell(TableCellText, r, 0, QString());
            chart->SetTableCell(TableCellSymbol, r, 1, 0);
            chart->SetTableCell(TableCellColour, r, 1, 0);
            chart->SetTableCell(TableCellText, r, 1, TranslateText(QString::fromLatin1(rows[r].text)));
            chart->SetTableCell(TableCellHotSpot, r, 0, hot ? 1 : 0);
            chart->SetTableCell(TableCellHotSpot, r, 1, hot ? 1 : 0);
        }
    };
    // In the combined layout table 9 always shows all four rows, with no header and no hot spots.
    // The legend depends only on displayAlarms, not on whether any line was drawn.
    if (!m_separate) {
        chart->SetInt(WorkingTable, 9);
        chart->SetInt(TablePlacement, 5);
        chart->SetInt(TableLook, 1);
        chart->SetInt(TableRows, 4);
        chart->SetInt(TableColumns, 2);
        legendRows(false);
        chart->SetInt(TableShown, 1);
        return;
    }
    // In the separate layout table 8 is a one-row header whose two cells are hot spots, and table
    // 9 shows the rows only while m_legendExpanded is set and is hidden otherwise.
    chart->SetInt(3400, 1);
    chart->SetInt(WorkingTable, 8);
    chart->SetInt(TablePlacement, 100);
    chart->SetInt(TableRow, 1);
    chart->SetInt(TableLook, 1);
    chart->SetInt(TableRows, 1);
    chart->SetInt(TableColumns, 2);
    chart->SetTableCell(TableCellSymbol, 0, 0, 0);
    chart->SetTableCell(TableCellColour, 0, 0, 0);
    chart->SetTableCell(TableCellText, 0, 0, TranslateText(QStringLiteral(" Alarm Indicator Legend    ")));
    chart->SetTableCell(TableCellSymbol, 0, 1, 12);
    chart->SetTableCell(TableCellColour, 0, 1, kLegendSymbolColour);
    chart->SetTableCell(TableCellHotSpot, 0, 0, 1);
    chart->SetTableCell(TableCellHotSpot, 0, 1, 1);
    chart->SetInt(TableShown, 1);
    // Switches back to table 9 so the calls that follow address the legend rows, not the header.
    chart->SetInt(WorkingTable, 9);
    if (m_legendExpanded) {
        chart->SetInt(TablePlacement, 100);
        chart->SetInt(TableRow, 101);
        chart->SetInt(TableLook, 1);
        chart->SetInt(TableRows, 4);
        chart->SetInt(TableColumns, 2);
        legendRows(true);
        chart->SetInt(TableShown, 1);
    } else {
        chart->SetInt(TableShown, 0);
    }
}

// ---- Period table and day transitions.

QString CGraphView::PeriodText(const OleDateTime& a, const OleDateTime& b)
{
    QString text = QStringLiteral("    ") + TranslateText(QStringLiteral("Period Displayed")) +
                   QStringLiteral(": ") + graphtext::DateText(a);
    // Compares calendar dates, not times: when both ends fall on the same day, only one date is
    // shown.
    if (a.toQDateTime().date() != b.toQDateTime().date())
        text += QStringLiteral(" - ") + graphtext::DateText(b);
    return text;
}

void CGraphView::ShowPeriodDisplayed()
{
    CChart* current = Chart(m_current);
    // Nothing is shown for a session with mixed gases in time axis mode 0.
    if (!current || (m_doc->HasMixedGases() && m_state.options.timeAxisMode == 0))
        return;
    const QRect plot = current->PlotRect();
    // The plot's right edge is left + width (right() is its last inner pixel).
    double ax = plot.left(), ay = plot.top(), bx = plot.left() + plot.width(), by = plot.top(), a = 0.0,
           b = 0.0, v = 0.0;
    // Converts the top-left and top-right plot pixels to data x values; both y results go to v,
    // which is not used.
    current->ConvertCoords(0, ax, ay, a, v, 0);
    current->ConvertCoords(0, bx, by, b, v, 0);
    // In the combined layout a left edge at or before date zero is replaced by the value of
    // m_lastClockLabel.
    if (!m_separate && a <= 0.0)
        a = m_lastClockLabel.value();
    QString text = PeriodText(OleDateTime(a), OleDateTime(b));
    // The file name and the instrument description are added only in the combined layout and only
    // while the session is unmodified.
    if (!m_separate && !m_doc->IsSessionModified()) {
        QString file = m_doc->GetParentLogFile();
        // The file's own name: after the last folder separator of either kind.
        file =
            file.mid(std::max(file.lastIndexOf(QLatin1Char('\\')), file.lastIndexOf(QLatin1Char('/'))) + 1);
        text += QStringLiteral("  (") + TranslateText(QStringLiteral("Qel File:")) + QStringLiteral(" ") +
                file + QStringLiteral("   --   ") + TranslateText(QStringLiteral("Serial Number")) +
                QStringLiteral(": ") + m_doc->GetInstrumentDescription() + QStringLiteral(")");
    }
    // The table width is 80 when the viewport is narrower than 600 pixels and 100 otherwise.
    const int width = viewport()->width() < 600 ? 80 : 100;
    // The separate layout writes the same text to each chart up to kMaxCharts; the combined layout
    // writes only to chart 0.
    const int charts = m_separate ? std::min(m_chartCount, int(kMaxCharts)) : 1;
    for (int k = 0; k < charts; ++k) {
        CChart* chart = Chart(k);
        if (!chart)
            continue;
        chart->SetInt(WorkingTable, 4);
        chart->SetInt(TableRows, 1);
        chart->SetInt(TableColumns, 1);
        chart->SetTableCell(TableCellHotSpot, 0, 0, 1);
        chart->SetInt(TablePlacement, 3);
        chart->SetInt(TableLook, 2);
        chart->SetInt(TableWidth, width);
        chart->SetTableCell(TableCellText, 0, 0, text);
        chart->SetInt(TableShown, 1);
    }
}

void CGraphView::DrawDayTransitions()
{
    CChart* chart = Chart(m_current);
    GraphTrace* first = displayed(0);
    // Drawn only in the combined layout, for a session with no mixed gases, and only when day
    // transitions are enabled and a first trace is displayed.
    if (!chart || !m_state.options.dayTransition || !first || m_doc->HasMixedGases() || m_separate)
        return;
    const GraphTrace::ZoomEntry z = first->GetCurrentZoom();
    double a = z.xMin, b = z.xMax;
    const double start = m_doc->GetGasStartTime(first->gasIndex).value();
    const double end = m_doc->GetGasEndTime(first->gasIndex).value();
    // Clamps the zoom window to the gas's own time span and records the clamped ends as the
    // visible bounds.
    if (a < start) {
        a = start;
        m_visibleStart = a;
    }
    if (b > end) {
        b = end;
        m_visibleEnd = b;
    }
    // Lines closer than a few pixels cannot be told apart and hide the traces (a joined session
    // spanning years would draw thousands): none then.
    const int width = chart->PlotRect().width();
    // Here x is in days. At a plot 800 pixels wide the limit is 200 days, so a zoom window of 300
    // days draws no lines.
    if (width > 0 && b - a > double(width) / kMinTransitionPixels)
        return;
    // OLE dates count days from 30 December 1899; midnight is a whole number (for dates after it).
    for (double m = std::floor(a) + 1.0; m < b; m += 1.0) {
        // Each transition is a slot of type 10 on axis 0 at the zoom window's bottom y.
        SetSlot(chart, m_annotationCount, 0, m, z.yMin, 10, 0);
        chart->SetIndexed(kAnnText, m_annotationCount, QString());
        ++m_annotationCount;
    }
}

// ---- Statistics table and average line.

CGraphView::ScreenFigures CGraphView::ScreenStatistics(const Readings& words, int i0, int i1,
                                                       unsigned divisor, double level)
{
    // Builds a timeline with clock-jump gap coding over the same words and passes it to the full
    // overload.
    const ReadingTimeline line(words.data(), words.size(), 0.0, 1.0, ReadingTimeline::GapCoding::ClockJump);
    return ScreenStatistics(words, line, i0, i1, divisor, level);
}

CGraphView::ScreenFigures CGraphView::ScreenStatistics(const Readings& words, const ReadingTimeline& line,
                                                       int i0, int i1, unsigned divisor, double level)
{
    ScreenFigures f;
    // A zero divisor is treated as 1, so the division below never divides by zero.
    if (divisor == 0)
        divisor = 1;
    // Clamps the range to the readings; i1 is exclusive.
    i0 = std::max(i0, 0);
    i1 = std::min(i1, int(words.size()));
    // The gap marker and its length words are no readings.
    for (const ReadingTimeline::Run& run : line.Runs()) {
        // Intersects each run of readings with [i0, i1), so only words inside both are counted.
        const int from = std::max(i0, run.first);
        const int to = std::min(i1, run.first + run.count);
        for (int i = from; i < to; ++i) {
            // Each word is read as a signed 16-bit value: 0xFFFF becomes -1, which with a divisor
            // of 10 gives -0.1.
            const double v = double(std::int16_t(words[std::size_t(i)])) / double(divisor);
            f.sum += v;
            // The first counted value seeds both the minimum and the maximum.
            f.minimum = f.used == 0 ? v : std::min(f.minimum, v);
            f.maximum = f.used == 0 ? v : std::max(f.maximum, v);
            // Only values strictly above the level count; a value equal to the level does not.
            if (v > level)
                ++f.above;
            ++f.used;
        }
    }
    return f;
}

void CGraphView::ShowGasStatistics()
{
    // Statistics always go to chart 0. The table width is set before the check for mixed gases or
    // the separate layout, so it is updated even when nothing else is written.
    CChart* chart = Chart(0);
    if (!chart)
        return;
    chart->SetInt(WorkingTable, 3);
    chart->SetInt(TableWidth, viewport()->width() < 600 ? 80 : 100);
    if (m_doc->HasMixedGases() || m_separate)
        return;
    const GraphOptions& o = m_state.options;
    const GasActionRecord& ga = m_state.gasAction;
    // Clears the symbol and text of all nine cells in row 0, so no earlier figures remain.
    for (int c = 0; c < 9; ++c) {
        chart->SetTableCell(TableCellSymbol, 0, c, 0);
        chart->SetTableCell(TableCellText, 0, c, QString());
    }
    const QString transition =
        QStringLiteral("   ") + TranslateText(QStringLiteral("Day Transition")) + QStringLiteral("   ");
    const auto setUp = [&](int look) {
        chart->SetInt(TableRows, 1);
        chart->SetInt(TableColumns, 9);
        chart->SetInt(TablePlacement, 4);
        chart->SetInt(TableLook, look);
    };
    // For family 4 the table carries only the day transition cells, and no figures or average line
    // are drawn.
    if (m_doc->GetGasCount() > 0 && m_doc->GetGasFamily(0) == 4) {
        setUp(1);
        if (o.dayTransition) {
            chart->SetTableCell(TableCellSymbol, 0, 2, 10);
            chart->SetTableCell(TableCellText, 0, 3, transition);
            chart->SetInt(TableShown, 1);
        }
        return;
    }
    GraphTrace* f = displayed(0);
    const bool screen = o.statisticsScope == 0;
    // Nothing more is written unless statistics, day transitions, screen scope or sensor decay
    // applies.
    if (!f || !(o.showGasStatistics || o.dayTransition || screen || ga.sensorDecayFlag))
        return;
    const int language = LanguageNumber();
    // Languages 1, 4 and 5 use look 2; all others use look 1.
    setUp(language == 1 || language == 4 || language == 5 ? 2 : 1);

    const int g = f->gasIndex;
    bool have = true;
    double average = 0.0, minimum = f->minimum, maximum = f->maximum, percentage = ga.gasActionPercentage;
    // With screen scope while zoomed, the figures are recomputed from the readings inside the zoom
    // window. For example, 45 of 300 readings above the level give a percentage of 15.0.
    if (screen && f->zoomLevel >= 1) {
        const GraphTrace::ZoomEntry z = f->GetCurrentZoom();
        const GasPtr gas = m_doc->GetGas(g);
        const ReadingsPtr words = gas ? gas->GetReadings() : ReadingsPtr();
        OleDateTime a(z.xMin), b(z.xMax);
        const int i0 = gas ? m_doc->GasTimeToIndex(g, a) : 0;
        const int i1 = gas ? m_doc->GasTimeToIndex(g, b) : 0;
        const ScreenFigures s =
            words ? ScreenStatistics(*words, *m_doc->GetGasTimeline(g), i0, i1,
                                     unsigned(m_doc->GetGasDisplayDivisor(g)), ga.gasActionLevel)
                  : ScreenFigures();
        // When no reading falls inside the window, have is false and the figures are not shown.
        have = s.used > 0;
        if (have) {
            average = s.sum / s.used;
            minimum = s.minimum;
            maximum = s.maximum;
            percentage = double(s.above) / s.used * 100.0;
        }
    } else {
        // Otherwise the average is readingSum divided by the joined sample count for a joined
        // session, or by the timeline's reading count; the minimum, maximum and percentage keep
        // the trace's and the record's stored values.
        const int n =
            m_doc->IsJoined() ? m_doc->GetJoinedSampleCount() : m_doc->GetGasTimeline(g)->ReadingCount();
        have = n > 0;
        if (have)
            average = ga.readingSum / n;
    }

    const int p = m_doc->GetGasDecimalPlaces(g);
    const int units = m_doc->GetGasUnitsCode(g);
    // The units text is taken from m_units by units code, and is empty when the code is out of
    // range.
    const QString u = units >= 0 && units < int(m_units.size()) ? m_units[std::size_t(units)] : QString();
    // The figures and the average line need statistics to be switched on, averaged data, and at
    // least one reading.
    const bool figures = o.showGasStatistics && m_doc->IsAveragedData() && have;
    if (figures) {
        chart->SetTableCell(TableCellSymbol, 0, 0, 39);
        chart->SetTableCell(TableCellText, 0, 1,
                            QStringLiteral("  ") + TranslateText(QStringLiteral("Average")) +
                                QStringLiteral(" ") + Fixed(average, p, 5) + u + QStringLiteral("     "));
        chart->SetTableCell(TableCellText, 0, 4,
                            TranslateText(QStringLiteral("Min")) + QStringLiteral(" ") +
                                Fixed(minimum, p, 5) + u + QStringLiteral("      "));
        chart->SetTableCell(TableCellText, 0, 5,
                            TranslateText(QStringLiteral("Max")) + QStringLiteral(" ") +
                                Fixed(maximum, p, 5) + u + QStringLiteral("      "));
        if (ga.gasActionFlag) {
            const QString pct = Fixed(percentage, 1, 5);
            const QString level = Fixed(ga.gasActionLevel, p, 5);
            // Language 1 builds the sentence from three translated pieces around the percentage
            // and the level; every other language uses the fixed English pattern.
            chart->SetTableCell(
                TableCellText, 0, 6,
                language == 1 ? TranslateText(QStringLiteral("GasActionJP1")) + QStringLiteral(" ") + pct +
                                    QStringLiteral("% ") + TranslateText(QStringLiteral("GasActionJP2")) +
                                    QStringLiteral(" ") + level + u + QStringLiteral(" ") +
                                    TranslateText(QStringLiteral("GasActionJP3"))
                              : QStringLiteral("Gas Action ") + pct + QStringLiteral("% Over ") + level + u);
        }
    }
    // These are the same day transition cells the family 4 branch writes.
    if (o.dayTransition) {
        chart->SetTableCell(TableCellSymbol, 0, 2, 10);
        chart->SetTableCell(TableCellText, 0, 3, transition);
    }
    if (screen && o.showGasStatistics)
        chart->SetTableCell(TableCellText, 0, 7,
                            QStringLiteral("  (") + TranslateText(QStringLiteral("Use Screen Data Only")) +
                                QStringLiteral(")"));
    if (ga.sensorDecayFlag)
        chart->SetTableCell(TableCellText, 0, 8,
                            QStringLiteral("  (") + TranslateText(QStringLiteral("Apply Sensor Decay")) +
                                QStringLiteral(")"));
    chart->SetInt(TableShown, 1);

    if (figures) {
        chart->SetInt(3290, 1);
        chart->SetIndexed(kLineAxis, 0, chart->SubsetAxisIndex(m_firstVisible));
        chart->SetIndexed(kLineStyle, 0, 1);
        chart->SetIndexed(kLineY, 0, average);
        chart->SetIndexed(kLineColour, 0, chart->GetInt(GraphFore));
        chart->SetIndexed(kLineText, 0, TranslateText(QStringLiteral("Average")));
    } else if (chart->GetIndexed(kLineStyle, 0).isValid()) {
        chart->SetIndexed(kLineStyle, 0, 0); // no figures: no average line
    }
}

// ---- Regions and step boxes.

void CGraphView::DrawRegion(const QString& text, double start, double finish, double yMin, double yMax)
{
    Q_UNUSED(text);
    CChart* chart = Chart(m_current);
    const GraphTrace* first = displayed(0);
    if (!chart || !first)
        return;
    // Clamps the region to the first trace's gas span and records the clamped ends as the visible
    // bounds, in the same way as DrawDayTransitions.
    const double gasStart = m_doc->GetGasStartTime(first->gasIndex).value();
    const double gasEnd = m_doc->GetGasEndTime(first->gasIndex).value();
    if (start < gasStart) {
        start = gasStart;
        m_visibleStart = start;
    }
    if (finish > gasEnd) {
        finish = gasEnd;
        m_visibleEnd = finish;
    }
    // A region takes seven slots: three shape slots of types 46, 47 and 61, followed by four text
    // lines.
    const int s = m_annotationCount;
    SetSlot(chart, s, 0, start, yMax, 46, kRegionColour);
    SetSlot(chart, s + 1, 0, finish, yMin, 47, kRegionColour);
    SetSlot(chart, s + 2, 0, start, yMax, 61, kRegionColour);
    for (int k = 0; k < 3; ++k)
        chart->SetIndexed(kAnnText, s + k, QString());
    // Converts the span from days to whole seconds, rounded: half a day gives 43200.
    const int span = int((finish - start) * 86400.0 + 0.5);
    const QString lines[4] = {
        TranslateText(QStringLiteral("Total Span")) + QStringLiteral(" = ") + FormatDuration(span),
        TranslateText(QStringLiteral("Region Finish")) + QStringLiteral(" = ") +
            graphtext::DateTimeText(OleDateTime(finish)),
        TranslateText(QStringLiteral("Region Start")) + QStringLiteral(" = ") +
            graphtext::DateTimeText(OleDateTime(start)),
        TranslateText(QStringLiteral("Region of Interest")),
    };
    // One text line upward: the data-y difference between pixel rows 155 and 170.
    double px = 0.0, r1 = 155.0, r2 = 170.0, vx = 0.0, y155 = 0.0, y170 = 0.0;
    chart->ConvertCoords(0, px, r1, vx, y155, 0);
    chart->ConvertCoords(0, px, r2, vx, y170, 0);
    const double step = y155 - y170;
    for (int k = 0; k < 4; ++k) {
        SetSlot(chart, s + 3 + k, 0, start, yMax + k * step, 0, kRegionColour);
        chart->SetIndexed(kAnnText, s + 3 + k, QStringLiteral("|l ") + lines[k]);
    }
    // Advances the count past all seven slots, so the next region or later draws do not overwrite
    // them.
    m_annotationCount = s + 7;
}

void CGraphView::DrawRegions()
{
    // Iterates over a copy, so the loop does not depend on m_regions staying unchanged during the
    // calls.
    for (const REGION_DETAILS& r : std::vector<REGION_DETAILS>(m_regions))
        DrawRegion(r.text, r.x1, r.x2, r.y1, r.y2);
}

int CGraphView::StepBoxCount() const
{
    // The step box count is capped at kMaxStepBoxes whatever labelCount holds.
    return std::min<int>(m_state.linear.labelCount, kMaxStepBoxes);
}

CGraphView::StepBox CGraphView::StepBoxAt(int i) const
{
    StepBox b;
    // An index out of range returns a default StepBox.
    if (i < 0 || i >= StepBoxCount())
        return b;
    const SSNLinearParamsBlock& l = m_state.linear;
    const std::size_t k = std::size_t(i);
    // The box runs from the window start at the high line to the window end at the low line.
    b.x1 = l.windowStarts[k];
    b.y1 = l.highLines[k];
    b.x2 = l.windowEnds[k];
    b.y2 = l.lowLines[k];
    b.failed = l.factorFlags[k];
    return b;
}

void CGraphView::DrawStepBoxes()
{
    for (int i = 0; i < StepBoxCount(); ++i) {
        const StepBox b = StepBoxAt(i);
        AddLineAnnotation(b.x1, b.y1, b.x2, b.y2, b.failed);
    }
}

void CGraphView::AddLineAnnotation(double x1, double y1, double x2, double y2, std::uint8_t failed)
{
    // Writes to chart 0, while the other annotation routines here write to Chart(m_current).
    CChart* chart = Chart(0);
    if (!chart)
        return;
    const int c = m_annotationCount;
    chart->SetInt(3223, 1);
    chart->SetInt(3242, 105);
    // Three slots per box: the two corners as types 46 and 47, then an end marker of type 48
    // coloured by the failed flag.
    SetSlot(chart, c, 0, x1, y1, 46, 0);
    SetSlot(chart, c + 1, 0, x2, y2, 47, 0);
    chart->SetIndexed(kAnnText, c + 1, QString());
    SetSlot(chart, c + 2, 0, x2, y2, 48, failed ? kRed : kGreen);
    chart->SetIndexed(kAnnText, c + 2, QString());
    // Advances the count past the three slots, so the next box starts after them.
    m_annotationCount = c + 3;
}

// ---- Measurement marker and banners.

void CGraphView::SetMeasurement(int trace, double y1, double y2, double x)
{
    // Only stores the measurement; DrawMeasurementMarker reads these values when it draws.
    m_measureTrace = trace;
    m_measureY1 = y1;
    m_measureY2 = y2;
    m_measureX = x;
}

void CGraphView::DrawMeasurementMarker()
{
    CChart* chart = Chart(m_current);
    const GraphTrace* t = displayed(m_measureTrace);
    if (!chart || !t)
        return;
    const int i = m_measureTrace;
    const int p = m_doc->GetGasDecimalPlaces(t->gasIndex);
    const int colour = ColourValue(PaletteColour(t->colourCode));
    // Sets chart 0's working axis to the trace index.
    if (CChart* first = Chart(0))
        first->SetInt(WorkingAxis, i);
    // The axis of the trace on this chart (one axis per chart in separate layout).
    const int axis = m_separate ? 0 : chart->SubsetAxisIndex(i);
    // The marker uses slots s+1 to s+5 above the current count, and only m_annotationHigh is
    // raised, so the next refresh clears these slots and may reuse them.
    const int s = m_annotationCount;
    const double x = m_measureX, y1 = m_measureY1, y2 = m_measureY2;
    const QString tail = QStringLiteral(" -") + QString(12, QLatin1Char(' '));
    // Types 44 and 45 mark the two ends, and slots s+3 and s+4 carry the two values, written with
    // the gas's decimal places.
    SetSlot(chart, s + 1, axis, x, y1, 44, colour);
    SetSlot(chart, s + 2, axis, x, y2, 45, colour);
    chart->SetIndexed(kAnnText, s + 2, QString());
    SetSlot(chart, s + 3, axis, x, y1, 0, 0);
    chart->SetIndexed(kAnnText, s + 3, Fixed(y1, p) + tail);
    SetSlot(chart, s + 4, axis, x, y2, 0, 0);
    chart->SetIndexed(kAnnText, s + 4, Fixed(y2, p) + tail);
    SetSlot(chart, s + 5, axis, x, y1, 0, colour);
    // The name label takes one of two forms depending on whether y1 is at or above y2.
    chart->SetIndexed(kAnnText, s + 5,
                      y1 >= y2 ? QStringLiteral("|e ") + t->name
                               : QStringLiteral("|E") + t->name + QStringLiteral(" "));
    m_annotationHigh = std::max(m_annotationHigh, s + 6);
    RepaintChart(chart);
}

void CGraphView::ShowMessageBanner(const QString& text, int table, int location, bool show)
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    // Selects the table first, so hiding it only switches TableShown off and leaves the earlier
    // text in place.
    chart->SetInt(WorkingTable, table);
    if (show) {
        chart->SetInt(TableRows, 1);
        chart->SetInt(TableColumns, 2);
        // When shown, the text goes into cell (0, 1) of a one-row, two-column table at the given
        // placement, with no border.
        chart->SetTableCell(TableCellText, 0, 1, text);
        chart->SetInt(TablePlacement, location);
        chart->SetInt(TableBorder, 0);
        chart->SetInt(TableLook, 2);
    }
    chart->SetInt(TableShown, show ? 1 : 0);
    RepaintChart(chart);
}
