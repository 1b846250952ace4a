#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"

using namespace chartprop;

namespace {

constexpr double kStart = 45363.25; // 12 March 2024 06:00 as an OLE date
constexpr double kStep = 30.0 / 86400.0;

// A shown chart of a fixed size with `subsets` subsets of `points` cells: subset s a slow wave of
// amplitude 10 x (s + 1), phase 2 x s, on axis s; cell 40 of subset 0 is a gap.
class ChartFixture : public ::testing::Test
{
protected:
    void Build(int subsets, int points, int axes)
    {
        chart.reset(ChartCreate(kGraphType, true, QRect(0, 0, 800, 600), nullptr, 1001));
        chart->SetDouble(NullValue, -3000.0);
        chart->SetInt(Subsets, subsets);
        chart->SetText(MainTitle, QStringLiteral("Tank entry survey"));
        chart->SetText(SubTitle, QStringLiteral("Site survey: Tank entry"));
        for (int a = 0; a < axes; ++a)
            chart->SetIndexed(SubsetsPerAxis, a, 1);
        chart->SetIndexed(AxisCount, 0, axes);
        for (int s = 0; s < subsets; ++s) {
            chart->SetIndexed(SubsetLabels, s, QStringLiteral("Gas %1").arg(s));
            chart->SetIndexed(SubsetColours, s, s == 0 ? 0x0000FF : 0xFF0000);
            std::vector<double> x(static_cast<std::size_t>(points)), y(static_cast<std::size_t>(points));
            for (int k = 0; k < points; ++k) {
                x[std::size_t(k)] = kStart + k * kStep;
                y[std::size_t(k)] = 10.0 * (s + 1) * (1.0 + std::sin(k / 15.0 + 2.0 * s));
            }
            if (s == 0 && points > 40)
                y[40] = -3000.0;
            chart->SetSubsetCells(s, std::move(x), std::move(y));
        }
        chart->Reinitialize();
        chart->ResetImage();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CChart> chart;
};

} // namespace

TEST_F(ChartFixture, OneQcpGraphPerSubsetHoldingTheSummary)
{
    Build(2, 200000, 2);
    QCustomPlot* plot = chart->Plot();
    ASSERT_EQ(plot->graphCount(), 2);
    for (int s = 0; s < 2; ++s) {
        QCPGraph* g = chart->SubsetGraph(s);
        ASSERT_EQ(g, plot->graph(s));
        EXPECT_FALSE(g->adaptiveSampling());
        EXPECT_GT(g->data()->size(), 100);
        EXPECT_LE(g->data()->size(), 4 * plot->axisRect()->width() + 8); // a summary, not the cells
    }
    // The gap of subset 0 is drawn as a gap (NaN) in the summary.
    bool gap = false;
    for (auto it = chart->SubsetGraph(0)->data()->constBegin();
         it != chart->SubsetGraph(0)->data()->constEnd(); ++it)
        gap = gap || std::isnan(it->value);
    EXPECT_TRUE(gap);
    // The cells read back as they were set.
    EXPECT_DOUBLE_EQ(chart->GetCellDouble(CellX, 1, 10), kStart + 10 * kStep);
    EXPECT_TRUE(std::isnan(chart->GetCellDouble(CellY, 0, 40)));
}

TEST_F(ChartFixture, ManualRangesReachTheAxes)
{
    Build(2, 500, 2);
    chart->SetInt(WorkingAxis, 1);
    chart->SetInt(YScaleMode, 3);
    chart->SetDouble(YMin, -5.0);
    chart->SetDouble(YMax, 95.0);
    chart->SetInt(XScaleMode, 3);
    chart->SetDouble(XMin, kStart + 0.01);
    chart->SetDouble(XMax, kStart + 0.02);
    chart->Reinitialize();
    QCPAxis* axis1 = chart->SubsetAxis(1);
    ASSERT_NE(axis1, chart->SubsetAxis(0));
    EXPECT_DOUBLE_EQ(axis1->range().lower, -5.0);
    EXPECT_DOUBLE_EQ(axis1->range().upper, 95.0);
    EXPECT_DOUBLE_EQ(chart->GetDouble(YMax), 95.0);
    EXPECT_NEAR(chart->GetDouble(XMin), kStart + 0.01, 1e-9);
    // Axis 0 scaled itself from its data (0 to 20 with a margin), the gap value left out.
    chart->SetInt(WorkingAxis, 0);
    EXPECT_LT(chart->GetDouble(YMin), 0.5);
    EXPECT_GT(chart->GetDouble(YMin), -2.0);
    EXPECT_GT(chart->GetDouble(YMax), 19.5);
    EXPECT_LT(chart->GetDouble(YMax), 22.0);
}

TEST_F(ChartFixture, ValuePixelRoundTripsOnTwoAxes)
{
    Build(2, 500, 2);
    const QRect plot = chart->PlotRect();
    for (int subset : {0, 1}) {
        for (const auto& [vx, vy] : {std::pair{kStart + 0.03, 5.0}, std::pair{kStart + 0.1, 17.5}}) {
            double px = 0, py = 0, x = vx, y = vy;
            chart->ConvertCoords(subset, px, py, x, y, 1);
            EXPECT_TRUE(plot.adjusted(-1, -1, 1, 1).contains(QPoint(int(px), int(py)))) << subset;
            double bx = 0, by = 0;
            chart->ConvertCoords(subset, px, py, bx, by, 0);
            EXPECT_NEAR(bx, vx, 1e-9) << subset;
            EXPECT_NEAR(by, vy, 1e-9) << subset;
        }
    }
    // The same value sits at different rows on the two axes (their scales differ).
    double px0 = 0, py0 = 0, px1 = 0, py1 = 0, x = kStart + 0.05, y = 15.0;
    chart->ConvertCoords(0, px0, py0, x, y, 1);
    chart->ConvertCoords(1, px1, py1, x, y, 1);
    EXPECT_EQ(px0, px1);
    EXPECT_NE(py0, py1);
}

TEST_F(ChartFixture, NotificationsFromRealMouseEvents)
{
    Build(1, 500, 1);
    chart->SetInt(ZoomStyle, 3);
    chart->Reinitialize();
    QSignalSpy spy(chart.get(), &CChart::notify);
    QWidget* target = chart->Plot();
    const QRect plot = chart->PlotRect();
    const QPoint a = plot.topLeft() + QPoint(100, 80);
    const QPoint b = plot.topLeft() + QPoint(300, 200);

    QTest::mouseMove(target, a);
    QMouseEvent move(QEvent::MouseMove, a, target->mapToGlobal(a), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, a);
    QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, a);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent drag(QEvent::MouseMove, b, target->mapToGlobal(b), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drag);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, b);

    QList<int> codes;
    for (const QList<QVariant>& call : spy)
        codes << call.at(0).toInt();
    EXPECT_TRUE(codes.contains(3969)) << "mouse moved";
    EXPECT_TRUE(codes.contains(3968)) << "right button";
    EXPECT_TRUE(codes.contains(3954)) << "left button down";
    EXPECT_TRUE(codes.contains(3971)) << "left button up";
    ASSERT_TRUE(codes.contains(3966)) << "zoom box";
    EXPECT_EQ(chart->LastMouse(), b);

    // The box reads back in values: its corners converted on subset 0.
    double ax = 0, ay = 0, bx = 0, by = 0;
    double pax = a.x(), pay = a.y(), pbx = b.x(), pby = b.y();
    chart->ConvertCoords(0, pax, pay, ax, ay, 0);
    chart->ConvertCoords(0, pbx, pby, bx, by, 0);
    EXPECT_NEAR(chart->GetDouble(ZoomBoxXMin), ax, 2 * kStep);
    EXPECT_NEAR(chart->GetDouble(ZoomBoxXMax), bx, 2 * kStep);
    EXPECT_NEAR(chart->GetDouble(ZoomBoxYMax), ay, 0.5);
    EXPECT_NEAR(chart->GetDouble(ZoomBoxYMin), by, 0.5);

    // A horizontal-only box spans the chart's current y range.
    chart->SetInt(ZoomStyle, 1);
    chart->Reinitialize();
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, a);
    QCoreApplication::sendEvent(target, &drag);
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, b);
    chart->SetInt(WorkingAxis, 0);
    EXPECT_DOUBLE_EQ(chart->GetDouble(ZoomBoxYMin), chart->GetDouble(YMin));
    EXPECT_DOUBLE_EQ(chart->GetDouble(ZoomBoxYMax), chart->GetDouble(YMax));
}

