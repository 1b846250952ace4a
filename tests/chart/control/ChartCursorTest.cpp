// The chart's cursor line and the value prompt beside it: where a snapped cursor goes, what the
// prompt record asks the owner, and where the owner's text is drawn, through real mouse events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <QTest>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "chart/CursorSnap.h"

using namespace chartprop;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CursorSnap, NearestCellSkipsGapsAndPrefersTheEarlierOnTies)
{
    const double xs[] = {0, 10, 20, 30, 40};
    const double ys[] = {1, 2, kNaN, 4, 5};
    const struct
    {
        double x;
        std::ptrdiff_t cell;
    } cases[] = {
        {-50, 0}, {4, 0},  {5, 0},  {6, 1},  {19, 1},  {14, 1}, // 20 is a gap: 10 is as near as 30 at 20
        {20, 1},  {21, 3}, {35, 3}, {39, 4}, {400, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cursorsnap::NearestCell(xs, ys, 5, c.x), c.cell) << c.x;
    EXPECT_EQ(cursorsnap::NearestCell(xs, ys, 0, 3.0), -1);
    const double gaps[] = {kNaN, kNaN, kNaN, kNaN, kNaN};
    EXPECT_EQ(cursorsnap::NearestCell(xs, gaps, 5, 12.0), -1);
    EXPECT_EQ(cursorsnap::NearestCell(xs, ys, 5, kNaN), -1);
}

TEST(CursorSnap, TheSearchPastAGapIsBounded)
{
    std::vector<double> xs(5000), ys(5000, kNaN);
    for (std::size_t k = 0; k < xs.size(); ++k)
        xs[k] = double(k);
    ys[0] = 1.0;
    ys[4999] = 2.0;
    EXPECT_EQ(cursorsnap::NearestCell(xs.data(), ys.data(), xs.size(), 10.0), 0);
    EXPECT_EQ(cursorsnap::NearestCell(xs.data(), ys.data(), xs.size(), 4990.0), 4999);
    EXPECT_EQ(cursorsnap::NearestCell(xs.data(), ys.data(), xs.size(), 2500.0), -1); // no reading near
}

TEST(CursorSnap, ThePromptStandsBesideTheLineInsideThePlot)
{
    const QRect plot(50, 20, 700, 500); // x 50..749, y 20..519
    const QSize box(60, 16);
    const struct
    {
        int lineX, anchorY;
        QPoint topLeft;
    } cases[] = {
        {100, 200, {104, 192}}, // right of the line, centred on the point
        {700, 200, {636, 192}}, // would pass the right edge: left of the line
        {100, 22, {104, 20}},   // at the top: moved down into the plot
        {100, 518, {104, 504}}, // at the bottom: moved up
        {690, 200, {626, 192}}, // ends at 754 > 749: left
        {685, 200, {689, 192}}, // ends at 748: still right
    };
    for (const auto& c : cases)
        EXPECT_EQ(cursorsnap::PromptRect(c.lineX, c.anchorY, box, plot).topLeft(), c.topLeft) << c.lineX;
    // Too wide for either side: it stays right of the line.
    EXPECT_EQ(cursorsnap::PromptRect(80, 200, QSize(800, 16), plot).left(), 84);
}

constexpr double kStart = 45363.25;     // 12 March 2024 06:00 as an OLE date
constexpr double kStep = 6.0 / 86400.0; // six seconds per cell
constexpr int kCells = 61;

// A shown chart: subset 0 reads 10 on the left axis, subset 1 reads 90 on the right axis, both axes
// 0 to 100. The owner answers prompts with "v=<value>" for readings and "t=<seconds>" for times,
// unless told to answer empty.
struct CursorRig
{
    CursorRig()
    {
        chart.reset(ChartCreate(kGraphType, true, QRect(0, 0, 800, 600), nullptr, 1001));
        chart->SetInt(Subsets, 2);
        chart->SetIndexed(SubsetsPerAxis, 0, 1);
        chart->SetIndexed(SubsetsPerAxis, 1, 1);
        chart->SetIndexed(AxisCount, 0, 2);
        for (int s = 0; s < 2; ++s) {
            chart->SetIndexed(SubsetColours, s, s == 0 ? 0x0000FF : 0xFF0000);
            std::vector<double> x(kCells), y(kCells, s == 0 ? 10.0 : 90.0);
            for (int k = 0; k < kCells; ++k)
                x[std::size_t(k)] = kStart + k * kStep;
            chart->SetSubsetCells(s, std::move(x), std::move(y));
            chart->SetInt(WorkingAxis, s);
            chart->SetInt(RightAxis, s);
            chart->SetInt(YScaleMode, 3);
            chart->SetDouble(YMin, 0.0);
            chart->SetDouble(YMax, 100.0);
        }
        chart->SetInt(WorkingAxis, 0);
        chart->Reinitialize();
        chart->show();
        QCoreApplication::processEvents();
        QObject::connect(chart.get(), &CChart::notify, chart.get(), [this](int code) {
            if (code != chartnotify::CursorPrompt)
                return;
            CChart::CursorPrompt& r = chart->PromptRecord();
            asked.push_back(r);
            if (answerEmpty)
                r.text.clear();
            else
                r.text = (r.kind == 2 ? QStringLiteral("t=%1") : QStringLiteral("v=%1")).arg(r.value);
        });
    }

    // The pixel of cell `cell` of subset `s` (x) and of value `y` on the subset's axis.
    QPoint Pixel(int s, double cell, double y)
    {
        double px = 0, py = 0, vx = kStart + cell * kStep, vy = y;
        chart->ConvertCoords(s, px, py, vx, vy, 1);
        return QPoint(int(std::lround(px)), int(std::lround(py)));
    }
    void MoveTo(const QPoint& at) { QTest::mouseMove(chart->Plot(), at); }

    std::unique_ptr<CChart> chart;
    std::vector<CChart::CursorPrompt> asked;
    bool answerEmpty = false;
};

class CursorChart : public ::testing::Test, public CursorRig
{
};

TEST_F(CursorChart, ASnappedCursorGoesToTheNearestShownReadingAndDrawsItsPrompt)
{
    chart->SetInt(CursorMode, 4);
    // Near subset 1 (right axis), between cells 20 and 21, nearer 20.
    MoveTo(Pixel(1, 20.3, 87.0));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back().kind, 1);
    EXPECT_EQ(asked.back().subset, 1);
    EXPECT_DOUBLE_EQ(asked.back().value, 90.0);
    const QPoint cell20 = Pixel(1, 20, 90.0);
    EXPECT_EQ(chart->CursorLineX(), cell20.x());
    EXPECT_EQ(chart->CursorPromptText(), QStringLiteral("v=90"));
    const QRect box = chart->CursorPromptRect();
    EXPECT_GT(box.left(), cell20.x());
    EXPECT_LE(box.top(), cell20.y());
    EXPECT_GE(box.bottom(), cell20.y());
    EXPECT_TRUE(chart->PlotRect().contains(box));

    // Near subset 0 (left axis), nearer cell 31.
    MoveTo(Pixel(0, 30.8, 14.0));
    EXPECT_EQ(asked.back().kind, 0);
    EXPECT_EQ(asked.back().subset, 0);
    EXPECT_EQ(chart->CursorLineX(), Pixel(0, 31, 10.0).x());
    EXPECT_EQ(chart->CursorPromptText(), QStringLiteral("v=10"));

    // Subset 1 hidden: the cursor never snaps to it.
    chart->SetVisibleSubsets({0});
    QCoreApplication::processEvents();
    MoveTo(Pixel(1, 20.0, 90.0));
    EXPECT_EQ(asked.back().subset, 0);

    // Out of the plot: line and prompt go.
    MoveTo(QPoint(2, 2));
    EXPECT_EQ(chart->CursorLineX(), -1);
    EXPECT_TRUE(chart->CursorPromptText().isEmpty());
    EXPECT_TRUE(chart->CursorPromptRect().isEmpty());
}

