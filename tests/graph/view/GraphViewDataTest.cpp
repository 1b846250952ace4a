// Chart data, trace statistics, axis ranges, names, hidden traces, the readout, the trace copy and
// the time-axis markers of a graph view on built sessions.
#include <gtest/gtest.h>

#include <cmath>

#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>

#include <qcustomplot.h>

#include "chart/ChartProps.h"
#include "chart/PlotTime.h"
#include "platform/ScriptedPrompt.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/platform/ScopedTimeZone.h"

using namespace chartprop;

namespace {

bool IsGap(double v)
{
    return std::isnan(v) || v == -3000.0;
}

void Rebuild(GraphViewFixture& f)
{
    f.view->DestroyCharts();
    f.view->RebuildGraphs();
    QCoreApplication::processEvents();
}

GasPlan Plan(int readings, int interval = 30, int gapAt = -1)
{
    GasPlan p;
    p.readings = readings;
    p.interval = interval;
    p.gapAt = gapAt;
    return p;
}

} // namespace

TEST(GraphViewData, PlainShortAndGappedTracesWithTheirExtremes)
{
    GraphViewFixture f({Plan(100, 30, 10), Plan(40)});
    CChart* chart = f.view->Chart(0);
    ASSERT_TRUE(chart);
    const GasPtr gas0 = f.doc->GetGas(0);
    const Readings& words = *gas0->GetReadings();
    const double start = f.doc->GetGasStartTime(0).value();
    const double step = 30.0 / 86400.0;

    // Gas 0: the marker and its two jump words are gaps at the marker's time; reading 13 follows
    // after the coded jump of 3 x 10 s, where the gas itself reads it.
    for (int k : {10, 11, 12}) {
        EXPECT_TRUE(IsGap(chart->GetCellDouble(CellY, 0, k))) << k;
        EXPECT_NEAR(chart->GetCellDouble(CellX, 0, k), start + 10 * step, 1e-9) << k;
    }
    const double x13 = chart->GetCellDouble(CellX, 0, 13);
    EXPECT_NEAR(x13, start + 10 * step + 30.0 / 86400.0, 1e-9);
    EXPECT_FLOAT_EQ(float(chart->GetCellDouble(CellY, 0, 13)), gas0->GetValueAtTime(OleDateTime(x13)));
    EXPECT_FLOAT_EQ(float(chart->GetCellDouble(CellY, 0, 50)),
                    gas0->GetValueAtTime(OleDateTime(chart->GetCellDouble(CellX, 0, 50))));

    // Extremes, sum: the jump words (0 and 3) never count.
    float lo = 1e9f, hi = -1e9f;
    double sum = 0.0;
    int loAt = 0, hiAt = 0;
    for (int k = 0; k < 100; ++k) {
        if (k >= 10 && k <= 12)
            continue;
        const float v = float(words[std::size_t(k)]);
        sum += v;
        if (v < lo) {
            lo = v;
            loAt = k;
        }
        if (v > hi) {
            hi = v;
            hiAt = k;
        }
    }
    const GraphTrace* t0 = f.view->DisplayedTraces()[0];
    EXPECT_FLOAT_EQ(t0->minimum, lo);
    EXPECT_FLOAT_EQ(t0->maximum, hi);
    EXPECT_NEAR(t0->minimumTime.value(), chart->GetCellDouble(CellX, 0, loAt), 1e-9);
    EXPECT_NEAR(t0->maximumTime.value(), chart->GetCellDouble(CellX, 0, hiAt), 1e-9);
    EXPECT_DOUBLE_EQ(f.view->State().gasAction.readingSum, sum);

    // Gas 1 (40 readings): gap points up to the longest count and one closing gap.
    EXPECT_FALSE(IsGap(chart->GetCellDouble(CellY, 1, 39)));
    for (int k : {40, 70, 99, 100})
        EXPECT_TRUE(IsGap(chart->GetCellDouble(CellY, 1, k))) << k;
    EXPECT_TRUE(IsGap(chart->GetCellDouble(CellY, 0, 100)));
    EXPECT_NEAR(chart->GetCellDouble(CellX, 1, 100) - chart->GetCellDouble(CellX, 1, 99), step, 1e-9);
}

