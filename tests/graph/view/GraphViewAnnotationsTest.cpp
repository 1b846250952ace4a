// Annotations of a graph view on built sessions, read back through the chart control: alarm lines and
// their legend, the period table and day transitions, the statistics table and average line, regions,
// step boxes, the measurement marker and banners.
#include <gtest/gtest.h>

#include <cstdio>

#include <QLocale>

#include "chart/ChartProps.h"
#include "graph/records/GraphProfileKeys.h"
#include "platform/Profile.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace chartprop;

namespace {

GasPlan Plan(int readings, int interval = 30, int gapAt = -1)
{
    GasPlan p;
    p.readings = readings;
    p.interval = interval;
    p.gapAt = gapAt;
    return p;
}

// Options changed on the view's state after construction are only checked once the charts are
// destroyed and rebuilt this way, with pending events processed.
void Recreate(GraphViewFixture& f)
{
    f.view->DestroyCharts();
    f.view->RebuildGraphs();
    QCoreApplication::processEvents();
}

// Graph annotations drawn on `chart` of one type.
std::vector<CChart::DrawnAnnotation> OfType(CChart* chart, int type)
{
    std::vector<CChart::DrawnAnnotation> out;
    for (const auto& a : chart->DrawnAnnotations())
        if (a.type == type)
            out.push_back(a);
    return out;
}

// "%<width>.*f" through the C library (the C locale of the tests).
QString CFixed(double v, int decimals, int width = 0)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, v);
    return QString::fromLatin1(buffer);
}

// Date texts built by the view and by the tests use the same default locale while this lives. The
// destructor sets the C locale rather than the one in force before.
struct LocaleScope
{
    LocaleScope() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// ---- Alarm lines and legend.

TEST(GraphViewAnnotations, AlarmLinesFollowTheLevelsOfEachVisibleTraceInTableOrder)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    f.view->State().options.displayAlarms = 1;
    Recreate(f);
    CChart* chart = f.view->Chart(0);
    // The expected lines from the document's own levels, in the table's order and styles.
    struct Level
    {
        float (CSessionDoc::*query)(int) const;
        int style;
    };
    // The table's order, six queries per trace, is the order the drawn lines are expected in. The
    // style numbers are the line types the chart reports.
    const Level levels[] = {{&CSessionDoc::GetHighNonLatchingAlarm, 3},
                            {&CSessionDoc::GetHighLatchingAlarm, 4},
                            {&CSessionDoc::GetLowNonLatchingAlarm, 1},
                            {&CSessionDoc::GetLowLatchingAlarm, 2},
                            {&CSessionDoc::GetStelAlarm, 4},
                            {&CSessionDoc::GetTwaAlarm, 4}};
    std::vector<std::pair<int, double>> expected;
    for (const GraphTrace* t : f.view->DisplayedTraces())
        for (const Level& l : levels)
            if (const float v = (f.doc.get()->*l.query)(t->gasIndex); v > 0.0f)
                expected.emplace_back(l.style, double(v));
    ASSERT_FALSE(expected.empty());
    std::vector<std::pair<int, double>> drawn;
    for (const auto& line : chart->DrawnLines())
        if (line.slot >= 1)
            drawn.emplace_back(line.type, line.y);
    EXPECT_EQ(drawn, expected);
    // The count is one more than the alarm lines, matching the slot 0 left out above.
    EXPECT_EQ(f.view->HorizontalLineCount(), int(expected.size()) + 1);

    // Overlay legend: table 9 with the four styles, shown.
    EXPECT_EQ(chart->GetTableInt(9, TableShown), 1);
    EXPECT_EQ(chart->GetTableInt(9, TablePlacement), 5);
    // Rows 0 to 3 of the legend carry symbols 42 down to 39 in column 0.
    const int symbols[] = {42, 41, 40, 39};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(chart->GetTableCell(9, TableCellSymbol, r, 0).toInt(), symbols[r]);
    EXPECT_EQ(chart->GetTableCell(9, TableCellText, 0, 1).toString(), QStringLiteral(" HIGH LATCHING ALARM"));
    EXPECT_EQ(chart->GetTableCell(9, TableCellColour, 0, 0).toInt(),
              0x7878A0); // red 120, green 120, blue 160
}

