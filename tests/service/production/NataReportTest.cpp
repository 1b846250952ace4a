// The linearity report window offscreen: its list filled from a report (rows, columns, marks, title),
// a second report over the same rows, the column widths, Close, printing to PDF read back; and the
// graph window that owns it: shown when a linearisation log opens, toggled by its command, and its
// list printed by the test report of the same unit.
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "docview/CommandIds.h"
#include "export/SpreadShtList.h"
#include "graph/InsertSN.h"
#include "platform/ScriptedPrompt.h"
#include "service/production/NataReport.h"
#include "service/report/TestReportDlg.h"
#include "tests/export/PdfPrintKit.h"
#include "tests/graph/linear/LinearFixture.h"

namespace {

linearreport::Report Report(float firstAverage, std::uint32_t serial = 1234)
{
    linearreport::Input in;
    const float levels[5] = {10, 20, 30, 40, 50};
    const float averages[5] = {firstAverage, 19.6f, 30, 40.1f, 50};
    for (int s = 0; s < 5; ++s) {
        in.record.appliedLevels[std::size_t(s)] = levels[s];
        in.averages[std::size_t(s)] = averages[s];
    }
    in.record.calStep = 2;
    in.decimals = 1;
    in.fullScale = 100.0f;
    in.serial = serial;
    return linearreport::Build(in, QLocale::c());
}

QString Cell(CNataReport& report, int row, int column)
{
    return report.List()->model()->index(row, column).data().toString();
}

// Creates the service layer's report window for each graph window, as the shell does.
class ReportHost : public LinearHost
{
public:
    LinearityReportWindow* CreateLinearityReport(CGraphView& view) override { return new CNataReport(&view); }
};

// The graph window of a linearisation log with the report window made by the host at construction.
struct LogWindow
{
    LogWindow() : locale(QLocale())
    {
        QLocale::setDefault(QLocale::c());
        doc = std::make_unique<CSessionDoc>();
        doc->SetSession(LinearisationLog({11, 20, 30, 41, 50}));
        view = std::make_unique<CGraphView>(doc.get());
        view->resize(1200, 800);
        view->show();
        view->OnInitialUpdate();
        QCoreApplication::processEvents();
    }
    ~LogWindow()
    {
        view.reset();
        doc.reset();
        QLocale::setDefault(locale);
    }
    QLocale locale;
    ReportHost host;
    std::unique_ptr<CSessionDoc> doc;
    std::unique_ptr<CGraphView> view;
};

} // namespace

TEST(NataReport, FilledFromAReportAndRefilled)
{
    CNataReport report;
    EXPECT_EQ(ControlId(&report), 270);
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Linearisation Report"));
    ASSERT_TRUE(FindControl(&report, CNataReport::IDC_LIST));
    ASSERT_TRUE(FindControl(&report, CNataReport::IDC_PRINT));
    QStringList titles;
    for (int c = 0; c < 7; ++c)
        titles << report.List()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Applied Gas", "Gas Reading", "RE (%)", "ME (PPM)", "Error Min", "Mid",
                                   "Error Max"}));
    EXPECT_FALSE(report.IsFilled());

    report.SetReport(Report(11.2f));
    EXPECT_TRUE(report.IsFilled());
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Quorel 1234 - Nata Report"));
    ASSERT_EQ(report.List()->model()->rowCount(), 5);
    EXPECT_EQ(Cell(report, 0, 5), QStringLiteral("12.000%"));
    EXPECT_EQ(Cell(report, 1, 4), QStringLiteral("-2.250%"));
    EXPECT_EQ(Cell(report, 4, 3), QString(QChar(0x00B1)) + QStringLiteral(" 3.750ppm"));
    CSpreadShtList* list = report.ReportList();
    for (int c = 4; c <= 6; ++c) {
        EXPECT_TRUE(list->IsFlagged(0, c)) << c;
        EXPECT_FALSE(list->IsFlagged(1, c)) << c;
    }
    EXPECT_FALSE(list->IsFlagged(0, 0));

    // A second report keeps the five rows and replaces their cells and marks.
    report.SetReport(Report(10.1f, 77));
    EXPECT_EQ(report.List()->model()->rowCount(), 5);
    EXPECT_EQ(Cell(report, 0, 1), QStringLiteral("10.1"));
    EXPECT_EQ(Cell(report, 0, 5), QStringLiteral("1.000%"));
    EXPECT_FALSE(list->IsFlagged(0, 5));
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Quorel 77 - Nata Report"));
    EXPECT_EQ(report.ReportText(), Report(10.1f, 77).text);
}

