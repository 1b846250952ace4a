// The cursor readout prompt: time spans, readings rounded down at the gas's places in the C locale,
// a repeated reading shown empty, the view answering the chart's prompt notification, and the text
// drawn beside the cursor line when the pointer moves over a chart.
#include <gtest/gtest.h>

#include <clocale>

#include <QTest>

#include <qcustomplot.h>

#include "chart/ChartProps.h"
#include "graph/CursorPrompt.h"
#include "graph/GraphProcessState.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace cursorprompt;

TEST(CursorPrompt, SpansShowTheirDayPartFromOneDayUp)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {90061.0, "(+1D 1H 1M 1S)"},                              // one day, one hour, one minute, one second
        {3599.0, "(+0H 59M 59S)"},                                // 59 minutes 59 seconds: no day part
        {86400.0, "(+1D 0H 0M 0S)"}, {86399.9, "(+23H 59M 59S)"}, // truncated to whole seconds
        {0.0, "(+0H 0M 0S)"},        {10.0 * 86400 + 5, "(+10D 0H 0M 5S)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpanText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(CursorPrompt, ReadingsAreRoundedDownAndExactReadingsStayAsTheyAre)
{
    const struct
    {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {2.37, 1, "2.3"},           // truncated, not rounded to 2.4
        {2.0, 1, "2.0"},            // an exact reading is not lowered a step
        {double(20.9f), 1, "20.9"}, // nor one that arrives in single precision
        {double(0.35f), 2, "0.35"},
        {0.0, 2, "0.00"},
        {-2.37, 1, "-2.4"}, // below zero: rounded down too
        {-0.01, 1, "-0.1"},
        {99.99, 0, "99"},
        {1234.5678, 3, "1234.567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadingText(c.value, c.decimals), QString::fromLatin1(c.text))
            << c.value << " " << c.decimals;
}

TEST(CursorPrompt, ReadingsUseAPointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!previous)
        previous = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(ReadingText(2.37, 1), QStringLiteral("2.3"));
    std::setlocale(LC_NUMERIC, "C");
}

TEST(CursorPrompt, TheSameTextTwiceInARowShowsTheSecondEmpty)
{
    QString previous;
    EXPECT_EQ(RepeatFiltered(QStringLiteral("2.3"), previous), QStringLiteral("2.3"));
    EXPECT_EQ(RepeatFiltered(QStringLiteral("2.3"), previous), QString());
    EXPECT_EQ(RepeatFiltered(QStringLiteral("2.4"), previous), QStringLiteral("2.4"));
    EXPECT_EQ(RepeatFiltered(QStringLiteral("2.3"), previous), QStringLiteral("2.3"));
}

TEST(CursorPrompt, TheViewAnswersTheChartsPromptRecord)
{
    GasPlan plan;
    GraphViewFixture f({plan, plan});
    CChart* chart = f.view->Chart(0);
    ASSERT_TRUE(chart);
    const int decimals = f.doc->GetGasDecimalPlaces(f.view->DisplayedTraces()[1]->gasIndex);
    GraphProcessState::Get().lastPromptText.clear();

    CChart::CursorPrompt& record = chart->PromptRecord();
    record = {cursorprompt::kReading, 1, 2.37, QString()};
    emit chart->notify(chartnotify::CursorPrompt);
    EXPECT_EQ(record.text, ReadingText(2.37, decimals));
    EXPECT_FALSE(record.text.isEmpty());
    // The same reading again (in any view of the process): empty.
    record = {cursorprompt::kReadingRight, 0, 2.37, QString()};
    emit chart->notify(chartnotify::CursorPrompt);
    EXPECT_EQ(record.text, QString());

    // A time prompt leaves the remembered reading alone.
    record = {cursorprompt::kTime, 0, 3661.0, QString()};
    emit chart->notify(chartnotify::CursorPrompt);
    EXPECT_EQ(record.text, QStringLiteral("(+1H 1M 1S)"));
    record = {cursorprompt::kReading, 0, 2.37, QString()};
    emit chart->notify(chartnotify::CursorPrompt);
    EXPECT_EQ(record.text, QString());

    // Other kinds are left as they came.
    record = {7, 0, 2.37, QStringLiteral("as given")};
    emit chart->notify(chartnotify::CursorPrompt);
    EXPECT_EQ(record.text, QStringLiteral("as given"));
}

TEST(CursorPrompt, MovingThePointerDrawsTheViewsTextBesideTheCursorLine)
{
    GasPlan plan;
    plan.readings = 100;
    GraphViewFixture f({plan});
    f.view->State().options.cursorLines = 1;
    f.view->State().options.snapCursor = 1;
    f.view->RebuildGraphs();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    CChart* chart = f.view->Chart(0);
    ASSERT_TRUE(chart);
    ASSERT_EQ(f.view->CursorMode(), 4); // snapped to the nearest reading
    const int decimals = f.doc->GetGasDecimalPlaces(f.view->DisplayedTraces()[0]->gasIndex);
    GraphProcessState::Get().lastPromptText.clear();

    const QRect plot = chart->PlotRect();
    QTest::mouseMove(chart->Plot(), plot.center());
    const CChart::CursorPrompt& record = chart->PromptRecord();
    EXPECT_EQ(record.kind, kReading);
    EXPECT_EQ(chart->CursorPromptText(), ReadingText(record.value, decimals));
    const QRect box = chart->CursorPromptRect();
    EXPECT_TRUE(plot.contains(box));
    EXPECT_TRUE(box.left() > chart->CursorLineX() || box.right() < chart->CursorLineX());
    const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        chart->grab().save(dir + QStringLiteral("/graph-cursor-prompt.png"));

    // Snap off: a free line whose prompt is the time after the start.
    f.view->State().options.snapCursor = 0;
    f.view->RebuildGraphs();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    chart = f.view->Chart(0);
    ASSERT_EQ(f.view->CursorMode(), 5);
    QTest::mouseMove(chart->Plot(), chart->PlotRect().center() + QPoint(3, 0));
    EXPECT_EQ(chart->PromptRecord().kind, kTime);
    EXPECT_EQ(chart->CursorPromptText(), SpanText(chart->PromptRecord().value));
    EXPECT_TRUE(chart->CursorPromptText().startsWith(QStringLiteral("(+")));
}

namespace {

// The readout pane's last text ("2:..." in the host's status record), empty when none was written.
QString LastReadout(GraphViewFixture& f)
{
    const QStringList readouts = f.host.status.filter(QStringLiteral("2:"));
    return readouts.isEmpty() ? QString() : readouts.back();
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A zoom box over the first `fraction` of the chart's current time window.
void ZoomToFirstPart(GraphViewFixture& f, CChart* chart, double fraction)
{
    const double lo = chart->GetDouble(chartprop::XMin), hi = chart->GetDouble(chartprop::XMax);
    chart->SetDouble(chartprop::ZoomBoxXMin, lo);
    chart->SetDouble(chartprop::ZoomBoxXMax, lo + fraction * (hi - lo));
    chart->SetDouble(chartprop::ZoomBoxYMin, chart->GetDouble(chartprop::YMin));
    chart->SetDouble(chartprop::ZoomBoxYMax, chart->GetDouble(chartprop::YMax));
    f.view->OnChartNotify(chart, chartnotify::ZoomBoxDone);
    Settle();
}

} // namespace

// A zoom changes the time under a pointer that has not moved: the readout, the cursor line and its
// prompt must follow the new axis at once, as a move of the pointer to the same spot would show them,
// not keep the time and reading of the old axis until the pointer moves again.
TEST(CursorPrompt, AZoomUnderAStillPointerShowsTheNewTimeAtOnce)
{
    const struct
    {
        int snap; // 0: a free line with a time prompt; 1: snapped to a reading
        int mode;
    } cases[] = {{0, 5}, {1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snap);
        GasPlan plan;
        plan.readings = 400;
        GraphViewFixture f({plan});
        f.view->State().options.cursorLines = 1;
        f.view->State().options.snapCursor = c.snap;
        f.view->RebuildGraphs();
        Settle();
        CChart* chart = f.view->Chart(0);
        ASSERT_TRUE(chart);
        ASSERT_EQ(f.view->CursorMode(), c.mode);
        GraphProcessState::Get().lastPromptText.clear();

        const QRect plot = chart->PlotRect();
        const QPoint at(plot.left() + plot.width() * 3 / 4, plot.center().y());
        QTest::mouseMove(chart->Plot(), at - QPoint(5, 0));
        QTest::mouseMove(chart->Plot(), at);
        const QString before = LastReadout(f);
        ASSERT_FALSE(before.isEmpty());
        const QString promptBefore = chart->CursorPromptText();

        ZoomToFirstPart(f, chart, 0.5);
        const QString afterZoom = LastReadout(f);
        const QString promptAfterZoom = chart->CursorPromptText();
        const int lineAfterZoom = chart->CursorLineX();
        EXPECT_NE(afterZoom.toStdString(),
                  before.toStdString()); // the time under the pointer is not what it was
        if (!qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR").isEmpty())
            chart->grab().save(qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR") +
                               QStringLiteral("/graph-cursor-after-zoom-%1.png").arg(c.snap));

        // What the same spot shows when the pointer moves onto it afresh.
        QTest::mouseMove(chart->Plot(), at + QPoint(1, 0));
        QTest::mouseMove(chart->Plot(), at);
        EXPECT_EQ(afterZoom.toStdString(), LastReadout(f).toStdString());
        EXPECT_EQ(promptAfterZoom.toStdString(), chart->CursorPromptText().toStdString());
        EXPECT_EQ(lineAfterZoom, chart->CursorLineX());
        if (c.snap == 0) {
            EXPECT_NE(promptAfterZoom.toStdString(), promptBefore.toStdString());
        }
    }
}

// A pointer that has left the chart (to press Undo Zoom, say) brings no cursor line or readout back.
TEST(CursorPrompt, AZoomAfterThePointerLeftShowsNoCursor)
{
    GasPlan plan;
    plan.readings = 400;
    GraphViewFixture f({plan});
    f.view->State().options.cursorLines = 1;
    f.view->RebuildGraphs();
    Settle();
    CChart* chart = f.view->Chart(0);
    ASSERT_TRUE(chart);
    QTest::mouseMove(chart->Plot(), chart->PlotRect().center());
    ASSERT_FALSE(chart->CursorPromptText().isEmpty());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chart->Plot(), &leave);
    ASSERT_EQ(chart->CursorLineX(), -1);
    f.host.status.clear();

    ZoomToFirstPart(f, chart, 0.5);
    EXPECT_EQ(chart->CursorLineX(), -1);
    EXPECT_TRUE(chart->CursorPromptText().isEmpty());
    EXPECT_TRUE(LastReadout(f).isEmpty());
}