// A changed session reads its words in the changed form, where the marker is a large negative word:
// it is still a gap, its jump words no readings, and the readings after it keep their times.
TEST(GraphViewData, AChangedSessionsGapIsNoReading)
{
    SessionPtr session = BuildGraphSession({Plan(100, 30, 10)});
    session->MarkModified();
    GraphViewFixture f(session);
    CChart* chart = f.view->Chart(0);
    ASSERT_TRUE(chart);
    const double start = f.doc->GetGasStartTime(0).value();
    const double step = 30.0 / 86400.0;
    for (int k : {10, 11, 12})
        EXPECT_TRUE(IsGap(chart->GetCellDouble(CellY, 0, k))) << k;
    EXPECT_NEAR(chart->GetCellDouble(CellX, 0, 13), start + 10 * step + 30.0 / 86400.0, 1e-9);
    EXPECT_GE(f.view->DisplayedTraces()[0]->minimum, 0.0f); // no -3276.8 from the marker
}

TEST(GraphViewData, NegativeSuppressDecayAndGasAction)
{
    // Family 1 (Type A): readings are tenths; the session counts as averaged data.
    SessionPtr session = BuildGraphSession({Plan(10)}, 1);
    Readings words = {50, 101, 100, 0xFFFC, 120, 80, 101, 99, 100, 200};
    session->GetGas(0)->SetReadings(words);
    GraphViewFixture f(session);
    GraphState& st = f.view->State();
    const auto fill = [&] {
        Rebuild(f);
        std::vector<double> y;
        for (int k = 0; k < 10; ++k)
            y.push_back(f.view->Chart(0)->GetCellDouble(CellY, 0, k));
        return y;
    };

    st.options.negativeSuppress = 0;
    EXPECT_NEAR(fill()[3], -0.4, 1e-6);
    EXPECT_FLOAT_EQ(f.view->DisplayedTraces()[0]->minimum, -0.4f);
    st.options.negativeSuppress = 1;
    EXPECT_EQ(fill()[3], 0.0);
    EXPECT_FLOAT_EQ(f.view->DisplayedTraces()[0]->minimum, 0.0f);

    // Gas action at 10.0: 10.0 is not counted, 10.1 is (10.1, 12.0, 10.1, 20.0): 4 of 10.
    st.gasAction.gasActionFlag = 1;
    st.gasAction.gasActionLevel = 10.0;
    fill();
    EXPECT_EQ(st.gasAction.gasActionCount, 4);
    EXPECT_EQ(st.gasAction.gasActionPercentage, 40);
    st.gasAction.gasActionFlag = 0;
    fill();
    EXPECT_EQ(st.gasAction.gasActionCount, 0);
    EXPECT_EQ(st.gasAction.gasActionPercentage, 0);

    // Decay 100 -> 80: the last reading x 1.25, the first unchanged; a negative one left alone.
    st.options.negativeSuppress = 0;
    st.gasAction.sensorDecayFlag = 1;
    st.gasAction.decayStartLevel = 100.0;
    st.gasAction.decayEndLevel = 80.0;
    const std::vector<double> y = fill();
    EXPECT_NEAR(y[0], 5.0, 1e-6);
    EXPECT_NEAR(y[9], 25.0, 1e-5);
    EXPECT_NEAR(y[3], -0.4, 1e-6);
    // A start level of 0 (the default) leaves the readings as they are.
    st.gasAction.decayStartLevel = 0.0;
    EXPECT_NEAR(fill()[9], 20.0, 1e-6);
}