TEST(GraphViewAnnotations, AHiddenTraceGetsNoLinesAndAlarmsOffGetNothing)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    f.view->State().options.displayAlarms = 1;
    Recreate(f);
    const std::size_t both = f.view->Chart(0)->DrawnLines().size();
    f.view->SetTraceHidden(0, true);
    Recreate(f);
    CChart* chart = f.view->Chart(0);
    // Both traces come from identical plans and so have the same levels, so hiding one leaves
    // exactly half the lines.
    EXPECT_EQ(chart->DrawnLines().size(), both / 2);
    EXPECT_EQ(chart->GetTableInt(9, TableShown), 1); // the legend all the same

    f.view->State().options.displayAlarms = 0;
    Recreate(f);
    chart = f.view->Chart(0);
    EXPECT_TRUE(chart->DrawnLines().empty());
    // With alarms off, neither legend table is shown: 9 (overlay) nor 8 (separate).
    EXPECT_EQ(chart->GetTableInt(9, TableShown), 0);
    EXPECT_EQ(chart->GetTableInt(8, TableShown), 0);
}

TEST(GraphViewAnnotations, SeparateChartsCarryTheirOwnGasesLevelsAndTheLegendHeader)
{
    std::vector<GasPlan> plans = {Plan(100), Plan(100)};
    SessionPtr s = BuildGraphSession(plans);
    s->GetGas(1)->SetAlarmLevels(25, 0, 50, 0); // high non-latching 25, high latching 50
    GraphViewFixture f(s);
    f.view->State().options.displayAlarms = 1;
    f.view->SetLayout(true);
    QCoreApplication::processEvents();
    int chartOfGas1 = -1;
    // In the separate layout, chart k is matched to displayed trace k. If several charts showed
    // gas 1, the last would be kept.
    for (int k = 0; k < f.view->ChartCount(); ++k)
        if (f.view->DisplayedTraces()[std::size_t(k)]->gasIndex == 1)
            chartOfGas1 = k;
    ASSERT_GE(chartOfGas1, 0);
    CChart* chart = f.view->Chart(chartOfGas1);
    std::vector<std::pair<int, double>> drawn;
    for (const auto& line : chart->DrawnLines())
        drawn.emplace_back(line.slot, line.y);
    // Index 1 at 25 (style 3), index 2 at 50 (style 4), when the gas has no other level.
    if (f.doc->GetStelAlarm(1) <= 0.0f && f.doc->GetTwaAlarm(1) <= 0.0f) {
        EXPECT_EQ(drawn, (std::vector<std::pair<int, double>>{{1, 25.0}, {2, 50.0}}));
        EXPECT_EQ(chart->DrawnLines()[0].type, 3);
        EXPECT_EQ(chart->DrawnLines()[1].type, 4);
    }
    EXPECT_EQ(chart->GetInt(3400), 1);
    // The separate layout shows legend table 8 with its header text, and leaves the overlay legend
    // table 9 hidden.
    EXPECT_EQ(chart->GetTableInt(8, TableShown), 1);
    EXPECT_EQ(chart->GetTableCell(8, TableCellText, 0, 0).toString(),
              QStringLiteral(" Alarm Indicator Legend    "));
    EXPECT_EQ(chart->GetTableCell(8, TableCellSymbol, 0, 1).toInt(), 12);
    EXPECT_EQ(chart->GetTableInt(9, TableShown), 0);
}

// ---- Period table and day transitions.

