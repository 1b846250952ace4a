#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "export/GraphPrint.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/export/PdfPrintKit.h"
#include "tests/graph/view/GraphViewFixture.h"

namespace {

using namespace GraphPrint;

struct PrintFixture
{
    PrintFixture(int gases, bool separate) : view(std::vector<GasPlan>(std::size_t(gases)), {1000, 700})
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