TEST(GraphViewData, AxisRangesOfEveryRangeType)
{
    GraphViewFixture f({Plan(50), Plan(50)});
    GraphTrace* t0 = f.view->DisplayedTraces()[0];
    GraphTrace* t1 = f.view->DisplayedTraces()[1];
    t1->userRangeType = 0; // the profile's default is the gas range
    struct Case
    {
        int type;
        double userMin, userMax;
        double lo, hi;
    };
    const double full = f.doc->GetGasRangeMax(t0->gasIndex);
    const Case cases[] = {
        {1, 0, 0, -1e-7 * full, full},
        {2, 10.0, 110.0, 10.0 - 1e-7 * 100.0, 110.0},
    };
    for (const Case& c : cases) {
        t0->userRangeType = std::uint8_t(c.type);
        t0->userMinimum = c.userMin;
        t0->userMaximum = c.userMax;
        Rebuild(f);
        const GraphTrace::ZoomEntry z = f.view->DisplayedTraces()[0]->GetFullZoom();
        EXPECT_NEAR(z.yMin, c.lo, 1e-9) << c.type;
        EXPECT_NEAR(z.yMax, c.hi, 1e-9) << c.type;
    }
    // Automatic: from the fill's extremes.
    t0->userRangeType = 0;
    Rebuild(f);
    const auto [lo, hi] = CGraphView::AutomaticRange(t0->minimum, t0->maximum, false, 0);
    EXPECT_NEAR(t0->GetFullZoom().yMin, lo, 1e-9);
    EXPECT_NEAR(t0->GetFullZoom().yMax, hi, 1e-9);
    // Trace 1 keeps its own axis and range.
    const auto [lo1, hi1] = CGraphView::AutomaticRange(t1->minimum, t1->maximum, false, 0);
    EXPECT_NEAR(t1->GetFullZoom().yMax, hi1, 1e-9);
    EXPECT_NEAR(t1->GetFullZoom().yMin, lo1, 1e-9);
}

TEST(GraphViewData, GroupedAxisSpansTheTracesItDraws)
{
    // Seven traces group by range: all seven share one axis, whose automatic range spans them all.
    std::vector<GasPlan> gases(7, Plan(60));
    GraphViewFixture f(gases);
    for (const auto& t : f.view->State().traces)
        t->userRangeType = 0;
    Rebuild(f);
    ASSERT_EQ(f.view->Axes().size(), 1u);
    float lo = 1e9f, hi = -1e9f;
    for (const GraphTrace* t : f.view->DisplayedTraces()) {
        lo = std::min(lo, t->minimum);
        hi = std::max(hi, t->maximum);
    }
    const auto [elo, ehi] = CGraphView::AutomaticRange(lo, hi, false, 0);
    EXPECT_NEAR(f.view->DisplayedTraces()[0]->GetFullZoom().yMin, elo, 1e-9);
    EXPECT_NEAR(f.view->DisplayedTraces()[0]->GetFullZoom().yMax, ehi, 1e-9);
}

TEST(GraphViewData, UniqueNamesAndSuffixesOnceAcrossRebuilds)
{
    GasPlan a = Plan(20), b = Plan(20), c = Plan(20);
    a.sensorCode = b.sensorCode = c.sensorCode = 3;
    a.name = b.name = c.name = QStringLiteral("CO");
    GraphViewFixture f({a, b, c});
    const QString name = f.doc->GetGasShortName(0);
    ASSERT_EQ(name, f.doc->GetGasShortName(1));
    // This session mixes gases: the overlay's axis grouping then adds the range "(0 - 100)".
    const auto base = [&](int i) {
        return f.view->DisplayedTraces()[std::size_t(i)]->name.section('(', 0, 0);
    };
    EXPECT_EQ(base(0), name);
    EXPECT_EQ(base(1), name + "#2");
    EXPECT_EQ(base(2), name + "#3");

    GasPlan stel = Plan(20), twa = Plan(20);
    stel.dataType = 4;
    twa.dataType = 5;
    GraphViewFixture g({Plan(20), stel, twa});
    g.view->SetLayout(true);
    g.view->SetViewMode(4); // Stel/Twa: the instantaneous, STEL and TWA traces
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        ASSERT_EQ(g.view->DisplayedTraces().size(), 3u);
        EXPECT_EQ(g.view->DisplayedTraces()[0]->name, g.doc->GetGasShortName(0));
        EXPECT_EQ(g.view->DisplayedTraces()[1]->name, g.doc->GetGasShortName(1) + " - STEL");
        EXPECT_EQ(g.view->DisplayedTraces()[2]->name, g.doc->GetGasShortName(2) + " - TWA");
        Rebuild(g);
    }
}