TEST(GraphViewAnnotations, PeriodTextsShowOneDateOnlyForTheSameCalendarDate)
{
    LocaleScope locale;
    const struct
    {
        OleDateTime a, b;
        bool oneDate;
    } cases[] = {
        {OleDateTime(2021, 3, 1, 10, 0, 0), OleDateTime(2021, 3, 1, 18, 0, 0), true},
        {OleDateTime(2021, 3, 1, 10, 0, 0), OleDateTime(2021, 3, 3, 9, 0, 0), false},
        {OleDateTime(2021, 3, 1, 10, 0, 0), OleDateTime(2022, 3, 1, 10, 0, 0), false}, // a year apart
    };
    for (const auto& c : cases) {
        const QString text = CGraphView::PeriodText(c.a, c.b);
        const QString a = QLocale().toString(c.a.toQDateTime().date(), QLocale::ShortFormat);
        const QString b = QLocale().toString(c.b.toQDateTime().date(), QLocale::ShortFormat);
        EXPECT_EQ(text, c.oneDate ? QStringLiteral("    Period Displayed: ") + a
                                  : QStringLiteral("    Period Displayed: ") + a + QStringLiteral(" - ") + b);
    }
}

TEST(GraphViewAnnotations, PeriodTableTextAndWidthAtSixHundredPixels)
{
    LocaleScope locale;
    GraphViewFixture f({Plan(100)});
    for (const int width : {599, 600}) {
        // The frame is the difference between the view and its viewport widths. Adding it makes
        // the viewport exactly 599 or 600 pixels wide.
        const int frame = f.view->width() - f.view->viewport()->width();
        f.view->resize(width + frame, 700);
        QCoreApplication::processEvents();
        ASSERT_EQ(f.view->viewport()->width(), width);
        Recreate(f);
        CChart* chart = f.view->Chart(0);
        // 600 is the first width that gets the wider table, 100 against 80.
        EXPECT_EQ(chart->GetTableInt(4, TableWidth), width < 600 ? 80 : 100);
        EXPECT_EQ(chart->GetTableInt(4, TableShown), 1);
        EXPECT_EQ(chart->GetTableInt(4, TablePlacement), 3);
        const QString text = chart->GetTableCell(4, TableCellText, 0, 0).toString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("    Period Displayed: "))) << text.toStdString();
        // A session that was not modified names its file and instrument.
        EXPECT_TRUE(text.contains(QStringLiteral("   --   Serial Number: ") +
                                  f.doc->GetInstrumentDescription() + QStringLiteral(")")));
        // The cell has a rectangle on screen, so the table is actually laid out, not only filled.
        EXPECT_FALSE(chart->TableCellRect(4, 0, 0).isEmpty());
    }
}

TEST(GraphViewAnnotations, PeriodTableNamesTheRawFileWithoutItsFolder)
{
    LocaleScope locale;
    const struct
    {
        const char* parent;
        const char* shown;
    } cases[] = {
        {"/home/user/qelFiles/20200610_QR51052042_01.qel", "20200610_QR51052042_01.qel"},
        {"C:\\Trelvix\\qelFiles\\old.qel", "old.qel"},
        {"plain.qel", "plain.qel"},
    };
    for (const auto& c : cases) {
        SessionPtr session = BuildGraphSession({Plan(100)});
        session->SetParentLog(QStringLiteral("Log"), QString::fromLatin1(c.parent));
        GraphViewFixture f(session);
        const QString text = f.view->Chart(0)->GetTableCell(4, TableCellText, 0, 0).toString();
        EXPECT_TRUE(text.contains(QStringLiteral("(Qel File: %1   --").arg(QLatin1String(c.shown))))
            << text.toStdString();
        // No folder name from either path may leak into the text.
        EXPECT_FALSE(text.contains(QStringLiteral("qelFiles")) || text.contains(QStringLiteral("Trelvix")))
            << text.toStdString();
    }
}

TEST(GraphViewAnnotations, OnlyCalloutsOfAStackedGroupAreNumbered)
{
    EXPECT_EQ(CGraphView::EventCalloutText(0, QStringLiteral("Log Stop"), false), QStringLiteral("Log Stop"));
    // Only the stacked callout gets its group number and a space in front.
    EXPECT_EQ(CGraphView::EventCalloutText(2, QStringLiteral("CO \n Inst. Hi Latch"), true),
              QStringLiteral("2 CO \n Inst. Hi Latch"));
}

