// Printing report lists to PDF through the print job: pages, page header, column titles, every row
// in order, the second list's separator heading, page ranges, and Cancel during a run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "controls/ControlId.h"
#include "export/ExportHost.h"
#include "export/ListCtrlPrint.h"
#include "export/PrintStatus.h"
#include "platform/ScriptedPrompt.h"
#include "tests/export/PdfPrintKit.h"
#include "tests/platform/FileSizeLimit.h"

namespace {

QList<QStringList> Rows(const QString& prefix, int n)
{
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i)
        rows << QStringList{QStringLiteral("%1 %2").arg(prefix).arg(i, 3, 10, QLatin1Char('0')),
                            QStringLiteral("v%1").arg(i)};
    return rows;
}

class ListPrintTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Pdf(const QString& name) const { return dir.filePath(name); }

    // Rows per page of the list printer on the test's PDF printer.
    int MeasuredRowsPerPage()
    {
        PdfPrinterSource source(Pdf(QStringLiteral("measure.pdf")));
        auto list = MakeReportList({QStringLiteral("A")}, Rows(QStringLiteral("R"), 1));
        CListCtrlPrint job;
        job.m_pageFormat = QStringLiteral("Page %d of %d");
        job.m_title = QStringLiteral("Measure");
        job.m_list = list.get();
        job.m_rowCount = 1;
        job.OnFilePrint();
        return job.RowsPerPage();
    }

    // Positions of `needles` in `text`, each searched after the previous one; -1 once one is missing.
    static bool InOrder(const QString& text, const QStringList& needles, QString* missing = nullptr)
    {
        qsizetype at = 0;
        for (const QString& n : needles) {
            at = text.indexOf(n, at);
            if (at < 0) {
                if (missing)
                    *missing = n;
                return false;
            }
            at += n.size();
        }
        return true;
    }

    QTemporaryDir dir;
    ScriptedPrompt prompt; // installed while it lives
};

} // namespace

TEST_F(ListPrintTest, OneListPrintsEveryRowInOrderWithHeaderAndColumnTitles)
{
    const int perPage = MeasuredRowsPerPage();
    ASSERT_GT(perPage, 5);
    const QString path = Pdf(QStringLiteral("one.pdf"));
    PdfPrinterSource source(path);
    const int n = 2 * perPage + 5;
    auto list =
        MakeReportList({QStringLiteral("Label"), QStringLiteral("Value")}, Rows(QStringLiteral("Row"), n));
    CListCtrlPrint job;
    job.m_title = QStringLiteral("Session Details");
    job.m_footer = QStringLiteral("Footer text");
    job.m_pageFormat = QStringLiteral("Page %d of %d");
    job.m_list = list.get();
    job.m_rowCount = n;
    job.OnFilePrint();

    EXPECT_EQ(source.asked, 1);
    EXPECT_EQ(PdfPages(path), 3);
    EXPECT_EQ(PdfTitle(path), QStringLiteral("Trelvix"));
    QStringList expected;
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfPageText(path, page);
        QString missing;
        EXPECT_TRUE(InOrder(text,
                            {QStringLiteral("Session Details"), QStringLiteral("Page %1 of 3").arg(page),
                             QStringLiteral("Label"), QStringLiteral("Value")},
                            &missing))
            << "page " << page << " lacks " << missing.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Footer text"))) << page;
    }
    for (int i = 0; i < n; ++i)
        expected << QStringLiteral("Row %1").arg(i, 3, 10, QLatin1Char('0'));
    QString missing;
    EXPECT_TRUE(InOrder(PdfText(path), expected, &missing)) << missing.toStdString();
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(ListPrintTest, SecondListFollowsWithSeparatorHeadingAndItsOwnColumns)
{
    const int perPage = MeasuredRowsPerPage();
    const QString path = Pdf(QStringLiteral("two.pdf"));
    PdfPrinterSource source(path);
    // The first list ends exactly at the end of page 1.
    auto first = MakeReportList({QStringLiteral("Alpha"), QStringLiteral("Beta")},
                                Rows(QStringLiteral("First"), perPage));
    auto second =
        MakeReportList({QStringLiteral("Gamma"), QStringLiteral("Delta"), QStringLiteral("Epsilon")},
                       Rows(QStringLiteral("Second"), perPage + 3));
    CListCtrlPrint job;
    job.m_title = QStringLiteral("Two lists");
    job.m_pageFormat = QStringLiteral("Page %d of %d");
    job.m_list = first.get();
    job.m_secondList = second.get();
    job.m_secondHeadings << QStringLiteral("Heading of the second list");
    job.m_rowCount = perPage + 4 + perPage + 3;
    job.OnFilePrint();

    ASSERT_EQ(PdfPages(path), 3);
    const QString page1 = PdfPageText(path, 1);
    EXPECT_TRUE(page1.contains(QStringLiteral("First %1").arg(perPage - 1, 3, 10, QLatin1Char('0'))));
    EXPECT_FALSE(page1.contains(QStringLiteral("Gamma")));
    // Page 2 opens with the first list's titles, then the separator heading and the second titles.
    QString missing;
    EXPECT_TRUE(InOrder(PdfPageText(path, 2),
                        {QStringLiteral("Page 2 of 3"), QStringLiteral("Alpha"),
                         QStringLiteral("Heading of the second list"), QStringLiteral("Gamma"),
                         QStringLiteral("Epsilon"), QStringLiteral("Second 000")},
                        &missing))
        << missing.toStdString();
    // Page 3 takes the second list's columns and continues its rows without a gap or a repeat.
    const QString page3 = PdfPageText(path, 3);
    EXPECT_TRUE(page3.contains(QStringLiteral("Gamma")));
    EXPECT_FALSE(page3.contains(QStringLiteral("Alpha")));
    QStringList all;
    for (int i = 0; i < perPage + 3; ++i)
        all << QStringLiteral("Second %1").arg(i, 3, 10, QLatin1Char('0'));
    EXPECT_TRUE(InOrder(PdfText(path), all, &missing)) << missing.toStdString();
    EXPECT_EQ(PdfText(path).count(QStringLiteral("Second 0")), perPage + 3);
}