TEST(GraphViewData, HiddenTracesAndTheirTable)
{
    GraphViewFixture f({Plan(30), Plan(30)});
    CChart* chart = f.view->Chart(0);
    EXPECT_EQ(chart->GetTableInt(1, TableShown), 0);
    EXPECT_TRUE(chart->VisibleSubsets() == (std::vector<int>{0, 1}));

    f.view->SetTraceHidden(0, true);
    f.view->SetTraceHidden(1, true); // the last visible trace stays
    EXPECT_EQ(f.view->DisplayedTraces()[0]->hidden, 1);
    EXPECT_EQ(f.view->DisplayedTraces()[1]->hidden, 0);
    f.view->ShowHiddenTraces();
    EXPECT_EQ(chart->GetTableInt(1, TableShown), 1);
    EXPECT_EQ(chart->GetTableCell(1, TableCellText, 0, 0).toString(),
              "[" + f.view->DisplayedTraces()[0]->name + "]");
    EXPECT_TRUE(chart->VisibleSubsets() == std::vector<int>{1});
    EXPECT_EQ(f.view->FirstVisible(), 1);
    EXPECT_FALSE(chart->SubsetGraph(0)->visible());

    // The table cell is a hot spot of kind 24 naming the subset.
    const QRect cell = chart->TableCellRect(1, 0, 0);
    ASSERT_FALSE(cell.isEmpty());
    const CChart::HotSpot hot = chart->HitTest(cell.center());
    EXPECT_EQ(hot.kind, charthot::HiddenTraceEntry);
    EXPECT_EQ(hot.data0, 0);

    f.view->SetTraceHidden(0, false);
    f.view->ShowHiddenTraces();
    EXPECT_EQ(chart->GetTableInt(1, TableShown), 0);
    EXPECT_TRUE(chart->TableCellRect(1, 0, 0).isEmpty());
}

TEST(GraphViewData, ReadoutTellsTheTimeOfAReadingLoggedInTheHourADaylightSavingChangeSkips)
{
    // The unit's clock does not follow the computer's daylight saving: its readings in the hour the
    // computer's zone skips are read out at their logged time like any other.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const SkippedWallClock& c : kSkippedWallClocks) {
        const ScopedTimeZone zone(c.zone);
        SCOPED_TRACE(c.zone);
        const QDate day(c.year, c.month, c.day);
        const QTime time(c.hour, c.minute);
        ASSERT_FALSE(QDateTime(day, time, Qt::LocalTime).isValid()) << "not a skipped time here";
        const OleDateTime skipped(c.year, c.month, c.day, c.hour, c.minute, 0);
        GasPlan plan = Plan(180, 60);
        GraphViewFixture f(BuildGraphSession({plan}, 6, 140, skipped - OleDateTimeSpan::fromSeconds(3600)));
        CChart* chart = f.view->Chart(0);
        double px = 0, py = 0, vx = skipped.value(), vy = 10;
        chart->ConvertCoords(0, px, py, vx, vy, 1);
        f.host.status.clear();
        f.view->ShowDataReadout(int(std::lround(px)), int(std::lround(py)));
        ASSERT_EQ(f.host.status.size(), 1);
        const QString text = f.host.status.front();
        // Status pane 2; the snapped sample is the one at the skipped time (a minute apart, the pixel
        // moves it less).
        const QString expected = QStringLiteral("2:") +
                                 QLocale().toString(QDateTime(day, time, Qt::UTC), QLocale::ShortFormat) +
                                 QStringLiteral(" ");
        EXPECT_TRUE(text.startsWith(expected)) << text.toStdString() << " / " << expected.toStdString();
        EXPECT_EQ(text.count("--"), 0) << text.toStdString();
    }
}

