#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <qcustomplot.h>

#include "export/GraphPrint.h"
#include "export/ListPrintLayout.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/export/PdfPrintKit.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/platform/FileSizeLimit.h"

namespace {

using namespace GraphPrint;

std::vector<GasPlan> LongGases(int gases, int readings)
{
    std::vector<GasPlan> out{std::size_t(gases), GasPlan{}};
    for (GasPlan& g : out)
        g.readings = readings;
    return out;
}

struct PrintFixture
{
    // Readings that rise and fall across the whole chart (1500 readings: about half a period).
    PrintFixture(int gases, bool separate, int readings = 100) : view(LongGases(gases, readings), {1000, 700})
    {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), 0);
        view.view->SetLayout(separate);
        QCoreApplication::processEvents();
    }
    QString Pdf() const { return dir.filePath(QStringLiteral("graphs.pdf")); }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    GraphViewFixture view;
};

} // namespace

// Pages and header lines by layout and chart count; the screen values come back after the print.
TEST(GraphPrint, PagesHeadersAndRestoredValues)
{
    struct Case
    {
        int gases;
        bool separate;
        int pages;
        int restored;
    } cases[] = {
        {1, false, 1, 105}, {4, false, 1, 105}, {5, false, 1, 105}, {4, true, 1, 85}, {5, true, 2, 85}};
    for (const Case& c : cases) {
        PrintFixture f(c.gases, c.separate);
        ASSERT_EQ(f.view.view->ChartCount(), c.separate ? c.gases : 1);
        PdfPrinterSource source(f.Pdf());
        ASSERT_TRUE(PrintGraphs(*f.view.view, true));
        EXPECT_EQ(PdfPages(f.Pdf()), c.pages) << c.gases << c.separate;
        for (int p = 1; p <= c.pages; ++p) {
            const QString text = PdfPageText(f.Pdf(), p);
            const QString header = QStringLiteral("(Page - %1 of %2)").arg(p).arg(c.pages);
            EXPECT_EQ(text.contains(header), c.separate) << text.toStdString();
            if (c.separate) {
                EXPECT_TRUE(text.contains(QStringLiteral("Site survey: Tank entry")));
            }
        }
        for (int i = 0; i < f.view.view->ChartCount(); ++i) {
            EXPECT_EQ(f.view.view->Chart(i)->GetInt(kFontSizeX), c.restored);
            EXPECT_EQ(f.view.view->Chart(i)->GetInt(kFontSizeY), c.restored);
        }
        EXPECT_TRUE(f.prompt.calls().empty());
    }
    EXPECT_EQ(SeparatePages(0), 0);
    EXPECT_EQ(SeparatePages(8), 2);
    EXPECT_EQ(SeparatePages(9), 3);
}