TEST(GraphViewAnnotations, DayTransitionsMarkEveryMidnightInsideTheWindow)
{
    // Hourly readings from 12 March 08:00 for three days: midnights of the 13th, 14th and 15th.
    GraphViewFixture f({Plan(72, 3600)});
    f.view->State().options.dayTransition = 1;
    Recreate(f);
    const auto lines = OfType(f.view->Chart(0), 10);
    ASSERT_EQ(lines.size(), 3u);
    // OleDateTime values count days, so midnight k days after the 13th is first + k. Three days
    // from 08:00 on the 12th pass the midnights of the 13th, 14th and 15th.
    const double first = OleDateTime(2024, 3, 13, 0, 0, 0).value();
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_DOUBLE_EQ(lines[k].x, first + double(k));
    // Separate layout, or the switch off: none.
    f.view->State().options.dayTransition = 0;
    Recreate(f);
    EXPECT_TRUE(OfType(f.view->Chart(0), 10).empty());

    // A window that starts exactly at midnight gets its first line a day later; under a day without
    // a midnight, none.
    GraphViewFixture g({Plan(72, 3600)});
    g.view->State().options.dayTransition = 1;
    GraphTrace* t = g.view->DisplayedTraces()[0];
    const struct
    {
        OleDateTime a, b;
        std::size_t lines;
    } windows[] = {{OleDateTime(2024, 3, 13, 0, 0, 0), OleDateTime(2024, 3, 14, 6, 0, 0), 1},
                   {OleDateTime(2024, 3, 13, 1, 0, 0), OleDateTime(2024, 3, 13, 20, 0, 0), 0}};
    for (const auto& w : windows) {
        // A zoom level of 1 with a window set by hand, then ApplyZoom, draws the lines for that
        // window alone.
        t->zoomLevel = 1;
        t->SetCurrentZoom(w.a.value(), w.b.value(), 0.0, 100.0);
        g.view->ApplyZoom(false);
        EXPECT_EQ(OfType(g.view->Chart(0), 10).size(), w.lines);
    }

    // A window of more days than a line each four pixels allows (a joined session spanning years):
    // no lines, which would only hide the traces; zoomed in to fewer days, every midnight again.
    GraphViewFixture years({Plan(2000, 86400)}); // daily readings for 2000 days
    years.view->State().options.dayTransition = 1;
    Recreate(years);
    const double plot = years.view->Chart(0)->PlotRect().width();
    ASSERT_GT(plot, 100.0);
    // A plot over 100 pixels but under 4 × 1999 pixels wide has too few pixels for 1999 midnights
    // at four each, so no lines are expected.
    ASSERT_LT(plot / 4.0, 1999.0);
    EXPECT_TRUE(OfType(years.view->Chart(0), 10).empty());
    GraphTrace* y = years.view->DisplayedTraces()[0];
    const double from = OleDateTime(2024, 3, 12, 8, 0, 0).value();
    y->zoomLevel = 1;
    y->SetCurrentZoom(from, from + 40.0, 0.0, 100.0);
    years.view->ApplyZoom(false);
    // Forty days from 08:00 on the 12th pass the midnights of the 13th through the fortieth day
    // after, one line each: 40.
    EXPECT_EQ(OfType(years.view->Chart(0), 10).size(), 40u);
}

// ---- Statistics.

TEST(GraphViewAnnotations, ScreenStatisticsSkipTheGapMarkerAndItsJumpWords)
{
    // 0x8000 marks a gap, and the two words after it (0 and 3) are jump words, not readings.
    // std::uint16_t(-10) is read back as the signed reading -10.
    const Readings words = {10, 20, 0x8000, 0, 3, 40, std::uint16_t(-10), 50};
    const struct
    {
        int i0, i1;
        int used;
        double sum, minimum, maximum;
        int above;
    } cases[] = {
        {0, 8, 5, 110.0, -10.0, 50.0, 2}, // 10, 20, 40, -10, 50 (jump words 0 and 3 skipped)
        {0, 2, 2, 30.0, 10.0, 20.0, 0},
        {5, 5, 0, 0.0, 0.0, 0.0, 0},      // no whole sample
        {6, 20, 2, 40.0, -10.0, 50.0, 1}, // cut to the words held
    };
    for (const auto& c : cases) {
        const CGraphView::ScreenFigures s = CGraphView::ScreenStatistics(words, c.i0, c.i1, 1, 25.0);
        EXPECT_EQ(s.used, c.used);
        EXPECT_DOUBLE_EQ(s.sum, c.sum);
        // With no reading used, minimum and maximum are not checked.
        if (c.used) {
            EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
            EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
        }
        EXPECT_EQ(s.above, c.above);
    }
    // With a divisor of 10, readings 100 and 250 become 10 and 25, summing to 35.
    EXPECT_DOUBLE_EQ(CGraphView::ScreenStatistics({100, 250}, 0, 2, 10, 0.0).sum, 35.0);
}