// The second list's separator, heading and column titles take four row slots. When the first list
// ends in a page's last slots they go to the next page instead of running into the bottom margin; no
// row is lost or repeated, and every page's ink stays inside the margins at the fonts' sizes.
TEST_F(ListPrintTest, SecondListHeadingStaysInsideTheBottomMargin)
{
    const int perPage = MeasuredRowsPerPage();
    ASSERT_GT(perPage, 8);
    // First-list lengths: ending 3, 2, 1 and 0 slots short of a full page (the heading does not fit),
    // 4 short (it just fits), a full page, and one page and a half.
    for (const int firstRows :
         {perPage - 3, perPage - 2, perPage - 1, perPage - 4, perPage, perPage + perPage / 2}) {
        SCOPED_TRACE(firstRows);
        const QString path = Pdf(QStringLiteral("margin%1.pdf").arg(firstRows));
        PdfPrinterSource source(path);
        const int secondRows = perPage + 2;
        auto first = MakeReportList({QStringLiteral("Alpha"), QStringLiteral("Beta")},
                                    Rows(QStringLiteral("First"), firstRows));
        auto second = MakeReportList({QStringLiteral("Gamma"), QStringLiteral("Delta")},
                                     Rows(QStringLiteral("Second"), secondRows));
        CListCtrlPrint job;
        job.m_title = QStringLiteral("Two lists");
        job.m_footer = QStringLiteral("Footer line");
        job.m_pageFormat = QStringLiteral("Page %d of %d");
        job.m_list = first.get();
        job.m_secondList = second.get();
        job.m_secondHeadings << QStringLiteral("Heading");
        job.m_rowCount = firstRows + 4 + secondRows;
        job.OnFilePrint();

        const int pages = PdfPages(path);
        ASSERT_EQ(pages, job.PageCount());
        for (int page = 1; page <= pages; ++page) {
            const PageLook look = LookAtPage(path, page);
            const QRectF inside = look.Inside(10.0);
            EXPECT_TRUE(inside.contains(look.ink)) << "page " << page << ": ink " << look.ink.top() << " to "
                                                   << look.ink.bottom() << " of " << look.size.height();
            // Nothing runs into the footer either.
            double footerTop = inside.bottom();
            for (const PdfWord& w : look.words)
                if (w.text == QStringLiteral("Footer"))
                    footerTop = w.box.top();
            EXPECT_LT(footerTop, inside.bottom()) << "page " << page << ": no footer";
            for (const PdfWord& w : look.words) {
                EXPECT_TRUE(inside.contains(w.box)) << "page " << page << ": " << w.text.toStdString();
                if (w.text != QStringLiteral("Footer") && w.text != QStringLiteral("line")) {
                    EXPECT_LE(w.box.bottom(), footerTop + 0.5)
                        << "page " << page << ": " << w.text.toStdString();
                }
            }
            // Texts at their sizes: the rows in 8 points, the page header in 12.
            int rows = 0;
            for (const PdfWord& w : look.words) {
                if (!w.text.startsWith(QLatin1Char('v')))
                    continue;
                ++rows;
                EXPECT_GT(w.box.height(), 7.0) << w.text.toStdString();
                EXPECT_LT(w.box.height(), 12.0) << w.text.toStdString();
            }
            EXPECT_GT(rows, 0) << "page " << page;
            EXPECT_GT(look.HeightOf(QStringLiteral("Page")), 10.5);
            EXPECT_LT(look.HeightOf(QStringLiteral("Page")), 18.0);
        }
        QStringList all;
        for (int i = 0; i < firstRows; ++i)
            all << QStringLiteral("First %1").arg(i, 3, 10, QLatin1Char('0'));
        all << QStringLiteral("Heading") << QStringLiteral("Gamma");
        for (int i = 0; i < secondRows; ++i)
            all << QStringLiteral("Second %1").arg(i, 3, 10, QLatin1Char('0'));
        QString missing;
        const QString text = PdfText(path);
        EXPECT_TRUE(InOrder(text, all, &missing)) << missing.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("Second ")), secondRows);
        EXPECT_EQ(text.count(QStringLiteral("First ")), firstRows);
        EXPECT_EQ(text.count(QStringLiteral("Heading")), 1);
    }
}