TEST(GraphViewData, ReadoutOfTracesWithDifferentIntervalsAndPastTheirEnds)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // 10 s, 1 s and 5 s traces all showing values: the time is the 1 s trace's.
    GraphViewFixture f({Plan(100, 10), Plan(2000, 1), Plan(200, 5)});
    CChart* chart = f.view->Chart(0);
    const double start = f.doc->GetGasStartTime(0).value();
    double px = 0, py = 0, vx = start + 333.4 / 86400.0, vy = 10;
    chart->ConvertCoords(0, px, py, vx, vy, 1);
    f.host.status.clear();
    f.view->ShowDataReadout(int(std::lround(px)), int(std::lround(py)));
    ASSERT_EQ(f.host.status.size(), 1);
    const QString text = f.host.status.front();
    EXPECT_TRUE(text.startsWith("2:")) << text.toStdString();
    // Pixel rounding moves the time by under a second per pixel; the 1 s trace snaps to a whole second.
    double back = 0;
    double rx = std::lround(px), ry = std::lround(py);
    chart->ConvertCoords(0, rx, ry, back, vy, 0);
    OleDateTime snapped(back), snapped5(back);
    const int index = f.doc->GetGas(1)->TimeToIndex(snapped);
    EXPECT_EQ(f.view->HoveredSample(), f.doc->GetGas(2)->TimeToIndex(snapped5)); // the last trace's
    EXPECT_TRUE(text.contains(QLocale().toString(snapped.toQDateTime(), QLocale::ShortFormat)))
        << text.toStdString();
    EXPECT_EQ(text.count("--"), 0);
    // Every value is what the gas reads at that time.
    const QString v1 =
        CGraphView::FormatReading(f.doc->GetGas(1)->GetReadingAt(index, 6), 0, '.', '.', false);
    EXPECT_TRUE(text.contains(f.view->DisplayedTraces()[1]->shortName + ": " + v1.rightJustified(5, ' ')))
        << text.toStdString();

    // Past the end of the 10 s trace (1000 s) and inside the 1 s one: "--" for the first.
    vx = start + 1100.0 / 86400.0;
    chart->ConvertCoords(0, px, py, vx, vy, 1);
    f.view->ShowDataReadout(int(std::lround(px)), int(std::lround(py)));
    const QString past = f.host.status.back();
    EXPECT_TRUE(past.contains(f.view->DisplayedTraces()[0]->shortName + ": --")) << past.toStdString();
    EXPECT_EQ(past.count("--"), 2) << past.toStdString(); // the 5 s trace ended at 1000 s as well
    QLocale::setDefault(QLocale::c());
}