TEST(GraphViewAnnotations, StatisticsOfTheWholeSessionAndOfTheScreenWindow)
{
    // Family 1 logs averaged data.
    GraphViewFixture f(BuildGraphSession({Plan(200)}, 1));
    GraphOptions& o = f.view->State().options;
    o.showGasStatistics = 1;
    o.statisticsScope = 0; // "Use Screen Data Only"
    o.dayTransition = 1;
    f.view->State().gasAction.gasActionFlag = 1;
    f.view->State().gasAction.gasActionLevel = 30.0;
    Recreate(f);
    ASSERT_TRUE(f.doc->IsAveragedData());
    CChart* chart = f.view->Chart(0);
    const GraphTrace* t = f.view->DisplayedTraces()[0];
    const int p = f.doc->GetGasDecimalPlaces(t->gasIndex);
    const GasActionRecord& ga = f.view->State().gasAction;
    // The expected average is the whole-session reading sum over the gas's reading count.
    const double average = ga.readingSum / f.doc->GetGasReadingCount(t->gasIndex);
    EXPECT_EQ(chart->GetTableInt(3, TableShown), 1);
    EXPECT_EQ(chart->GetTableInt(3, TableColumns), 9);
    EXPECT_EQ(chart->GetTableCell(3, TableCellSymbol, 0, 0).toInt(), 39);
    const QString averageCell = chart->GetTableCell(3, TableCellText, 0, 1).toString();
    // The average is printed five wide at the gas's decimal places, as "%*.*f" gives it.
    EXPECT_TRUE(averageCell.startsWith(QStringLiteral("  Average ") + CFixed(average, p, 5)))
        << averageCell.toStdString();
    // The whole-session percentage is the fill's whole number, printed with one decimal.
    const QString action = chart->GetTableCell(3, TableCellText, 0, 6).toString();
    EXPECT_TRUE(action.startsWith(QStringLiteral("Gas Action ") +
                                  CFixed(double(ga.gasActionPercentage), 1, 5) + QStringLiteral("% Over ")))
        << action.toStdString();
    // Column 2 carries symbol 10, the same number as the day transition lines' annotation type
    // above.
    EXPECT_EQ(chart->GetTableCell(3, TableCellSymbol, 0, 2).toInt(), 10);
    EXPECT_EQ(chart->GetTableCell(3, TableCellText, 0, 7).toString(),
              QStringLiteral("  (Use Screen Data Only)"));
    // The average line (horizontal line 0).
    ASSERT_FALSE(chart->DrawnLines().empty());
    EXPECT_EQ(chart->DrawnLines()[0].slot, 0);
    EXPECT_DOUBLE_EQ(chart->DrawnLines()[0].y, average);
    EXPECT_EQ(chart->DrawnLines()[0].text, QStringLiteral("Average"));

    // Zoomed: the figures of the window's samples [i0, i1).
    GraphTrace* z = f.view->DisplayedTraces()[0];
    const GasPtr gas = f.doc->GetGas(z->gasIndex);
    // The window runs from reading 20 to reading 60 at the fixture's 30-second interval: 600 to
    // 1800 seconds after the start.
    OleDateTime a = gas->GetStartTime() + OleDateTimeSpan::fromSeconds(30.0 * 20);
    OleDateTime b = gas->GetStartTime() + OleDateTimeSpan::fromSeconds(30.0 * 60);
    z->zoomLevel = 1;
    z->SetCurrentZoom(a.value(), b.value(), 0.0, 100.0);
    f.view->ApplyZoom(false);
    const int i0 = gas->TimeToIndex(a), i1 = gas->TimeToIndex(b);
    // The expected figures come from ScreenStatistics over the same index range, with the gas's
    // display divisor and the gas action level of 30.
    const CGraphView::ScreenFigures s = CGraphView::ScreenStatistics(
        *gas->GetReadings(), i0, i1, unsigned(f.doc->GetGasDisplayDivisor(z->gasIndex)), 30.0);
    ASSERT_GT(s.used, 0);
    EXPECT_TRUE(chart->GetTableCell(3, TableCellText, 0, 4)
                    .toString()
                    .startsWith(QStringLiteral("Min ") + CFixed(s.minimum, p, 5)));
    // Zoomed, the average line moves to the window's mean, sum / used.
    EXPECT_DOUBLE_EQ(chart->DrawnLines()[0].y, s.sum / s.used);

    // A window holding no whole sample: no figures and no average line; the notes stay.
    z->SetCurrentZoom(a.value(), a.value() + 1.0 / 86400.0, 0.0, 100.0);
    f.view->ApplyZoom(false);
    EXPECT_TRUE(chart->GetTableCell(3, TableCellText, 0, 1).toString().isEmpty());
    EXPECT_TRUE(chart->GetTableCell(3, TableCellText, 0, 4).toString().isEmpty());
    EXPECT_FALSE(chart->GetTableCell(3, TableCellText, 0, 7).toString().isEmpty());
    for (const auto& line : chart->DrawnLines())
        EXPECT_NE(line.slot, 0);
}

