// The chart control's horizontal lines, graph annotations, table placements and cursor line, read back
// through the control and through real mouse events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"

using namespace chartprop;

namespace {

constexpr double kStart = 45363.25; // 12 March 2024 06:00 as an OLE date
constexpr double kHour = 1.0 / 24.0;

std::unique_ptr<CChart> OneSubsetChart()
{
    std::unique_ptr<CChart> chart(ChartCreate(kGraphType, true, QRect(0, 0, 800, 600), nullptr, 1001));
    chart->SetInt(Subsets, 1);
    std::vector<double> x, y;
    for (int k = 0; k <= 60; ++k) {
        x.push_back(kStart + k * kHour / 10);
        y.push_back(10.0 + k % 7);
    }
    chart->SetSubsetCells(0, std::move(x), std::move(y));
    chart->Reinitialize();
    QCoreApplication::processEvents();
    return chart;
}

void Slot(CChart& c, int slot, double x, double y, int type, int colour, const QString& text = {})
{
    c.SetIndexed(3002, slot, 0);
    c.SetIndexed(3291, slot, x);
    c.SetIndexed(3292, slot, y);
    c.SetIndexed(3246, slot, type);
    c.SetIndexed(3236, slot, colour);
    c.SetIndexed(3293, slot, text);
}

} // namespace

TEST(ChartAnnotations, HorizontalLinesOfStylesOneToFourAreDrawnOthersNot)
{
    auto chart = OneSubsetChart();
    for (int i = 0; i < 6; ++i) {
        chart->SetIndexed(3003, i, 0);
        chart->SetIndexed(3216, i, i); // 0 and 5 draw nothing
        chart->SetIndexed(3213, i, 10.0 + i);
        chart->SetIndexed(3217, i, 0x112233);
        chart->SetIndexed(3214, i, i == 1 ? QStringLiteral("Average") : QString());
    }
    const auto lines = chart->DrawnLines();
    ASSERT_EQ(lines.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(lines[std::size_t(k)].slot, k + 1);
        EXPECT_EQ(lines[std::size_t(k)].type, k + 1);
        EXPECT_DOUBLE_EQ(lines[std::size_t(k)].y, 11.0 + k);
    }
    EXPECT_EQ(lines[0].text, QStringLiteral("Average"));
}

TEST(ChartAnnotations, EmptyTextSlotsAndClearedSlotsDrawNothing)
{
    auto chart = OneSubsetChart();
    Slot(*chart, 0, kStart + kHour, 12.0, 0, 0);                          // type 0, empty: nothing
    Slot(*chart, 1, kStart + kHour, 12.0, 0, 0, QStringLiteral("|l Hi")); // a text
    Slot(*chart, 2, kStart + kHour, 12.0, 10, 0);                         // a transition line
    const auto drawn = chart->DrawnAnnotations();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].slot, 1);
    EXPECT_EQ(drawn[1].type, 10);
    // Clearing a slot (type 0, empty text) removes it at the next apply.
    chart->SetIndexed(3246, 2, 0);
    chart->SetIndexed(3293, 1, QString());
    EXPECT_TRUE(chart->DrawnAnnotations().empty());
}

// The red pixels of the chart's picture (the texts below are the only red on it).
int RedPixels(CChart& chart)
{
    const QImage image = chart.Plot()->toPixmap(800, 600).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                ++count;
        }
    return count;
}

// A callout text whose point lies a little past the last reading (a log's end stamped after it) is
// drawn whole inside the plot, as a text well inside it is, not cut at the plot's right edge.
TEST(ChartAnnotations, ATextWhosePointLiesPastTheRightEdgeIsDrawnWhole)
{
    auto chart = OneSubsetChart();
    chart->show();
    const QString text = QStringLiteral("  3 Log Stop");
    Slot(*chart, 0, kStart + 3 * kHour, 12.0, 0, 0xFF0000, text);
    chart->DrawnAnnotations();
    const int whole = RedPixels(*chart);
    ASSERT_GT(whole, 40);

    const double pastEnd = kStart + 6 * kHour + 0.02 * 6 * kHour;
    Slot(*chart, 0, pastEnd, 12.0, 0, 0xFF0000, text);
    chart->DrawnAnnotations();
    EXPECT_GT(RedPixels(*chart), whole * 9 / 10);
    // The text stays where the data put it: the next picture draws it the same way.
    EXPECT_GT(RedPixels(*chart), whole * 9 / 10);
}