// "Print in B & W Mode": a line type per trace for the print, the thickness's line type after it.
TEST(GraphPrint, BlackAndWhiteLineTypes)
{
    PrintFixture f(3, false);
    f.view.view->State().options.printBlackWhite = 1;
    f.view.view->State().options.traceThickness = 1;
    CChart* chart = f.view.view->Chart(0);
    const std::size_t before = chart->WriteLog().size();
    PdfPrinterSource source(f.Pdf());
    ASSERT_TRUE(PrintGraphs(*f.view.view, true));
    std::vector<int> printed;
    for (std::size_t w = before; w < chart->WriteLog().size(); ++w) {
        const CChart::Write& write = chart->WriteLog()[w];
        if (write.property == kLineType && printed.size() < 3)
            printed.push_back(write.value.toInt());
    }
    EXPECT_EQ(printed, (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chart->GetIndexed(kLineType, i).toInt(), LineTypeOf(1));
    EXPECT_EQ(LineTypeOf(0), 0);
    EXPECT_EQ(LineTypeOf(2), 6);
    EXPECT_EQ(BorderValueOf(0), 2);
    EXPECT_EQ(BorderValueOf(1), 1);
}

// A cancelled dialog changes nothing; no default printer says so and prints nothing.
TEST(GraphPrint, CancelAndNoPrinter)
{
    PrintFixture f(2, true);
    CChart* chart = f.view.view->Chart(0);
    const std::size_t before = chart->WriteLog().size();
    PdfPrinterSource source(f.Pdf());
    source.cancel = true;
    EXPECT_FALSE(PrintGraphs(*f.view.view, true));
    EXPECT_EQ(chart->WriteLog().size(), before);
    EXPECT_TRUE(f.prompt.calls().empty());
    source.hasDefault = false;
    EXPECT_FALSE(PrintGraphs(*f.view.view, false));
    ASSERT_EQ(f.prompt.calls().size(), 1u);
    EXPECT_EQ(f.prompt.calls()[0].text, QStringLiteral("Could not start print job."));
    EXPECT_FALSE(QFile::exists(f.Pdf()));
    source.hasDefault = true;
    EXPECT_TRUE(PrintGraphs(*f.view.view, false)); // the default printer, without a dialog
    EXPECT_EQ(PdfPages(f.Pdf()), 1);
}

// "Pages from ... to" in the print dialog: the separate layout prints those pages only, each under its
// own header and with its own charts drawn (a page asked for past the last one gives the last).
TEST(GraphPrint, ThePagesAskedForArePrinted)
{
    struct Case
    {
        int from, to;
        QStringList headers;
    } cases[] = {{2, 2, {QStringLiteral("(Page - 2 of 2)")}},
                 {1, 1, {QStringLiteral("(Page - 1 of 2)")}},
                 {2, 9, {QStringLiteral("(Page - 2 of 2)")}},
                 {1, 2, {QStringLiteral("(Page - 1 of 2)"), QStringLiteral("(Page - 2 of 2)")}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << "-" << c.to);
        PrintFixture f(5, true);
        PdfPrinterSource source(f.Pdf());
        source.fromPage = c.from;
        source.toPage = c.to;
        ASSERT_TRUE(PrintGraphs(*f.view.view, true));
        ASSERT_EQ(PdfPages(f.Pdf()), c.headers.size());
        for (int p = 1; p <= c.headers.size(); ++p) {
            EXPECT_TRUE(PdfPageText(f.Pdf(), p).contains(c.headers[p - 1])) << p;
            const QImage page = PdfPageImage(f.Pdf(), p, 50);
            ASSERT_FALSE(page.isNull());
            // The page's first cell holds a chart.
            const QRect cell(0, page.height() / 10, page.width() / 2, page.height() * 4 / 10);
            EXPECT_GT(FindInk(page, cell, IsDark).widthShare, 0.5) << p;
        }
    }
    EXPECT_EQ(PagesToPrint(3, 1, ListPrintLayout::kUnknownPageCount).last, 3);
    EXPECT_EQ(PagesToPrint(0, 1, 1).last, 0);
}

// What the printed page shows, looked at by its pixels: every trace drawn across its chart (in its
// own colour, or dark where the print is black and white: the overlay with "Print in B & W Mode", the
// separate layout always), the axis labels found as text at a readable size, nothing cut at the
// page's edges, and the cells after the last chart left empty. A blank page fails here.
TEST(GraphPrint, ThePrintedPageShowsTheTracesAndReadableLabels)
{
    constexpr int kDpi = 100;
    struct Case
    {
        bool separate;
        bool blackWhite;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.separate ? "separate" : "overlay") +
                     (c.blackWhite ? ", B & W" : ", colour"));
        PrintFixture f(2, c.separate, 1500);
        f.view.view->State().options.printBlackWhite = c.blackWhite ? 1 : 0;
        // Each trace's colour on screen, and the chart that draws it.
        std::vector<std::pair<int, QColor>> traces;
        for (int t = 0; t < 2; ++t) {
            const int chart = c.separate ? t : 0;
            const QCPGraph* graph = f.view.view->Chart(chart)->SubsetGraph(c.separate ? 0 : t);
            ASSERT_NE(graph, nullptr);
            traces.push_back({chart, graph->pen().color()});
        }
        PdfPrinterSource source(f.Pdf());
        ASSERT_TRUE(PrintGraphs(*f.view.view, true));
        ASSERT_EQ(PdfPages(f.Pdf()), 1);
        const QImage page = PdfPageImage(f.Pdf(), 1, kDpi);
        ASSERT_FALSE(page.isNull());
        if (const QString shots = qEnvironmentVariable("TRELVIX_SCREENSHOTS"); !shots.isEmpty())
            page.save(QStringLiteral("%1/graph-print-%2-%3.png")
                          .arg(shots, c.separate ? QStringLiteral("separate") : QStringLiteral("overlay"),
                               c.blackWhite ? QStringLiteral("bw") : QStringLiteral("colour")));
        const PdfPageWords words = PdfWords(f.Pdf(), 1);
        const std::vector<QRect> masks = WordMasks(words.words, kDpi);

        // The charts' cells: the page, or the top two quarters of the 2 x 2 grid.
        const QRect whole = page.rect();
        const auto cellOf = [&](int chart) {
            if (!c.separate)
                return whole;
            return QRect(chart * whole.width() / 2, 0, whole.width() / 2, whole.height() / 2);
        };
        const bool mono = c.separate || c.blackWhite;
        for (std::size_t t = 0; t < traces.size(); ++t) {
            const QRect cell = cellOf(traces[t].first);
            const Ink ink =
                mono ? FindInk(page, cell, IsDark, masks) : FindInk(page, cell, NearColour(traces[t].second));
            EXPECT_GE(ink.widthShare, 0.6) << "trace " << t << ": " << ink.pixels << " pixels";
            EXPECT_GE(ink.heightShare, 0.15) << "trace " << t;
            if (mono) { // no trace keeps its colour
                EXPECT_LT(FindInk(page, cell, NearColour(traces[t].second)).widthShare, 0.2) << "trace " << t;
            }
        }
        if (c.separate) { // cells 3 and 4 stay empty
            EXPECT_TRUE(
                InkBounds(page, QRect(0, whole.height() * 11 / 20, whole.width(), whole.height())).isEmpty());
        }

        // Labels: time and reading ticks as text, each at a readable size, every word on the page.
        const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d(:\\d\\d)?$"));
        int times = 0, numbers = 0;
        for (const PdfWord& w : words.words) {
            times += time.match(w.text).hasMatch() ? 1 : 0;
            bool isNumber = false;
            w.text.toDouble(&isNumber);
            numbers += isNumber ? 1 : 0;
            // A vertical axis title runs up the page: its size is the box's width.
            const bool upright = w.text.size() > 1 && w.box.height() > w.box.width();
            const double size = upright ? w.box.width() : w.box.height();
            EXPECT_LT(size, 20.0) << w.text.toStdString();
            EXPECT_GT(size, 3.0) << w.text.toStdString();
            EXPECT_TRUE(QRectF(QPointF(0, 0), words.size).contains(w.box)) << w.text.toStdString();
        }
        EXPECT_GE(times, c.separate ? 4 : 3);
        EXPECT_GE(numbers, c.separate ? 6 : 3);
        // Nothing reaches the page's edges (the printer's margins stay white).
        const QRect ink = InkBounds(page, whole);
        ASSERT_FALSE(ink.isEmpty());
        const int edge = kDpi / 10; // 2.5 mm
        EXPECT_TRUE(whole.adjusted(edge, edge, -edge, -edge).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    }
}