TEST(GraphViewData, CopyIsCutToTheGasAndEndsAtItsLastReading)
{
    GraphViewFixture f({Plan(100)});
    GraphTrace* t = f.view->DisplayedTraces()[0];
    const double start = f.doc->GetGasStartTime(0).value();
    const double end = f.doc->GetGasEndTime(0).value();
    const double step = 30.0 / 86400.0;
    // Zoomed beyond the data on both sides: cut to the gas, which become the scroll limits.
    t->zoomLevel = 1;
    t->SetCurrentZoom(start - 1.0, end + 1.0, 0, 100);
    f.view->CopyVisibleTrace(0);
    ASSERT_TRUE(f.host.copied);
    EXPECT_EQ(f.view->ScrollLimits(), std::make_pair(start, end));
    EXPECT_EQ(f.host.copied->GetReadingCount(), 100);
    // A window of readings 20..40 copies 21 readings and ends at reading 40's time.
    t->SetCurrentZoom(start + 20 * step, start + 40 * step, 0, 100);
    f.view->CopyVisibleTrace(0);
    ASSERT_EQ(f.host.copied->GetReadingCount(), 21);
    EXPECT_EQ((*f.host.copied->GetReadings())[0], (*f.doc->GetGas(0)->GetReadings())[20]);
    EXPECT_EQ(f.host.copied->GetReadings()->back(), (*f.doc->GetGas(0)->GetReadings())[40]);
    EXPECT_NEAR(f.host.copied->GetStartTime().value(), start + 20 * step, 1e-9);
    EXPECT_NEAR(f.host.copied->GetEndTime().value(), start + 40 * step, 1e-9);
}

TEST(GraphViewData, TimeAxisMarkersActualAndRelative)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    GraphViewFixture f({Plan(120, 30)}); // one hour from 08:00
    CChart* chart = f.view->Chart(0);
    const auto markers = chart->DrawnMarkers();
    ASSERT_GE(markers.size(), 5u);
    EXPECT_EQ(markers.front().second, QStringLiteral("08:00:00"));
    EXPECT_EQ(f.view->MarkerCount(0), int(markers.size()));
    EXPECT_EQ(chart->GetText(XAxisTitle), QStringLiteral("      "));

    // Relative time: ten markers from (+0H 0M 0S) at the gas start; date alignment prefix |B.
    f.view->State().options.timeAxisMode = 1;
    f.view->State().options.dateAlignment = 1;
    f.view->SetTimeAxisLabels();
    const auto relative = chart->DrawnMarkers();
    ASSERT_EQ(relative.size(), 10u);
    EXPECT_EQ(relative.front().second, QStringLiteral("(+0H 0M 0S)"));
    EXPECT_NEAR(relative.front().first, f.doc->GetGasStartTime(0).value(), 1e-9);
    EXPECT_EQ(chart->GetIndexed(MarkerLabel, 0).toString(), QStringLiteral("|B(+0H 0M 0S)"));
    // With the vertical grid lines the count doubles, and the next labelling clears them all.
    f.view->State().options.timeAxisMode = 0;
    f.view->State().options.verticalGrid = 1;
    f.view->SetTimeAxisLabels();
    EXPECT_EQ(f.view->MarkerCount(0), 2 * int(chart->DrawnMarkers().size()));
    QLocale::setDefault(QLocale::c());
}

