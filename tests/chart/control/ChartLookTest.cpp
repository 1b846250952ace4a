// What the chart shows beyond its drawing: readings beyond the shown y range are marked at the edge
// they cross, and a chart draws only when it can (never into a paint buffer of no size, which the
// chart library answers with warnings on stderr), once it is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"

using namespace chartprop;

namespace {

constexpr double kStart = 45363.25;
constexpr double kStep = 30.0 / 86400.0;

// One subset of `values`, on one axis with the manual range [lo, hi].
void Fill(CChart& chart, const std::vector<double>& values, double lo, double hi)
{
    chart.SetDouble(NullValue, -3000.0);
    chart.SetInt(Subsets, 1);
    chart.SetIndexed(SubsetsPerAxis, 0, 1);
    chart.SetIndexed(AxisCount, 0, 1);
    chart.SetIndexed(SubsetColours, 0, 0x0000FF);
    std::vector<double> x(values.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        x[k] = kStart + double(k) * kStep;
    chart.SetSubsetCells(0, std::move(x), std::vector<double>(values));
    chart.SetInt(WorkingAxis, 0);
    chart.SetInt(YScaleMode, 3);
    chart.SetDouble(YMin, lo);
    chart.SetDouble(YMax, hi);
    chart.Reinitialize();
}

// Collects the chart library's warnings about drawing while installed.
class PaintWarnings
{
public:
    PaintWarnings() { s_seen.clear(), s_previous = qInstallMessageHandler(&PaintWarnings::handle); }
    ~PaintWarnings() { qInstallMessageHandler(s_previous); }
    const QStringList& seen() const { return s_seen; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QStringLiteral("inactive painter")) || text.contains(QStringLiteral("engine == 0")))
            s_seen << text;
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList s_seen;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

TEST(ChartLook, ReadingsBeyondTheShownRangeAreMarkedAtTheEdgeTheyCross)
{
    struct Case
    {
        const char* name;
        std::vector<double> values;
        double lo, hi;
        int above, below; // marks expected (0 or 1 each)
        double top, bottom;
    };
    const Case cases[] = {
        {"inside", {1.0, 4.0, 9.5, 0.0}, 0.0, 10.0, 0, 0, 0, 0},
        {"a peak above a gas range of 10", {1.0, 21.8, 3.0, 12.0}, -1e-6, 10.0, 1, 0, 21.8, 0},
        {"below and above", {-2.5, 4.0, 30.0}, 0.0, 10.0, 1, 1, 30.0, -2.5},
        {"a gap is no reading", {1.0, -3000.0, 2.0}, 0.0, 10.0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CChart chart;
        chart.resize(600, 400);
        Fill(chart, c.values, c.lo, c.hi);
        const std::vector<CChart::RangeMark> marks = chart.RangeMarks();
        int above = 0, below = 0;
        for (const CChart::RangeMark& m : marks) {
            EXPECT_EQ(m.subset, 0) << c.name;
            if (m.above) {
                ++above;
                EXPECT_DOUBLE_EQ(m.extreme, c.top) << c.name;
            } else {
                ++below;
                EXPECT_DOUBLE_EQ(m.extreme, c.bottom) << c.name;
            }
        }
        EXPECT_EQ(above, c.above) << c.name;
        EXPECT_EQ(below, c.below) << c.name;
    }
}

TEST(ChartLook, TheMarkIsDrawnInTheTracesColourAtTheTop)
{
    CChart chart;
    chart.resize(600, 400);
    Fill(chart, {1.0, 21.8, 3.0}, 0.0, 10.0);
    chart.show();
    chart.ResetImage();
    QCoreApplication::processEvents();
    const QImage image = chart.grab().toImage();
    // Blue pixels of the mark's text in the top rows of the plot, at its right end.
    const QRect plot = chart.PlotRect();
    int blue = 0;
    for (int y = plot.top(); y < plot.top() + 18; ++y)
        for (int x = plot.right() - 80; x < plot.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            blue += p.blue() > 150 && p.red() < 100 && p.green() < 100;
        }
    EXPECT_GT(blue, 10);
}

TEST(ChartLook, AChartDrawsOnlyWhenItCanAndOnceShown)
{
    PaintWarnings warnings;
    QWidget window;
    window.resize(640, 480);
    auto* chart = new CChart(&window);
    Fill(*chart, {1.0, 5.0, 3.0, 8.0}, 0.0, 10.0);
    // Hidden: nothing is drawn yet.
    chart->ResetImage();
    chart->Reinitialize();
    QCoreApplication::processEvents();
    // Shown, then squeezed to nothing while its window is laid out, and asked to draw again.
    window.show();
    QCoreApplication::processEvents();
    chart->resize(0, 0);
    chart->ResetImage();
    chart->Reinitialize();
    QCoreApplication::processEvents();
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join(QLatin1Char('\n')).toStdString();

    // Given a size again, it draws: the trace's blue is in the picture.
    chart->setGeometry(0, 0, 600, 400);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QImage image = chart->grab().toImage();
    bool blue = false;
    for (int y = 0; y < image.height() && !blue; y += 2)
        for (int x = 0; x < image.width() && !blue; x += 2) {
            const QColor p = image.pixelColor(x, y);
            blue = p.blue() > 200 && p.red() < 60 && p.green() < 60;
        }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join(QLatin1Char('\n')).toStdString();
}

// A reading at the foot of the shown range (a gas reading 0 on its gas range, which starts just below
// 0; a flat line at the bottom of a user range) lies on the plot's bottom edge, where the time axis
// is drawn: the trace is drawn over the axis line, so the reading is seen.
TEST(ChartLook, ATraceAlongTheFootOfItsRangeIsDrawnOverTheTimeAxis)
{
    struct Case
    {
        const char* name;
        std::vector<double> values;
        double lo, hi;
    };
    const Case cases[] = {
        {"zero on a gas range of 10", {0.0, 0.0, 0.0, 0.0}, -1e-6, 10.0},
        {"a flat line at the bottom of a user range", {10.0, 10.0, 10.0}, 10.0 - 1e-5, 110.0},
    };
    for (const Case& c : cases) {
        CChart chart;
        chart.resize(600, 400);
        Fill(chart, c.values, c.lo, c.hi);
        chart.show();
        chart.ResetImage();
        QCoreApplication::processEvents();
        const QImage image = chart.grab().toImage();
        // The trace's blue along the bottom rows of the plot, over most of its width.
        const QRect plot = chart.PlotRect();
        int columns = 0;
        for (int x = plot.left() + 10; x < plot.right() - 10; ++x) {
            bool blue = false;
            for (int y = plot.bottom() - 1; y <= plot.bottom() + 1; ++y) {
                const QColor p = image.pixelColor(x, y);
                blue = blue || (p.blue() > 150 && p.red() < 100 && p.green() < 100);
            }
            columns += blue;
        }
        EXPECT_GT(columns, (plot.width() - 20) * 9 / 10) << c.name;
    }
}

// The marks stand in the bottom and top right corners, where the text of a horizontal line ("Average"
// at a low level) and the stems of events at the log's end are drawn too: each mark is drawn over
// them on the plot's own background, so its value is read whole; several marks at one edge stack
// without covering one another.
TEST(ChartLook, TheMarksAreReadOverTheTextsAndLinesBeneathThem)
{
    CChart chart;
    chart.resize(600, 400);
    // Two traces on one axis: below and above the range [0, 10], so two marks at each edge.
    chart.SetDouble(NullValue, -3000.0);
    chart.SetInt(Subsets, 2);
    chart.SetIndexed(SubsetsPerAxis, 0, 2);
    chart.SetIndexed(AxisCount, 0, 1);
    chart.SetIndexed(SubsetColours, 0, 0x0000FF);
    chart.SetIndexed(SubsetColours, 1, 0x00FF00);
    std::vector<double> x;
    for (int k = 0; k < 4; ++k)
        x.push_back(kStart + double(k) * kStep);
    chart.SetSubsetCells(0, std::vector<double>(x), {-1.5, 0.0, 12.0, 0.0});
    chart.SetSubsetCells(1, std::move(x), {-2.5, 1.0, 14.0, 1.0});
    chart.SetInt(WorkingAxis, 0);
    chart.SetInt(YScaleMode, 3);
    chart.SetDouble(YMin, 0.0);
    chart.SetDouble(YMax, 10.0);
    // A black "Average" line at 0.3 (its text at the bottom right) and one near the top.
    for (int i = 0; i < 2; ++i) {
        chart.SetIndexed(3003, i, 0);
        chart.SetIndexed(3216, i, 1);
        chart.SetIndexed(3213, i, i == 0 ? 0.3 : 9.6);
        chart.SetIndexed(3217, i, 0x000000);
        chart.SetIndexed(3214, i, QStringLiteral("Average value of the readings"));
    }
    chart.Reinitialize();
    chart.show();
    chart.ResetImage();
    QCoreApplication::processEvents();
    const QImage image = chart.grab().toImage();

    std::vector<QRect> boxes;
    for (int i = 0; i < chart.Plot()->itemCount(); ++i) {
        auto* text = qobject_cast<QCPItemText*>(chart.Plot()->item(i));
        if (!text || !(text->text().startsWith(QChar(0x25B2)) || text->text().startsWith(QChar(0x25BC))))
            continue;
        boxes.push_back(QRectF(text->topLeft->pixelPosition(), text->bottomRight->pixelPosition()).toRect());
    }
    ASSERT_EQ(boxes.size(), 4u);
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        const QRect box = boxes[a].adjusted(1, 1, -1, -1);
        int dark = 0, coloured = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                dark += p.red() < 60 && p.green() < 60 && p.blue() < 60;
                coloured += (p.blue() > 150 && p.red() < 100 && p.green() < 100) ||
                            (p.green() > 150 && p.red() < 100 && p.blue() < 100);
            }
        EXPECT_EQ(dark, 0) << "mark " << a << " has black ink of the line's text in it";
        EXPECT_GT(coloured, 10) << "mark " << a;
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(boxes[a].adjusted(1, 1, -1, -1).intersects(boxes[b].adjusted(1, 1, -1, -1)))
                << "marks " << a << " and " << b;
    }
}

// Many traces past one edge (a session of twenty gases over their ranges): their marks stand in one
// column from the edge, each against the one before it, none over another. Before, each mark was placed
// against the one before it, and working out such a chain of positions took twice as long for every
// further mark: the chart never finished drawing.
TEST(ChartLook, ManyMarksAtOneEdgeStandInOneColumn)
{
    constexpr int kTraces = 24;
    CChart chart;
    chart.resize(600, 700);
    chart.SetDouble(NullValue, -3000.0);
    chart.SetInt(Subsets, kTraces);
    chart.SetIndexed(SubsetsPerAxis, 0, kTraces);
    chart.SetIndexed(AxisCount, 0, 1);
    std::vector<double> x;
    for (int k = 0; k < 4; ++k)
        x.push_back(kStart + double(k) * kStep);
    for (int s = 0; s < kTraces; ++s) {
        chart.SetIndexed(SubsetColours, s, 0x0000FF);
        chart.SetSubsetCells(s, std::vector<double>(x), {1.0, 20.0 + s, 2.0, 1.0});
    }
    chart.SetInt(WorkingAxis, 0);
    chart.SetInt(YScaleMode, 3);
    chart.SetDouble(YMin, 0.0);
    chart.SetDouble(YMax, 10.0);
    chart.Reinitialize();
    chart.show();
    chart.ResetImage();
    QCoreApplication::processEvents();

    std::vector<QRectF> boxes;
    for (int i = 0; i < chart.Plot()->itemCount(); ++i) {
        auto* text = qobject_cast<QCPItemText*>(chart.Plot()->item(i));
        if (text && text->text().startsWith(QChar(0x25B2)))
            boxes.push_back(QRectF(text->topLeft->pixelPosition(), text->bottomRight->pixelPosition()));
    }
    ASSERT_EQ(boxes.size(), std::size_t(kTraces));
    const double plotTop = chart.Plot()->axisRect()->rect().top();
    EXPECT_NEAR(boxes[0].top(), plotTop, 1.0);
    for (std::size_t k = 1; k < boxes.size(); ++k) {
        EXPECT_NEAR(boxes[k].top(), boxes[k - 1].bottom(), 1.0) << "mark " << k;
        EXPECT_NEAR(boxes[k].right(), boxes[0].right(), 1.0) << "mark " << k;
    }
}
