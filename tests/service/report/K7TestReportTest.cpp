// The K7, Tlm and NX production test report: the model line by kind name and discovery, the SIM
// messages, the list, the copy text and the CSV bytes with the "Inspected by:" line.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QTimer>

#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "export/SpreadShtList.h"
#include "platform/ScriptedPrompt.h"
#include "service/report/K7TestReportDlg.h"
#include "service/report/K7TestReportService.h"
#include "service/report/ReportList.h"
#include "tests/export/PdfPrintKit.h"

using namespace k7report;

namespace {

const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 20, 30));

Fields Filled()
{
    Fields f;
    f.sensorTypeLine = QStringLiteral("Sensor Type: 28-1\t\t\t4");
    f.serialNumberLine = QStringLiteral("Serial Number:\t\t\t12345678");
    f.firmwareLine = QStringLiteral("Firmware Version:\t\t\t2.10");
    f.configFileLine = QStringLiteral("CFG File Name:\t\t\tsite,b");
    f.memoryLine = QStringLiteral("Memory Status:\t\t\t12%");
    f.calibrationDateLine = QStringLiteral("Calibration Date:\t\t\t01/02/2024");
    f.calibrationLevelLine = QStringLiteral("Calibration Level:\t\t\t25");
    f.fileName = QStringLiteral("12345678");
    return f;
}

} // namespace