TEST(GraphViewData, TimeAxisLabelsOfLongWindowsNeverRunIntoEachOther)
{
    // What the user reads under the axis: each label centred on its marker in the axis font, with
    // room to spare between two neighbours.
    struct Case
    {
        const char* what;
        int days;
        int width;
        QLocale locale;
    };
    const Case cases[] = {
        {"two months", 61, 1400, QLocale::c()},
        {"76 days", 76, 1400, QLocale::c()},
        {"a year and a half", 550, 1400, QLocale::c()},
        {"76 days in British dates", 76, 1400, QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"34 days in a narrow window", 34, 700, QLocale::c()},
        {"three days in a narrow window", 3, 500, QLocale::c()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLocale::setDefault(c.locale);
        GasPlan g;
        g.interval = 3600;
        g.readings = c.days * 24 + 1;
        GraphViewFixture f({g}, QSize(c.width, 700));
        CChart* chart = f.view->Chart(0);
        const auto markers = chart->DrawnMarkers();
        ASSERT_GE(markers.size(), 2u);
        QCPAxis* axis = chart->Plot()->xAxis;
        const QFontMetrics metrics(axis->tickLabelFont());
        for (std::size_t i = 0; i + 1 < markers.size(); ++i) {
            const double x0 = axis->coordToPixel(plottime::ToPlotX(markers[i].first));
            const double x1 = axis->coordToPixel(plottime::ToPlotX(markers[i + 1].first));
            const double right = x0 + metrics.horizontalAdvance(markers[i].second) / 2.0;
            const double left = x1 - metrics.horizontalAdvance(markers[i + 1].second) / 2.0;
            EXPECT_LT(right, left) << markers[i].second.toStdString() << " | "
                                   << markers[i + 1].second.toStdString();
        }
    }
    QLocale::setDefault(QLocale::c());
}

TEST(GraphViewData, RelativeLabelsBeforeTheEpochWarn)
{
    ScriptedPrompt prompt;
    GraphViewFixture f({Plan(20)});
    GraphTrace* t = f.view->DisplayedTraces()[0];
    f.view->State().options.timeAxisMode = 1;
    t->zoomLevel = 1;
    t->SetCurrentZoom(-2.0, -1.0, 0, 10);
    f.view->SetTimeAxisLabels();
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("error1"));
    EXPECT_EQ(prompt.calls()[1].text, QStringLiteral("error2"));
}

TEST(GraphViewData, StepBoxHitsArePointsStrictlyInsideAndPointTimesAddTheOffset)
{
    GraphViewFixture f({Plan(200)});
    CChart* chart = f.view->Chart(0);
    const double start = f.doc->GetGasStartTime(0).value();
    const double step = 30.0 / 86400.0;
    // Box 1 of the linearisation record: the same box that the chart draws.
    SSNLinearParamsBlock& linear = f.view->State().linear;
    linear.labelCount = 2;
    linear.windowStarts[1] = start + 20 * step;
    linear.windowEnds[1] = start + 60 * step;
    linear.highLines[1] = 80.0; // the top edge: the chart's rows grow downwards
    linear.lowLines[1] = 20.0;
    const CGraphView::StepBox box = f.view->StepBoxAt(1);
    EXPECT_EQ(box.x1, linear.windowStarts[1]);
    EXPECT_EQ(box.y2, 20.0);
    double ax = 0, ay = 0, bx = 0, by = 0, x1 = box.x1, y1 = box.y1, x2 = box.x2, y2 = box.y2;
    chart->ConvertCoords(0, ax, ay, x1, y1, 1);
    chart->ConvertCoords(0, bx, by, x2, y2, 1);
    const auto at = [&](double px, double py) {
        QMouseEvent move(QEvent::MouseMove, QPointF(px, py), chart->Plot()->mapToGlobal(QPointF(px, py)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart->Plot(), &move);
        return f.view->HitTestRegion(chart);
    };
    EXPECT_TRUE(at(std::ceil((ax + bx) / 2), std::ceil((ay + by) / 2)));
    EXPECT_EQ(f.view->HitStep(), 1);
    EXPECT_FALSE(
        at(std::ceil(ax) == ax ? ax : std::floor(ax), std::ceil((ay + by) / 2))); // on or left of the edge
    EXPECT_FALSE(at(std::ceil((ax + bx) / 2), std::floor(ay) - 1));               // above the box
    EXPECT_EQ(f.view->HitStep(), 1);                                              // unchanged by a miss

    // The time of a point: its cell plus the trace's start offset (actual time) or time offset.
    GraphTrace* t = f.view->DisplayedTraces()[0];
    t->startOffset = 0.25;
    t->timeOffset = 0.5;
    EXPECT_DOUBLE_EQ(f.view->GetPointTime(0, 0, 7), chart->GetCellDouble(CellX, 0, 7) + 0.25);
    f.view->State().options.timeAxisMode = 2;
    EXPECT_DOUBLE_EQ(f.view->GetPointTime(0, 0, 7), chart->GetCellDouble(CellX, 0, 7) + 0.5);
}