TEST_F(CursorChart, TheOwnersPointIsUsedWhenItIsShownElseTheNearest)
{
    chart->SetInt(CursorMode, 3);
    chart->SetInt(2618, 1);
    chart->SetInt(2619, 5);
    MoveTo(Pixel(0, 40.0, 10.0)); // the pointer is elsewhere
    EXPECT_EQ(chart->CursorLineX(), Pixel(1, 5, 90.0).x());
    EXPECT_EQ(asked.back().subset, 1);
    chart->SetInt(2619, 9999); // no such cell
    MoveTo(Pixel(0, 40.2, 10.0));
    EXPECT_EQ(chart->CursorLineX(), Pixel(0, 40, 10.0).x());
    EXPECT_EQ(asked.back().subset, 0);
}

TEST_F(CursorChart, AFreeCursorAsksForTheTimeAfterTheStart)
{
    chart->SetInt(CursorMode, 5);
    const QPoint at = Pixel(0, 30.0, 50.0) + QPoint(1, 0); // between cells: the line does not snap
    MoveTo(at);
    EXPECT_EQ(chart->CursorLineX(), at.x());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back().kind, 2);
    // 30 cells of six seconds, give or take what one pixel spans.
    double px = at.x(), py = at.y(), vx = 0, vy = 0;
    chart->ConvertCoords(0, px, py, vx, vy, 0);
    EXPECT_NEAR(asked.back().value, (vx - kStart) * 86400.0, 1e-3);
    EXPECT_NEAR(asked.back().value, 30 * 6.0, 2.0);
    EXPECT_TRUE(chart->CursorPromptText().startsWith(QStringLiteral("t=")));

    // Near the right edge the prompt stands left of the line.
    const QPoint edge(chart->PlotRect().right() - 3, at.y());
    MoveTo(edge);
    EXPECT_LT(chart->CursorPromptRect().right(), edge.x());
}