TEST_F(ChartFixture, HitTestsOfLegendEntryAndDataPoint)
{
    Build(2, 500, 2);
    QCPLegend* legend = chart->Plot()->legend;
    ASSERT_TRUE(legend->visible());
    ASSERT_EQ(legend->itemCount(), 2);
    const CChart::HotSpot entry = chart->HitTest(legend->item(1)->outerRect().center());
    EXPECT_EQ(entry.kind, 1);
    EXPECT_EQ(entry.data0, 1);

    double px = 0, py = 0, x = kStart + 100 * kStep, y = chart->GetCellDouble(CellY, 1, 100);
    chart->ConvertCoords(1, px, py, x, y, 1);
    const CChart::HotSpot point = chart->HitTest(QPoint(int(std::lround(px)), int(std::lround(py))));
    EXPECT_EQ(point.kind, 5);
    EXPECT_EQ(point.data0, 1);
    EXPECT_NEAR(point.data1, 100, 1);

    const CChart::HotSpot nothing = chart->HitTest(QPoint(2, 2));
    EXPECT_EQ(nothing.kind, 0);
}

TEST_F(ChartFixture, JpegExportAndClipboardImageAtTheExportSize)
{
    Build(2, 2000, 1);
    QTemporaryDir dir;
    const QRect plot = chart->PlotRect();
    chart->SetExportSize(1024, 512);
    const QString path = dir.filePath("chart.jpg");
    ASSERT_TRUE(chart->ExportJpeg(path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1024, 512));
    EXPECT_EQ(chart->ClipboardImage().size(), QSize(1024, 512));
    // The chart's own layout stays that of the window (pixels convert as the window shows them).
    EXPECT_EQ(chart->PlotRect(), plot);
}