TEST(GraphViewAnnotations, StatisticsVariantsUnaveragedJapaneseAndThe5300)
{
    const QString misc = QString::fromLatin1(graphkeys::kMisc);
    const QString language = QString::fromLatin1(graphkeys::kLanguageNumber);
    {
        // Not averaged (family 6, no unit-info flag): no figures, the transition cells remain.
        GraphViewFixture f({Plan(100)});
        f.view->State().options.showGasStatistics = 1;
        f.view->State().options.dayTransition = 1;
        Recreate(f);
        CChart* chart = f.view->Chart(0);
        ASSERT_FALSE(f.doc->IsAveragedData());
        EXPECT_TRUE(chart->GetTableCell(3, TableCellText, 0, 1).toString().isEmpty());
        EXPECT_EQ(chart->GetTableCell(3, TableCellText, 0, 3).toString(),
                  QStringLiteral("   Day Transition   "));
        EXPECT_TRUE(chart->DrawnLines().empty());
    }
    {
        // The language number is written before the fixture is built. It is deleted at the end of
        // the block so later tests see no entry.
        Profile::WriteInt(misc, language, 1);
        GraphViewFixture f(BuildGraphSession({Plan(100)}, 1));
        f.view->State().options.showGasStatistics = 1;
        f.view->State().gasAction.gasActionFlag = 1;
        Recreate(f);
        CChart* chart = f.view->Chart(0);
        // With language number 1, the table takes look 2 and the gas action cell uses the
        // GasActionJP texts.
        EXPECT_EQ(chart->GetTableInt(3, TableLook), 2);
        const QString cell = chart->GetTableCell(3, TableCellText, 0, 6).toString();
        EXPECT_TRUE(cell.contains(QStringLiteral("GasActionJP2"))) << cell.toStdString();
        EXPECT_TRUE(cell.endsWith(QStringLiteral("GasActionJP3")));
        Profile::DeleteEntry(misc, language);
    }
    {
        // The 5300 (family 4) shows at most the transition cells.
        GraphViewFixture f(BuildGraphSession({Plan(100)}, 4));
        f.view->State().options.showGasStatistics = 1;
        f.view->State().options.dayTransition = 1;
        Recreate(f);
        CChart* chart = f.view->Chart(0);
        // The transition symbol is still set while the average and scope-note cells stay empty.
        EXPECT_EQ(chart->GetTableCell(3, TableCellSymbol, 0, 2).toInt(), 10);
        EXPECT_TRUE(chart->GetTableCell(3, TableCellText, 0, 1).toString().isEmpty());
        EXPECT_TRUE(chart->GetTableCell(3, TableCellText, 0, 7).toString().isEmpty());
    }
}