TEST_F(ListPrintTest, BackwardsRunPrintsLastPageFirstWithItsOwnColumns)
{
    const int perPage = MeasuredRowsPerPage();
    const QString path = Pdf(QStringLiteral("back.pdf"));
    PdfPrinterSource source(path);
    source.fromPage = 3;
    source.toPage = 2;
    auto first = MakeReportList({QStringLiteral("Alpha")}, Rows(QStringLiteral("First"), 3));
    auto second = MakeReportList({QStringLiteral("Gamma")}, Rows(QStringLiteral("Second"), 2 * perPage));
    CListCtrlPrint job;
    job.m_pageFormat = QStringLiteral("Page %d of %d");
    job.m_list = first.get();
    job.m_secondList = second.get();
    job.m_rowCount = 3 + 4 + 2 * perPage;
    job.OnFilePrint();

    ASSERT_EQ(PdfPages(path), 2);
    const QString printedFirst = PdfPageText(path, 1);
    EXPECT_TRUE(printedFirst.contains(QStringLiteral("Page 3 of 3")));
    EXPECT_TRUE(printedFirst.contains(QStringLiteral("Gamma")));
    EXPECT_FALSE(printedFirst.contains(QStringLiteral("Alpha")));
    // Page 3's first row is global row 2 x perPage: second-list row 2 x perPage - 7.
    EXPECT_TRUE(
        printedFirst.contains(QStringLiteral("Second %1").arg(2 * perPage - 7, 3, 10, QLatin1Char('0'))));
    EXPECT_TRUE(PdfPageText(path, 2).contains(QStringLiteral("Page 2 of 3")));
}