TEST(NataReport, ColumnWidthsCloseAndPrint)
{
    ScriptedPrompt prompt;
    CNataReport report;
    report.SetReport(Report(11.2f));
    report.resize(900, 300);
    report.show();
    QCoreApplication::processEvents();
    const int width = report.List()->viewport()->width();
    const int percents[7] = {13, 13, 14, 20, 13, 13, 13};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(report.List()->columnWidth(c), width * percents[c] / 100) << c;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("nata.pdf"));
    {
        PdfPrinterSource printer(pdf);
        qobject_cast<QPushButton*>(FindControl(&report, CNataReport::IDC_PRINT))->click();
    }
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Quorel 1234 - Nata Report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Linearity Report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1"))) << text.toStdString();
    for (const char* cell : {"Applied Gas", "Error Max", "11.500%", "-1.750%", "7.500%"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(cell))) << cell;
    EXPECT_EQ(ListPageFaults(pdf, QStringLiteral("linearity-report")), QString());

    qobject_cast<QPushButton*>(FindControl(&report, CNataReport::IDC_CLOSE))->click();
    EXPECT_FALSE(report.isVisible());
}

TEST(NataReport, TheGraphWindowShowsItAndTheTestReportPrintsIt)
{
    ScriptedPrompt prompt;
    LogWindow w;
    CGraphView& view = *w.view;
    // Opening the log showed the report of the verification run.
    ASSERT_TRUE(view.NataReportWindow());
    EXPECT_TRUE(view.NataReportVisible());
    auto* report = dynamic_cast<CNataReport*>(view.NataReportWindow());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Quorel 1234 - Nata Report"));
    EXPECT_EQ(Cell(*report, 0, 1), QStringLiteral("11"));
    EXPECT_EQ(Cell(*report, 3, 1), QStringLiteral("41"));

    // The command hides it and shows it again; a rebuild keeps it as it is.
    view.OnCommand(cmd::ID_SHOW_NATA_REPORT);
    EXPECT_FALSE(view.NataReportVisible());
    view.resize(1100, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.NataReportVisible());
    view.OnCommand(cmd::ID_SHOW_NATA_REPORT);
    EXPECT_TRUE(view.NataReportVisible());
    w.host.serviceLevel = 0; // without the service feature the command does nothing
    view.OnCommand(cmd::ID_SHOW_NATA_REPORT);
    EXPECT_TRUE(view.NataReportVisible());

    // The test report of unit QR1234 gets the list and prints it after its own.
    EXPECT_EQ(view.LinearityListFor(QStringLiteral("QR1235")), nullptr);
    QTableView* list = view.LinearityListFor(QStringLiteral("QR1234"));
    ASSERT_EQ(list, report->List());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("test-report.pdf"));
    {
        PdfPrinterSource printer(pdf);
        CTestReportDlg dlg(nullptr, [] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        dlg.m_connectedMode = false;
        dlg.m_linearity = true;
        dlg.m_linearityList = list;
        QByteArray image(500, '\0');
        image[0] = char(133);
        *dlg.m_parameters = image;
        dlg.OnInitDialog();
        dlg.OnPrint();
    }
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("-Nata Report-"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Error Min"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("9.500%"))) << text.toStdString();
    EXPECT_EQ(ListPageFaults(pdf, QStringLiteral("test-report-nata")), QString());

    // The window goes with its graph window.
    QPointer<QWidget> window = report;
    w.view.reset();
    EXPECT_TRUE(window.isNull());
}

// Pictures of the windows for a look by eye: written only when TRELVIX_SCREENSHOT_DIR is set.
TEST(NataReport, Screenshots)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    ScriptedPrompt prompt;
    {
        LinearViewFixture x;
        x.view().OnCommand(cmd::ID_DO_LINEARISATION);
        QCoreApplication::processEvents();
        EXPECT_TRUE(x.view().grab().save(folder + QStringLiteral("/linear-analysis.png")));
    }
    {
        LogWindow w;
        auto* report = dynamic_cast<CNataReport*>(w.view->NataReportWindow());
        ASSERT_TRUE(report);
        report->resize(760, 260);
        QCoreApplication::processEvents();
        EXPECT_TRUE(report->grab().save(folder + QStringLiteral("/nata-report.png")));
        EXPECT_TRUE(w.view->grab().save(folder + QStringLiteral("/linearisation-log.png")));
    }
    CInsertSN sn;
    sn.OnInitDialog();
    sn.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sn.grab().save(folder + QStringLiteral("/insert-sn.png")));
}