// Zoomed to a stretch that ends well before the last reading, a text whose point lies past the view
// (the log's end hours later) is out of view with its point: it is not drawn at the view's edge as if
// the log ended there. A zoom that still reaches the last reading keeps it at the edge.
TEST(ChartAnnotations, ATextPastAZoomedViewIsNotDrawnAtItsEdge)
{
    auto chart = OneSubsetChart();
    chart->show();
    const QString text = QStringLiteral("  3 Log Stop");
    const double pastEnd = kStart + 6 * kHour + 0.02 * 6 * kHour;
    Slot(*chart, 0, pastEnd, 12.0, 0, 0xFF0000, text);
    chart->DrawnAnnotations();
    const int whole = RedPixels(*chart);
    ASSERT_GT(whole, 40);

    struct Case
    {
        double from, to;
        bool drawn;
    };
    for (const Case& c : {Case{kStart + 1 * kHour, kStart + 3 * kHour, false},
                          Case{kStart + 2 * kHour, kStart + 6 * kHour, true}}) {
        chart->SetInt(XScaleMode, 3);
        chart->SetDouble(XMin, c.from);
        chart->SetDouble(XMax, c.to);
        chart->Reinitialize();
        chart->DrawnAnnotations();
        if (c.drawn)
            EXPECT_GT(RedPixels(*chart), whole * 9 / 10) << "view to " << (c.to - kStart) / kHour << " h";
        else
            EXPECT_EQ(RedPixels(*chart), 0) << "view to " << (c.to - kStart) / kHour << " h";
    }
}

// Zoomed to a stretch that ends just before an event (by less than its text's width) and well before
// the last reading, the event's text is out of view with its point: it is not turned to end at its
// point, which would leave its first words inside the plot, cut at the edge, beside no event.
TEST(ChartAnnotations, ATextJustPastAZoomedViewIsNotCutAtItsEdge)
{
    auto chart = OneSubsetChart();
    chart->show();
    const QString text = QStringLiteral("  2 Alarms Acknowledged");
    const double at = kStart + 3 * kHour;
    struct Case
    {
        const char* name;
        double pastEnd; // share of the view's range between its end and the point
    };
    const double from = kStart + 1 * kHour;
    for (const Case& c : {Case{"a hundredth of the range past", 0.01}, Case{"a twentieth past", 0.05}}) {
        chart->SetInt(XScaleMode, 3);
        chart->SetDouble(XMin, from);
        chart->SetDouble(XMax, (at + c.pastEnd * from) / (1.0 + c.pastEnd)); // the point past the end
        chart->Reinitialize();
        Slot(*chart, 0, at, 12.0, 0, 0xFF0000, text);
        chart->DrawnAnnotations();
        EXPECT_EQ(RedPixels(*chart), 0) << c.name;
    }
}

// A callout whose point lies well past the plot's right edge (an event after the period a zoom
// shows) is not drawn inside the plot: its text would name an event at a time where it did not
// happen. Only a text that the edge would cut is pulled in.
TEST(ChartAnnotations, ATextWhosePointLiesFarPastTheRightEdgeStaysOutOfThePlot)
{
    auto chart = OneSubsetChart();
    chart->show();
    const QString text = QStringLiteral("  3 Log Stop");
    struct Case
    {
        const char* name;
        double pastEnd; // share of the axis range past its end
    };
    const Case cases[] = {{"a quarter of the range past", 0.25}, {"twice the range past", 2.0}};
    for (const Case& c : cases) {
        Slot(*chart, 0, kStart + 6 * kHour + c.pastEnd * 6 * kHour, 12.0, 0, 0xFF0000, text);
        chart->DrawnAnnotations();
        EXPECT_EQ(RedPixels(*chart), 0) << c.name;
    }
}