TEST_F(CursorChart, AnEmptyAnswerKeepsTheLastReadingPromptOfAnyChart)
{
    chart->SetInt(CursorMode, 4);
    MoveTo(Pixel(1, 10.0, 90.0));
    ASSERT_EQ(chart->CursorPromptText(), QStringLiteral("v=90"));

    // A second chart whose owner answers "the same as before": it shows the last reading's text.
    chart->hide(); // the second chart's window takes the pointer
    CursorRig other;
    other.answerEmpty = true;
    other.chart->SetInt(CursorMode, 4);
    other.MoveTo(other.Pixel(0, 12.0, 10.0));
    ASSERT_EQ(other.asked.size(), 1u);
    EXPECT_EQ(other.chart->CursorPromptText(), QStringLiteral("v=90"));

    // A time prompt answered empty shows nothing.
    other.chart->SetInt(CursorMode, 5);
    other.MoveTo(other.Pixel(0, 12.5, 50.0));
    EXPECT_TRUE(other.chart->CursorPromptText().isEmpty());
}

TEST_F(CursorChart, LeavingTheChartOrDrawingItForExportTakesTheLineAndPromptAway)
{
    chart->SetInt(CursorMode, 4);
    const QPoint at = Pixel(1, 20.0, 90.0);
    MoveTo(at);
    ASSERT_FALSE(chart->CursorPromptText().isEmpty());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chart->Plot(), &leave);
    EXPECT_EQ(chart->CursorLineX(), -1);
    EXPECT_TRUE(chart->CursorPromptText().isEmpty());

    // Back in: shown again; the clipboard picture leaves both out (no dashed line, no prompt).
    MoveTo(at + QPoint(1, 0));
    ASSERT_FALSE(chart->CursorPromptText().isEmpty());
    chart->SetExportSize(chart->width(), chart->height());
    const QImage picture = chart->ClipboardImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(chart->CursorLineX(), -1);
    EXPECT_TRUE(chart->CursorPromptText().isEmpty());
}

TEST_F(CursorChart, NoPromptIsAskedWhileTheCursorIsOff)
{
    MoveTo(Pixel(0, 10.0, 10.0));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(chart->CursorLineX(), -1);
    EXPECT_TRUE(chart->CursorPromptText().isEmpty());
}

} // namespace