TEST_F(ChartFixture, PrintedToPdfCarriesTheTitle)
{
    if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) < 0)
        GTEST_SKIP() << "pdftotext is not installed";
    Build(2, 2000, 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Landscape);
        QCPPainter painter(&printer);
        chart->SetExportSize(1000, 700);
        chart->Render(painter, QRect(0, 0, 1000, 700));
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Tank entry survey"))) << text.toStdString();
}

namespace {

// The box of the pixels of `image` that `match` accepts; empty when none does.
QRect InkBox(const QImage& image, const std::function<bool(QRgb)>& match)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (match(line[x]))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Loose enough for a thin line that the scaling spreads over two pixels.
bool Bluish(QRgb p)
{
    return qBlue(p) - std::max(qRed(p), qGreen(p)) > 60;
}
bool Reddish(QRgb p)
{
    return qRed(p) - std::max(qBlue(p), qGreen(p)) > 60;
}
bool Dark(QRgb p)
{
    return std::max({qRed(p), qGreen(p), qBlue(p)}) < 140;
}

bool Near(const QRect& a, const QRect& b, int reach)
{
    return std::abs(a.left() - b.left()) <= reach && std::abs(a.top() - b.top()) <= reach &&
           std::abs(a.right() - b.right()) <= reach && std::abs(a.bottom() - b.bottom()) <= reach;
}

} // namespace