// The lines of one callout (consecutive text slots at one point) stand on one side of their point:
// near the last reading, where the longest line would run past the plot's right edge and the
// shortest would not, every line ends at the point, so that a short first line ("2 CO") is not drawn across the next event's stem, apart
// from the rest of its callout. Well inside the plot every line starts at the point.
TEST(ChartAnnotations, TheLinesOfOneCalloutStandOnOneSideOfTheirPoint)
{
    auto chart = OneSubsetChart();
    chart->show();
    struct Case
    {
        const char* name;
        double x;
        bool endAtPoint;
    };
    const Case cases[] = {{"near the last reading", kStart + 5.5 * kHour, true},
                          {"in the middle", kStart + 3 * kHour, false}};
    for (const Case& c : cases) {
        Slot(*chart, 0, c.x, 12.0, 18, 0xFF0000);
        Slot(*chart, 1, c.x, 13.0, 0, 0x000000, QStringLiteral("  Inst. Hi non-Latch"));
        Slot(*chart, 2, c.x, 14.0, 0, 0x000000, QStringLiteral("  2 CO"));
        chart->DrawnAnnotations();
        chart->Plot()->toPixmap(800, 600); // draws the texts, which choose their side as they are drawn
        std::vector<QCPItemText*> lines;
        for (int i = 0; i < chart->Plot()->itemCount(); ++i)
            if (auto* t = qobject_cast<QCPItemText*>(chart->Plot()->item(i));
                t && t->text().startsWith(QLatin1String("  ")))
                lines.push_back(t);
        ASSERT_EQ(lines.size(), 2u) << c.name;
        const double at = lines[0]->position->pixelPosition().x();
        for (QCPItemText* t : lines) {
            EXPECT_DOUBLE_EQ(t->position->pixelPosition().x(), at) << c.name;
            if (c.endAtPoint)
                EXPECT_LE(t->bottomRight->pixelPosition().x(), at + 1.0)
                    << c.name << ": " << t->text().toStdString();
            else
                EXPECT_GE(t->topLeft->pixelPosition().x(), at - 1.0) << c.name << ": " << t->text().toStdString();
        }
    }
}

TEST(ChartAnnotations, ACalloutHotSpotAnswersKindSixWithItsSlotUnderTheMouse)
{
    auto chart = OneSubsetChart();
    chart->show();
    const double x = kStart + 3 * kHour, y = 13.0;
    Slot(*chart, 4, x, y - 2, 38, 0);
    Slot(*chart, 5, x, y, 45, 0);
    Slot(*chart, 6, x, y, 18, 255);
    chart->SetIndexed(3089, 6, 1);
    double px = 0, py = 0, vx = x, vy = y;
    chart->ConvertCoords(0, px, py, vx, vy, 1);
    const QPoint at{int(px), int(py)};
    CChart::HotSpot hot = chart->HitTest(at);
    EXPECT_EQ(hot.kind, charthot::GraphAnnotation);
    EXPECT_EQ(hot.data0, 6);
    // A real mouse move records it as the chart's hot-spot record and hot annotation (2610).
    QTest::mouseMove(chart->Plot(), at);
    EXPECT_EQ(chart->LastHotSpot().kind, charthot::GraphAnnotation);
    EXPECT_EQ(chart->GetInt(HotAnnotation), 6);
    QTest::mouseMove(chart->Plot(), at + QPoint(60, 60));
    EXPECT_EQ(chart->GetInt(HotAnnotation), -1);
    // Without its hot-spot flag the marker is drawn but not hot.
    chart->SetIndexed(3089, 6, 0);
    EXPECT_NE(chart->HitTest(at).kind, charthot::GraphAnnotation);
}

TEST(ChartAnnotations, TablesAboveThePlotTakeRowsAndOverlaysStackInTheirCorner)
{
    auto chart = OneSubsetChart();
    const QRect before = chart->PlotRect();
    // Table 3 (statistics, placement 4) and table 4 (period, placement 3) stand above the plot.
    for (int table : {3, 4}) {
        chart->SetInt(WorkingTable, table);
        chart->SetInt(TableRows, 1);
        chart->SetInt(TableColumns, table == 3 ? 9 : 1);
        chart->SetInt(TablePlacement, table == 3 ? 4 : 3);
        chart->SetTableCell(TableCellText, 0, table == 3 ? 1 : 0, QStringLiteral("Table %1").arg(table));
        chart->SetInt(TableShown, 1);
    }
    // A symbol-only cell is drawn; a cell with neither symbol nor text is not.
    chart->SetInt(WorkingTable, 3);
    chart->SetTableCell(TableCellSymbol, 0, 0, 39);
    const QRect plot = chart->PlotRect();
    EXPECT_GT(plot.top(), before.top());
    const QRect stats = chart->TableCellRect(3, 0, 1), period = chart->TableCellRect(4, 0, 0);
    ASSERT_FALSE(stats.isEmpty());
    ASSERT_FALSE(period.isEmpty());
    EXPECT_LE(stats.bottom(), period.top()); // statistics first, then the period
    EXPECT_LE(period.bottom(), plot.top());  // both above the plot
    EXPECT_FALSE(chart->TableCellRect(3, 0, 0).isEmpty());
    EXPECT_TRUE(chart->TableCellRect(3, 0, 2).isEmpty());

    // The legend header (row 1) and body (row 101) of placement 100 stack at the bottom right.
    chart->SetInt(WorkingTable, 9);
    chart->SetInt(TableRows, 4);
    chart->SetInt(TableColumns, 2);
    chart->SetInt(TablePlacement, 100);
    chart->SetInt(TableRow, 101);
    for (int r = 0; r < 4; ++r) {
        chart->SetTableCell(TableCellSymbol, r, 0, 42 - r);
        chart->SetTableCell(TableCellText, r, 1, QStringLiteral(" level %1").arg(r));
    }
    chart->SetInt(TableShown, 1);
    chart->SetInt(WorkingTable, 8);
    chart->SetInt(TableRows, 1);
    chart->SetInt(TableColumns, 2);
    chart->SetInt(TablePlacement, 100);
    chart->SetInt(TableRow, 1);
    chart->SetTableCell(TableCellText, 0, 0, QStringLiteral(" Alarm Indicator Legend"));
    chart->SetTableCell(TableCellHotSpot, 0, 0, 1);
    chart->SetInt(TableShown, 1);
    const QRect header = chart->TableCellRect(8, 0, 0), body = chart->TableCellRect(9, 3, 1);
    ASSERT_FALSE(header.isEmpty());
    ASSERT_FALSE(body.isEmpty());
    EXPECT_LT(header.top(), body.top());
    EXPECT_TRUE(chart->PlotRect().contains(body));
    EXPECT_GT(body.left(), chart->PlotRect().center().x());
    EXPECT_EQ(chart->HitTest(header.center()).kind, charthot::TableCellBase + 8);
}