// ---- Regions, step boxes, measurement marker, banners.

TEST(GraphViewAnnotations, ARegionIsABoxWithFourLinesAboveIt)
{
    LocaleScope locale;
    GraphViewFixture f({Plan(400)});
    const GasPtr gas = f.doc->GetGas(0);
    const double start = gas->GetStartTime().value();
    // Starts before the data: drawn from the data start; 90 minutes long from there.
    const double from = start - 0.01, to = start + 90.0 / 1440.0;
    f.view->Regions().push_back({QString(), from, to, 10.0, 40.0});
    f.view->RefreshAnnotations();
    CChart* chart = f.view->Chart(0);
    const auto boxes = OfType(chart, 46);
    ASSERT_EQ(boxes.size(), 1u);
    // The box is clipped to start at the data start, not at the region's own start.
    EXPECT_DOUBLE_EQ(boxes[0].x, start);
    EXPECT_EQ(boxes[0].colour, 0x646464);
    EXPECT_EQ(OfType(chart, 61).size(), 1u);
    std::vector<CChart::DrawnAnnotation> texts;
    for (const auto& a : OfType(chart, 0))
        if (a.text.startsWith(QStringLiteral("|l ")))
            texts.push_back(a);
    ASSERT_EQ(texts.size(), 4u);
    // The span is measured from the clipped start: 90 minutes, that is 5400 seconds.
    EXPECT_EQ(texts[0].text, QStringLiteral("|l Total Span = ") + CGraphView::FormatDuration(5400));
    EXPECT_TRUE(texts[1].text.startsWith(QStringLiteral("|l Region Finish = ")));
    EXPECT_EQ(texts[2].text, QStringLiteral("|l Region Start = ") +
                                 QLocale().toString(OleDateTime(start).toQDateTime(), QLocale::ShortFormat));
    EXPECT_EQ(texts[3].text, QStringLiteral("|l Region of Interest"));
    // Each text line sits higher than the one before, from the span at the bottom to the title at
    // the top.
    for (int k = 1; k < 4; ++k)
        EXPECT_GT(texts[std::size_t(k)].y, texts[std::size_t(k) - 1].y); // one line upward each
    // The visible window begins at the data start, which is where the box was clipped to.
    EXPECT_DOUBLE_EQ(f.view->VisibleWindow().first, start);
}

TEST(GraphViewAnnotations, StepBoxesComeFromTheLinearisationRecordRedOrGreen)
{
    GraphViewFixture f({Plan(400)});
    const double start = f.doc->GetGas(0)->GetStartTime().value();
    SSNLinearParamsBlock& l = f.view->State().linear;
    l.labelCount = 2;
    for (int i = 0; i < 2; ++i) {
        // Box i covers minutes 10 + 60i to 40 + 60i after the start, so the two boxes do not
        // overlap.
        l.windowStarts[std::size_t(i)] = start + (10 + 60 * i) / 1440.0;
        l.windowEnds[std::size_t(i)] = start + (40 + 60 * i) / 1440.0;
        l.lowLines[std::size_t(i)] = 10.0 + i;
        l.highLines[std::size_t(i)] = 30.0 + i;
        // Flag 0 marks a box that passed, and flag 1 one that failed.
        l.factorFlags[std::size_t(i)] = std::uint8_t(i);
    }
    f.view->RefreshAnnotations();
    CChart* chart = f.view->Chart(0);
    const auto frames = OfType(chart, 48);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].colour, 0x00FF00); // passed: green
    EXPECT_EQ(frames[1].colour, 0xFF0000); // failed: red
    const auto corners = OfType(chart, 46);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_DOUBLE_EQ(corners[1].x, l.windowStarts[1]);
    // Each box's corner annotation (type 46) sits at its start time and high line. Type 47 sits at
    // its low line.
    EXPECT_DOUBLE_EQ(corners[1].y, l.highLines[1]); // from (x-start, y-top)
    EXPECT_DOUBLE_EQ(OfType(chart, 47)[1].y, l.lowLines[1]);
    EXPECT_EQ(chart->GetInt(3242), 105);

    // A count past the record's ten boxes draws (and hit-tests) ten.
    l.labelCount = 12;
    f.view->RefreshAnnotations();
    // A label count of 12 is capped at the record's ten boxes. Asking for index 10 gives x1 of -1
    // rather than a box.
    EXPECT_EQ(f.view->StepBoxCount(), 10);
    EXPECT_EQ(OfType(chart, 48).size(), 10u);
    EXPECT_EQ(f.view->StepBoxAt(10).x1, -1.0); // past the count: no box
}