// Five charts in the separate layout: four cells filled on page 1; on page 2 the top-left cell holds
// the fifth chart and the other three stay empty.
TEST(GraphPrint, SeparateLayoutFillsTheCellsInChartOrder)
{
    PrintFixture f(5, true, 1500);
    PdfPrinterSource source(f.Pdf());
    ASSERT_TRUE(PrintGraphs(*f.view.view, true));
    ASSERT_EQ(PdfPages(f.Pdf()), 2);
    for (int p = 1; p <= 2; ++p) {
        const QImage page = PdfPageImage(f.Pdf(), p, 100);
        const std::vector<QRect> masks = WordMasks(PdfWords(f.Pdf(), p).words, 100);
        const int w = page.width() / 2, h = page.height() / 2;
        for (int cell = 0; cell < 4; ++cell) {
            // The grid starts below the header line: each cell's own quarter, less a strip at the top.
            const QRect quarter((cell % 2) * w, (cell / 2) * h + h / 5, w, h - h / 5);
            const bool filled = p == 1 || cell == 0;
            if (filled) {
                const Ink ink = FindInk(page, quarter, IsDark, masks);
                EXPECT_GE(ink.widthShare, 0.6) << "page " << p << " cell " << cell;
                EXPECT_GE(ink.heightShare, 0.15) << "page " << p << " cell " << cell;
            } else {
                EXPECT_TRUE(InkBounds(page, quarter).isEmpty()) << "page " << p << " cell " << cell;
            }
        }
    }
}

// Printing leaves label-insert mode first: its prompt is not on the page, and the mode is off after.
TEST(GraphPrint, LeavesLabelInsertModeFirst)
{
    const QString prompt = QStringLiteral("Click on Data Point");
    for (const bool separate : {false, true}) {
        PrintFixture f(2, separate);
        f.view.view->OnLabelGraph();
        ASSERT_TRUE(f.view.view->IsLabelInsert());
        PdfPrinterSource source(f.Pdf());
        ASSERT_TRUE(PrintGraphs(*f.view.view, true));
        EXPECT_FALSE(f.view.view->IsLabelInsert()) << separate;
        EXPECT_FALSE(PdfText(f.Pdf()).contains(prompt)) << separate;
        EXPECT_TRUE(PdfText(f.Pdf()).contains(QStringLiteral("Gas 1"))) << separate;
    }
}

// A printout to a PDF file that cannot be written whole (a full disk; here a file-size limit that
// stops the writes part of the way) is told with the file's name, the command reports no success, and
// an older file of that name is left as it was, not replaced by a cut PDF that no reader opens. Both
// layouts: the overlay writes one page (no page start fails), the separate layout five charts on two.
TEST(GraphPrint, APdfThatCannotBeWrittenWholeIsToldAndTheOlderFileKept)
{
    for (const bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate" : "overlay");
        PrintFixture f(5, separate);
        const QByteArray older = "%PDF-1.4 an older printout\n%%EOF\n";
        {
            QFile old(f.Pdf());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(older), older.size());
        }
        PdfPrinterSource source(f.Pdf());
        bool printed = true;
        WithFileSizeLimit(4096, [&] {
            printed = PrintGraphs(*f.view.view, true);
            return true;
        });
        EXPECT_FALSE(printed);
        QFile back(f.Pdf());
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), older);
        ASSERT_EQ(f.prompt.calls().size(), 1u);
        EXPECT_TRUE(f.prompt.calls()[0].text.contains(f.Pdf())) << f.prompt.calls()[0].text.toStdString();
        // Nothing else is left in the folder (no temporary file).
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("graphs.pdf")});
    }
}