// A statistics row wider than its chart (a narrow window, large text) is drawn in smaller text that
// fits: every cell and its text stand inside the chart, and the frame's right side is drawn on it.
TEST(ChartAnnotations, ATableRowWiderThanTheChartIsDrawnWholeInSmallerText)
{
    std::unique_ptr<CChart> chart(ChartCreate(kGraphType, true, QRect(0, 0, 420, 300), nullptr, 1001));
    chart->SetInt(Subsets, 1);
    chart->SetSubsetCells(0, std::vector<double>{kStart, kStart + kHour}, std::vector<double>{1.0, 2.0});
    const QStringList texts = {QStringLiteral("Average   8.7PPM"), QStringLiteral("Day Transition"),
                               QStringLiteral("Min   1.1PPM"), QStringLiteral("Max   49.5PPM"),
                               QStringLiteral("(Use Screen Data Only)")};
    chart->SetInt(WorkingTable, 3);
    chart->SetInt(TableRows, 1);
    chart->SetInt(TableColumns, int(texts.size()));
    chart->SetInt(TablePlacement, 4);
    chart->SetTableCell(TableCellSymbol, 0, 0, 39);
    for (int c = 0; c < texts.size(); ++c)
        chart->SetTableCell(TableCellText, 0, c, texts[c]);
    chart->SetInt(TableShown, 1);
    chart->Reinitialize();
    chart->show();
    QCoreApplication::processEvents();
    const QFontMetrics natural(chart->font());
    ASSERT_GT(natural.horizontalAdvance(texts.join(QString())), chart->width()); // too wide as it is

    const QRect inside = chart->rect();
    const QRect last = chart->TableCellRect(3, 0, int(texts.size()) - 1);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_TRUE(inside.contains(chart->TableCellRect(3, 0, 0))) << chart->TableCellRect(3, 0, 0).left();
    EXPECT_TRUE(inside.contains(last)) << last.right() << " of " << inside.right();
    // The frame's right side: a dark column just right of the last cell, inside the picture.
    const QImage image = chart->grab().toImage().scaled(chart->size());
    int dark = 0;
    for (int y = last.top(); y <= last.bottom(); ++y)
        for (int x = last.right() - 1; x <= std::min(last.right() + 2, image.width() - 1); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GE(dark, last.height() / 2);
}

TEST(ChartAnnotations, TheCursorLineFollowsThePointerWhileTheCursorIsOn)
{
    auto chart = OneSubsetChart();
    chart->show();
    const QPoint inside = chart->PlotRect().center();
    QTest::mouseMove(chart->Plot(), inside);
    EXPECT_EQ(chart->CursorLineX(), -1);
    chart->SetInt(CursorMode, 5);
    QTest::mouseMove(chart->Plot(), inside + QPoint(10, 0));
    EXPECT_EQ(chart->CursorLineX(), inside.x() + 10);
    QTest::mouseMove(chart->Plot(), QPoint(2, 2)); // outside the plot
    EXPECT_EQ(chart->CursorLineX(), -1);
}