TEST_F(ListPrintTest, NothingToPrintEndsQuietly)
{
    const QString path = Pdf(QStringLiteral("none.pdf"));
    PdfPrinterSource source(path);
    auto empty = MakeReportList({}, {});
    auto list = MakeReportList({QStringLiteral("A")}, Rows(QStringLiteral("R"), 2));
    struct Case
    {
        QTableView* list;
        int rows;
    } cases[] = {{nullptr, 3}, {list.get(), 0}, {empty.get(), 2}};
    for (const Case& c : cases) {
        CListCtrlPrint job;
        job.m_list = c.list;
        job.m_rowCount = c.rows;
        job.OnFilePrint();
    }
    EXPECT_EQ(source.asked, 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(prompt.calls().empty());
}

namespace {

// Presses the progress dialog's Cancel while page `cancelOn` is drawn.
class CancellingPrint : public CListCtrlPrint
{
public:
    void OnPrint(QPainter& painter, CPrintInfo& info) override
    {
        CListCtrlPrint::OnPrint(painter, info);
        printed << info.currentPage;
        pageTexts << FindControl(StatusDialog(), CPrintStatus::kPageTextId)->property("text").toString();
        mainWindowEnabled << (mainWindow && mainWindow->isEnabled());
        if (info.currentPage == cancelOn)
            FindControlAs<QPushButton>(StatusDialog(), CPrintStatus::kCancelId)->click();
    }
    int cancelOn = 0;
    QWidget* mainWindow = nullptr;
    QList<bool> mainWindowEnabled;
    QList<int> printed;
    QStringList pageTexts;
};

} // namespace

class MainWindowHost : public ExportHost
{
public:
    QWidget* MainWindow() override { return &window; }
    QWidget window;
};

// Cancel leaves no file of its own: none where there was none, and an older file of the chosen name
// as it was (the printout is written beside it and put in place only when whole).
TEST_F(ListPrintTest, CancelDuringPageTwoOfFiveStopsAfterThatPageWithoutAMessage)
{
    const int perPage = MeasuredRowsPerPage();
    for (const QByteArray& older : {QByteArray(), QByteArray("%PDF-1.4 an older report\n%%EOF\n")}) {
        SCOPED_TRACE(older.isEmpty() ? "no older file" : "an older file");
        prompt.clear();
        MainWindowHost host;
        ExportHost* previousHost = ExportHost::install(&host);
        const QString path = Pdf(QStringLiteral("cancel.pdf"));
        QFile::remove(path);
        if (!older.isEmpty()) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(older), older.size());
        }
        PdfPrinterSource source(path);
        auto list = MakeReportList({QStringLiteral("A")}, Rows(QStringLiteral("R"), 5 * perPage));
        CancellingPrint job;
        job.cancelOn = 2;
        job.mainWindow = &host.window;
        job.m_pageFormat = QStringLiteral("Page %d of %d");
        job.m_list = list.get();
        job.m_rowCount = 5 * perPage;
        job.OnFilePrint();

        EXPECT_EQ(job.printed, (QList<int>{1, 2}));
        EXPECT_TRUE(job.pageTexts.value(0).startsWith(QStringLiteral("Page 1 of 5, ?? left")));
        EXPECT_TRUE(prompt.calls().empty());
        if (older.isEmpty()) {
            EXPECT_FALSE(QFile::exists(path)); // the aborted job leaves no file
        } else {
            QFile back(path);
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            EXPECT_EQ(back.readAll(), older);
        }
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath())
                      .entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(job.StatusDialog(), nullptr);
        EXPECT_TRUE(CPrintStatus::UserAbort());
        EXPECT_EQ(job.mainWindowEnabled, (QList<bool>{false, false})); // disabled while the job runs
        EXPECT_TRUE(host.window.isEnabled());
        ExportHost::install(previousHost);
    }
}

TEST_F(ListPrintTest, ADocumentThatCannotStartIsReported)
{
    PdfPrinterSource source(dir.filePath(QStringLiteral("missing/folder/x.pdf")));
    auto list = MakeReportList({QStringLiteral("A")}, Rows(QStringLiteral("R"), 3));
    CListCtrlPrint job;
    job.m_list = list.get();
    job.m_rowCount = 3;
    job.OnFilePrint();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Could not start print job."));
    EXPECT_EQ(job.StatusDialog(), nullptr);
}

TEST_F(ListPrintTest, PdfModePrintsToItsFileWithoutAskingForAPrinter)
{
    PdfPrinterSource source(Pdf(QStringLiteral("unused.pdf")));
    const QString path = Pdf(QStringLiteral("mode.pdf"));
    auto list = MakeReportList({QStringLiteral("A")}, Rows(QStringLiteral("R"), 3));
    CListCtrlPrint job;
    job.m_pdfMode = true;
    job.m_pdfFile = path;
    job.m_documentTitle = QStringLiteral("Report");
    job.m_list = list.get();
    job.m_rowCount = 3;
    job.OnFilePrint();
    EXPECT_EQ(source.asked, 0);
    EXPECT_EQ(PdfPages(path), 1);
    EXPECT_EQ(PdfTitle(path), QStringLiteral("Report"));
}

// A report printed to a PDF file that cannot be written whole (a full disk; here a file-size limit)
// stops with a message naming the file, and an older file of that name is kept as it was (the user's
// Cancel still ends the job without a message, as before).
TEST_F(ListPrintTest, APdfThatCannotBeWrittenWholeIsToldAndTheOlderFileKept)
{
    const int perPage = MeasuredRowsPerPage();
    const QString path = Pdf(QStringLiteral("report.pdf"));
    const QByteArray older = "%PDF-1.4 an older report\n%%EOF\n";
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(older), older.size());
    }
    PdfPrinterSource source(path);
    const int n = 12 * perPage;
    auto list =
        MakeReportList({QStringLiteral("Label"), QStringLiteral("Value")}, Rows(QStringLiteral("Row"), n));
    CListCtrlPrint job;
    job.m_title = QStringLiteral("Session Details");
    job.m_pageFormat = QStringLiteral("Page %d of %d");
    job.m_list = list.get();
    job.m_rowCount = n;
    WithFileSizeLimit(4096, [&] {
        job.OnFilePrint();
        return true;
    });
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), older);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.contains(path)) << prompt.calls()[0].text.toStdString();
}