TEST(GraphViewAnnotations, TheMeasurementMarkerShowsBothValuesAndTheDirection)
{
    GraphViewFixture f({Plan(100)});
    CChart* chart = f.view->Chart(0);
    const GraphTrace* t = f.view->DisplayedTraces()[0];
    const int p = f.doc->GetGasDecimalPlaces(t->gasIndex);
    const double x = f.doc->GetGas(0)->GetStartTime().value() + 0.01;
    const QString tail = QStringLiteral(" -") + QString(12, QLatin1Char(' '));
    // The marker writes its five entries just past the current annotation count, at s + 1 to s +
    // 5.
    const int s = f.view->AnnotationCount();
    for (const bool down : {true, false}) {
        // down runs from the higher value 12.5 to the lower 3.4. The other pass runs the reverse
        // way.
        const double y1 = down ? 12.5 : 3.4, y2 = down ? 3.4 : 12.5;
        f.view->SetMeasurement(0, y1, y2, x);
        f.view->DrawMeasurementMarker();
        EXPECT_EQ(chart->GetIndexed(3246, s + 1).toInt(), 44);
        EXPECT_EQ(chart->GetIndexed(3246, s + 2).toInt(), 45);
        // Each value is printed at the gas's decimal places, followed by " -" and twelve spaces.
        EXPECT_EQ(chart->GetIndexed(3293, s + 3).toString(), CFixed(y1, p) + tail);
        EXPECT_EQ(chart->GetIndexed(3293, s + 4).toString(), CFixed(y2, p) + tail);
        // The direction is shown in the name entry: "|e " before the name going down, "|E" before
        // it and a space after it going up.
        EXPECT_EQ(chart->GetIndexed(3293, s + 5).toString(),
                  down ? QStringLiteral("|e ") + t->name
                       : QStringLiteral("|E") + t->name + QStringLiteral(" "));
        EXPECT_EQ(f.view->AnnotationCount(), s); // the count stays; the next refresh clears it
    }
    // The refresh clears the marker's entries, because the annotation count was never raised to
    // cover them.
    f.view->RefreshAnnotations();
    EXPECT_EQ(chart->GetIndexed(3246, s + 1).toInt(), 0);
    EXPECT_TRUE(chart->GetIndexed(3293, s + 5).toString().isEmpty());
}

TEST(GraphViewAnnotations, BannersShowAndHide)
{
    GraphViewFixture f({Plan(100)});
    CChart* chart = f.view->Chart(0);
    const QString prompt = QStringLiteral("Click on Data Point where you want Label Displayed");
    f.view->ShowMessageBanner(prompt, 0, 7, true);
    EXPECT_EQ(chart->GetTableInt(0, TableShown), 1);
    EXPECT_EQ(chart->GetTableInt(0, TablePlacement), 7);
    EXPECT_EQ(chart->GetTableCell(0, TableCellText, 0, 1).toString(), prompt);
    const QRect cell = chart->TableCellRect(0, 0, 1);
    ASSERT_FALSE(cell.isEmpty());
    // Placement 7 puts the banner's cell above the middle of the plot.
    EXPECT_LT(cell.top(), chart->PlotRect().center().y()); // at the top of the plot
    // Hiding ignores the text and placement passed in, and the cell no longer has a rectangle.
    f.view->ShowMessageBanner(QStringLiteral("ignored"), 0, 0, false);
    EXPECT_EQ(chart->GetTableInt(0, TableShown), 0);
    EXPECT_TRUE(chart->TableCellRect(0, 0, 1).isEmpty());
}