// A render onto a device of four times the screen's resolution, through a painter scaled by four,
// draws the picture the screen shows, only finer: traces, axes and texts where the export size puts
// them (a font taken at the device's resolution would draw its texts four times too large).
TEST_F(ChartFixture, RenderAtAFinerResolutionDrawsTheScreenPictureScaled)
{
    Build(2, 2000, 1);
    chart->SetExportSize(1000, 700);
    const QImage screen = chart->ClipboardImage().convertToFormat(QImage::Format_RGB32);
    const QRect plot = chart->PlotRect();
    const int dpi = chart->Plot()->logicalDpiY() * 4;
    QImage fine(4000, 2800, QImage::Format_RGB32);
    fine.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    fine.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    fine.fill(Qt::white);
    {
        QCPPainter painter(&fine);
        painter.scale(4.0, 4.0);
        chart->Render(painter, QRect(0, 0, 1000, 700));
    }
    const QImage back = fine.scaled(1000, 700, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (const QString shots = qEnvironmentVariable("TRELVIX_SCREENSHOTS"); !shots.isEmpty()) {
        screen.save(shots + QStringLiteral("/chart-render-screen.png"));
        back.save(shots + QStringLiteral("/chart-render-fine.png"));
        chart->ClipboardImage().save(shots + QStringLiteral("/chart-render-after.png"));
    }
    for (const auto& match : {std::function<bool(QRgb)>(Bluish), std::function<bool(QRgb)>(Reddish),
                              std::function<bool(QRgb)>(Dark)}) {
        const QRect want = InkBox(screen, match);
        const QRect got = InkBox(back, match);
        ASSERT_FALSE(want.isEmpty());
        EXPECT_TRUE(Near(want, got, 4))
            << want.x() << "," << want.y() << " " << want.width() << "x" << want.height() << " against "
            << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
    }
    // The screen's own layout is back after the render.
    EXPECT_EQ(chart->PlotRect(), plot);
}

// Viewing style 2230: monochrome draws every subset in the foreground colour, told apart by its line
// type (3271: 1 dashed, 2 dotted, ...); with symbols each subset has a symbol of its own; colour again
// gives each subset its colour back.
TEST_F(ChartFixture, MonochromeViewingStyleAndLineTypes)
{
    Build(2, 2000, 1);
    chart->SetExportSize(800, 600);
    chart->SetIndexed(LineWidth, 1, 1);
    chart->SetInt(ViewingStyle, 1);
    chart->Reinitialize();
    const QImage mono = chart->ClipboardImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(InkBox(mono, Bluish).isEmpty());
    EXPECT_TRUE(InkBox(mono, Reddish).isEmpty());
    EXPECT_EQ(chart->SubsetGraph(0)->pen().color(), QColor(Qt::black));
    EXPECT_EQ(chart->SubsetGraph(0)->pen().style(), Qt::SolidLine);
    EXPECT_EQ(chart->SubsetGraph(1)->pen().color(), QColor(Qt::black));
    EXPECT_EQ(chart->SubsetGraph(1)->pen().style(), Qt::DashLine);
    EXPECT_EQ(chart->SubsetGraph(0)->scatterStyle().shape(), QCPScatterStyle::ssNone);

    chart->SetInt(ViewingStyle, 2);
    chart->Reinitialize();
    const QCPScatterStyle::ScatterShape first = chart->SubsetGraph(0)->scatterStyle().shape();
    EXPECT_NE(first, QCPScatterStyle::ssNone);
    EXPECT_NE(chart->SubsetGraph(1)->scatterStyle().shape(), first);

    chart->SetInt(ViewingStyle, 0);
    chart->Reinitialize();
    const QImage colour = chart->ClipboardImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(InkBox(colour, Bluish).isEmpty());
    EXPECT_FALSE(InkBox(colour, Reddish).isEmpty());
    EXPECT_EQ(chart->SubsetGraph(1)->pen().style(), Qt::DashLine); // the line type stays
    struct Case
    {
        int type;
        Qt::PenStyle style;
        qreal width;
    } types[] = {{0, Qt::SolidLine, 1},      {2, Qt::DotLine, 1},   {3, Qt::DashDotLine, 1},
                 {4, Qt::DashDotDotLine, 1}, {6, Qt::SolidLine, 2}, {7, Qt::DotLine, 2},
                 {10, Qt::SolidLine, 3},     {11, Qt::DashLine, 3}};
    for (const Case& c : types) {
        chart->SetIndexed(LineWidth, 0, c.type);
        chart->Reinitialize();
        EXPECT_EQ(chart->SubsetGraph(0)->pen().style(), c.style) << c.type;
        EXPECT_EQ(chart->SubsetGraph(0)->pen().widthF(), c.width) << c.type;
    }
}

TEST(ChartSource, TheControlDrawsNothingItself)
{
    // QCustomPlot draws; no class of the chart layer paints on its own.
    QDirIterator it(QStringLiteral(TRELVIX_SOURCE_DIR "/chart"),
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_FALSE(text.contains("paintEvent")) << f.fileName().toStdString();
        ++files;
    }
    EXPECT_GE(files, 4);
}