TEST(K7Report, ModelLineByKindNameAndDiscovery)
{
    struct Case
    {
        const char* name;
        bool overIrDA;
        bool k7;
    } cases[] = {{"Corvelle", true, true}, {"corvelle", true, true}, {"QR K7", false, true},
                 {"qr k7", false, true},   {"QR K7", true, false},   {"Corvelle", false, false},
                 {"NX", true, false},      {"Tlm", true, false},     {"QR Tlm", false, false},
                 {"", true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsK7(QString::fromLatin1(c.name), c.overIrDA), c.k7) << c.name << " " << c.overIrDA;

    const QString text = BuildReport(Filled(), true, kNow, QLocale::c());
    EXPECT_EQ(text, QStringLiteral("TEST REPORT\r\n\r\n") +
                        QLocale::c().toString(kNow, QLocale::ShortFormat) +
                        QStringLiteral("\r\n\r\n--Instrument--\r\n\r\nModel:\t\t\tQuorel Type K7 Logger\r\n"
                                       "Sensor Type: 28-1\t\t\t4\r\nSerial Number:\t\t\t12345678\r\n"
                                       "Firmware Version:\t\t\t2.10\r\nCFG File Name:\t\t\tsite,b\r\n"
                                       "Calibration Date:\t\t\t01/02/2024\r\nCalibration Level:\t\t\t25\r\n"
                                       "Memory Status:\t\t\t12%\r\n\r\n"));
    EXPECT_TRUE(BuildReport(Filled(), false, kNow, QLocale::c())
                    .contains(QStringLiteral("Model:\t\t\tQuorel Type Tlm Logger\r\n")));
}

TEST(K7Report, SimMessagesForTelemetryUnitsOnly)
{
    Fields f = Filled();
    EXPECT_TRUE(SimMessages(f, false).isEmpty());
    f.simUserName = QStringLiteral("u");
    f.accessPointName = QStringLiteral("apn");
    f.simPassword = QStringLiteral("p");
    f.simPinCode = QStringLiteral("1234");
    EXPECT_EQ(SimMessages(f, false),
              (QStringList{QStringLiteral("Error: The APN field has not been cleared!"),
                           QStringLiteral("Error: The PIN Code field has not been cleared!"),
                           QStringLiteral("Error: The Password field has not been cleared!"),
                           QStringLiteral("Error: The Username field has not been cleared!")}));
    EXPECT_TRUE(SimMessages(f, true).isEmpty());
}

TEST(K7Report, DialogListCopyAndCsv)
{
    ScriptedPrompt prompt;
    CK7TestReportDlg dlg(nullptr, [] { return kNow; });
    dlg.m_fields = Filled();
    dlg.m_fields.simPinCode = QStringLiteral("0000");
    dlg.m_kindName = QStringLiteral("NX");
    dlg.OnInitDialog();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Error: The PIN Code field has not been cleared!"));

    CSpreadShtList& list = *dlg.List();
    const QList<QStringList> rows = ReportList::Rows(list);
    ASSERT_EQ(rows.size(), 15); // no empty row after the last line
    int level = -1;
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r][0] == QStringLiteral("Calibration Level:"))
            level = r;
    ASSERT_GE(level, 0);
    EXPECT_EQ(rows[level][1], QStringLiteral("25"));
    EXPECT_EQ(rows[6][1], QStringLiteral("Quorel Type Tlm Logger"));

    for (int r : {6, 7, 8})
        list.selectionModel()->select(list.model()->index(r, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dlg.OnCopy();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("\r\nModel:\tQuorel Type Tlm Logger\t\r\nSensor Type: 28-1\t4\t\r\n"
                             "Serial Number:\t12345678\t\r\n"));

    qobject_cast<QLineEdit*>(FindControl(&dlg, CK7TestReportDlg::IDC_INSPECTED_BY))
        ->setText(QStringLiteral("J. Doe"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("12345678.csv"));
    prompt.queueFile(path);
    dlg.OnExportCsv();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("TEST REPORT,\r\n,\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nCFG File Name:,\"site,b\"\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("Memory Status:,12%\r\n,\r\nInspected by:\tJ. Doe")));
    EXPECT_FALSE(bytes.startsWith("\xFF\xFE")); // no byte-order mark
}

// The manufacturing page's summary reaches the report through the installed service: every line in
// its place, the kind name and discovery from the link names (a Tlm found over infrared), and the SIM
// fields checked.
TEST(K7Report, ServiceOpensTheReportFromThePageSummary)
{
    ScriptedPrompt prompt;
    LinkNames::Reset();
    LinkNames::SetLinkOverIrDA(1);
    LinkNames::SetLinkModelName(QStringLiteral("Tlm"));
    K7TestSummary summary;
    summary.cfgFileName = QStringLiteral("CFG File Name:\t\t\tsite");
    summary.calibrationDate = QStringLiteral("Calibration Date:\t\t\t01/02/2024");
    summary.serialDigits = QStringLiteral("31012345");
    summary.serialNumber = QStringLiteral("Serial Number:\t\t\t31012345");
    summary.sensorType = QStringLiteral("Sensor Type: 28-1\t\t\t4");
    summary.firmwareVersion = QStringLiteral("Firmware Version:\t\t\t2.10");
    summary.memoryStatus = QStringLiteral("Memory Status:\t\t\t7%");
    summary.calibrationLevel = QStringLiteral("Calibration Level:\t\t\t25");
    summary.apn = QStringLiteral("internet");

    const Fields fields = K7TestReportService::FieldsOf(summary);
    EXPECT_EQ(fields.serialNumberLine, summary.serialNumber);
    EXPECT_EQ(fields.memoryLine, summary.memoryStatus);
    EXPECT_EQ(fields.accessPointName, QStringLiteral("internet"));
    EXPECT_EQ(fields.fileName, QStringLiteral("31012345"));

    QString seenText;
    QString seenModel;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CK7TestReportDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seenText = dlg->ReportText();
        for (const QStringList& row : ReportList::Rows(*dlg->List()))
            if (row[0] == QStringLiteral("Model:"))
                seenModel = row[1];
        dlg->reject();
    });
    K7TestReportService service;
    service.ShowK7TestReport(nullptr, summary);
    EXPECT_TRUE(seenText.contains(QStringLiteral("31012345")));
    EXPECT_EQ(seenModel, QStringLiteral("Quorel Type Tlm Logger"));
    ASSERT_EQ(prompt.calls().size(), 1u); // the access point name was not cleared
    EXPECT_TRUE(prompt.calls()[0].text.contains(QStringLiteral("cleared")));
    LinkNames::Reset();
}

// Print: the whole list under the report's title, every row's two cells on one line, and no column
// titles (the list has none).
TEST(K7Report, PrintsTheList)
{
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("k7.pdf"));
    PdfPrinterSource printer(pdf);
    CK7TestReportDlg dlg(nullptr, [] { return kNow; });
    dlg.m_fields = Filled();
    dlg.m_kindName = QStringLiteral("Corvelle");
    dlg.OnInitDialog();
    dlg.OnPrint();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Production Test Report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Model:\\s+Quorel Type K7 Logger"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Memory Status:\\s+12%"))));
    EXPECT_FALSE(text.contains(
        QRegularExpression(QStringLiteral("^\\s*1\\s+2\\s*$"), QRegularExpression::MultilineOption)));
    EXPECT_EQ(ListPageFaults(pdf, QStringLiteral("k7-report")), QString());
}

// A picture of the dialog for a look by eye: written only when TRELVIX_SCREENSHOT_DIR is set.
TEST(K7Report, Screenshot)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    CK7TestReportDlg dlg(nullptr, [] { return kNow; });
    dlg.m_fields = Filled();
    dlg.m_kindName = QStringLiteral("Corvelle");
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(folder + QStringLiteral("/k7report.png")));
}
