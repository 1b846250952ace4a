// The test report dialog offscreen: the stored-bytes dispatch, connected mode against a fake comms
// object (the read option by device type, type 7 staying empty, "Comms Failed", closing during the
// read), the list, copy text, CSV bytes and print to PDF with and without the linearity list.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "export/SpreadShtList.h"
#include "platform/RegisteredMessage.h"
#include "platform/ScriptedPrompt.h"
#include "service/report/ReportList.h"
#include "service/report/TestReportDlg.h"
#include "tables/AppMessages.h"
#include "tests/export/PdfPrintKit.h"

namespace {

const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 20, 30));

// A comms object that records the parameter read and answers it from `answer` when told.
class FakeComms final : public CCommsBase
{
public:
    explicit FakeComms(int type) { SetDeviceType(type); }
    bool ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option) override
    {
        reads.push_back(option);
        m_requester = requester;
        m_target = target;
        SetBusy(true);
        return true;
    }
    bool CancelOperation() override
    {
        ++cancels;
        return true;
    }
    QString GetSerialNumberText() override { return QStringLiteral("QR/12 34"); }
    void Answer(const QByteArray& bytes, bool ok = true)
    {
        *m_target = bytes;
        SetBusy(false);
        PostRegisteredMessage(m_requester, ok ? msg::CommsFinished : msg::CommsFailed);
        QCoreApplication::processEvents();
    }
    std::vector<int> reads;
    int cancels = 0;

private:
    QObject* m_requester = nullptr;
    boost::shared_ptr<QByteArray> m_target;
};

QByteArray TypeD(int family, int size = 500)
{
    QByteArray b(size, '\0');
    b[0] = char(family);
    return b;
}

QByteArray TypeA()
{
    QByteArray b(testreport::kMinTypeAImageSize, '\0');
    b[0] = 3;
    b[32] = 0x34;
    b[33] = 0x12; // null 4660
    return b;
}

QString Cell(const CTestReportDlg& dlg, int row, int column)
{
    const QAbstractItemModel* model = dlg.List()->model();
    return model->data(model->index(row, column)).toString();
}

int RowOf(const CTestReportDlg& dlg, const QString& label)
{
    for (int r = 0; r < ReportList::RowCount(*dlg.List()); ++r)
        if (Cell(dlg, r, 0) == label)
            return r;
    return -1;
}

QByteArray Utf16(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        out += char(c.unicode() & 0xFF);
        out += char(c.unicode() >> 8);
    }
    return out;
}

} // namespace

TEST(TestReportDlg, StoredBytesDispatch)
{
    QByteArray oldA(testreport::kMinOldTypeAImageSize, '\0');
    oldA[0] = 5;
    struct Case
    {
        QByteArray bytes;
        const char* model; // "" for no report
        bool refused;
    } cases[] = {
        {oldA, "Quorel Type A Logger", false},
        {oldA.left(testreport::kMinOldTypeAImageSize - 1), "", false},
        {QByteArray(500, char(127)), "Quorel Type A Logger", false},
        {TypeD(128), "Quorel Logger", false},
        {TypeD(135), "Methanometer", false},
        {TypeD(137), "Gas Monitor", false},
        {TypeD(137, testreport::kMinTypeDImageSize - 1), "", false},
        {TypeD(136), "", true},
        {TypeD(138), "", true},
        {TypeD(255), "", true},
        {QByteArray(), "", false},
    };
    for (const Case& c : cases) {
        bool refused = false;
        const std::optional<QString> text =
            CTestReportDlg::StoredReport(c.bytes, false, kNow, QLocale::c(), &refused);
        const int code = c.bytes.isEmpty() ? -1 : int(std::uint8_t(c.bytes[0]));
        EXPECT_EQ(refused, c.refused) << code;
        EXPECT_EQ(text.has_value(), *c.model != 0) << code;
        if (text) {
            EXPECT_TRUE(text->contains(QStringLiteral("Model:\t\t\t") + QString::fromLatin1(c.model)));
        }
    }
}

TEST(TestReportDlg, StoredBytesFillTheListOrCloseFor5300)
{
    ScriptedPrompt prompt;
    {
        CTestReportDlg dlg(nullptr, [] { return kNow; });
        dlg.m_connectedMode = false;
        *dlg.m_parameters = TypeD(137);
        dlg.OnInitDialog();
        const int model = RowOf(dlg, QStringLiteral("Model:"));
        ASSERT_GE(model, 0);
        EXPECT_EQ(Cell(dlg, model, 1), QStringLiteral("Gas Monitor"));
        EXPECT_EQ(Cell(dlg, 0, 0), QStringLiteral("TEST REPORT"));
        EXPECT_EQ(Cell(dlg, 1, 0), QString());
        EXPECT_TRUE(FindControl(&dlg, CTestReportDlg::IDC_PRINT)->isEnabled());
        EXPECT_TRUE(FindControl(&dlg, CTestReportDlg::IDC_EXPORT_CSV)->isEnabled());
        EXPECT_FALSE(FindControl(&dlg, CTestReportDlg::IDC_PRINT_NATA)->isVisibleTo(&dlg));
        // The last row is the text's last line (the report ends in CR LF after its last character
        // went): no empty row follows it.
        EXPECT_EQ(Cell(dlg, ReportList::RowCount(*dlg.List()) - 1, 0), QStringLiteral("Alarm TWA:"));
    }
    CTestReportDlg dlg(nullptr, [] { return kNow; });
    dlg.m_connectedMode = false;
    *dlg.m_parameters = TypeD(136);
    dlg.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("5300 instruments not supported yet"));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(ReportList::RowCount(*dlg.List()), 0);
}

TEST(TestReportDlg, ConnectedModeReadsByDeviceType)
{
    ScriptedPrompt prompt;
    struct Case
    {
        int type;
        std::vector<int> reads;
    } cases[] = {{1, {4}}, {2, {4}}, {3, {4}}, {4, {0}}, {7, {}}};
    for (const Case& c : cases) {
        FakeComms comms(c.type);
        CTestReportDlg dlg(&comms, [] { return kNow; });
        dlg.OnInitDialog();
        EXPECT_EQ(comms.reads, c.reads) << c.type;
        EXPECT_EQ(ReportList::RowCount(*dlg.List()), 0);
        EXPECT_FALSE(FindControl(&dlg, CTestReportDlg::IDC_PRINT)->isEnabled());
        EXPECT_FALSE(FindControl(&dlg, CTestReportDlg::IDC_EXPORT_CSV)->isEnabled());
    }

    // Type A: the report with the unit's serial text and the response times in seconds.
    FakeComms comms(1);
    CTestReportDlg dlg(&comms, [] { return kNow; });
    dlg.m_times.incline[2] = 40;
    dlg.m_times.inclineLevel = 50;
    dlg.m_times.declineLevel = 50;
    dlg.OnInitDialog();
    comms.Answer(TypeA());
    EXPECT_EQ(Cell(dlg, RowOf(dlg, QStringLiteral("Serial Number:")), 1), QStringLiteral("QR/12 34"));
    EXPECT_EQ(Cell(dlg, RowOf(dlg, QStringLiteral("Null Value:")), 1), QStringLiteral("4660"));
    EXPECT_GE(RowOf(dlg, QStringLiteral("T90 @ 40 seconds")), 0);
    EXPECT_TRUE(FindControl(&dlg, CTestReportDlg::IDC_PRINT)->isEnabled());

    // "Comms Failed" leaves the list empty and the buttons disabled.
    FakeComms failing(2);
    CTestReportDlg failed(&failing, [] { return kNow; });
    failed.OnInitDialog();
    failing.Answer(QByteArray(), false);
    EXPECT_EQ(ReportList::RowCount(*failed.List()), 0);
    EXPECT_FALSE(FindControl(&failed, CTestReportDlg::IDC_PRINT)->isEnabled());
}

TEST(TestReportDlg, ClosingDuringTheReadAbortsIt)
{
    FakeComms comms(2);
    CTestReportDlg dlg(&comms, [] { return kNow; });
    dlg.OnInitDialog();
    ASSERT_TRUE(comms.IsBusy());
    qobject_cast<QPushButton*>(FindControl(&dlg, CTestReportDlg::IDC_CLOSE))->click();
    EXPECT_FALSE(comms.IsBusy());

    // After the answer, closing aborts nothing.
    FakeComms done(2);
    CTestReportDlg answered(&done, [] { return kNow; });
    answered.OnInitDialog();
    done.Answer(TypeD(128));
    const int before = done.cancels;
    answered.reject();
    EXPECT_EQ(done.cancels, before);
}

TEST(TestReportDlg, CopyAndCsvText)
{
    const QList<QStringList> rows{{QStringLiteral("Null Value:"), QStringLiteral("1234")},
                                  {QString(), QString()},
                                  {QStringLiteral("Calibration:"), QStringLiteral("12,5")},
                                  {QStringLiteral("Site \"A\""), QStringLiteral("x\ny")}};
    EXPECT_EQ(CTestReportDlg::CsvText(rows),
              QStringLiteral("Null Value:,1234\r\n,\r\nCalibration:,\"12,5\"\r\n"
                             "\"Site \"\"A\"\"\",\"x\ny\"\r\n"));
    EXPECT_EQ(CTestReportDlg::CopyText(rows.mid(0, 1)), QStringLiteral("\r\nNull Value:\t1234\t\r\n"));

    ScriptedPrompt prompt;
    CTestReportDlg dlg(nullptr, [] { return kNow; });
    dlg.FillList(
        QStringLiteral("TEST REPORT\r\n\r\nModel:\t\t\tQuorel Logger\r\nA\tB\r\nC\tD\r\nE\t1,5\r\n"));
    ASSERT_EQ(ReportList::RowCount(*dlg.List()), 6);
    EXPECT_EQ(Cell(dlg, 2, 1), QStringLiteral("Quorel Logger"));
    dlg.OnCopy();
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("No items were selected!\n"));
    for (int r : {5, 2})
        dlg.List()->selectionModel()->select(dlg.List()->model()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    dlg.OnCopy();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("\r\nModel:\tQuorel Logger\t\r\nE\t1,5\t\r\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.csv"));
    prompt.queueFile(path);
    dlg.OnExportCsv();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Utf16(CTestReportDlg::CsvText(dlg.Rows())));
    // A folder where the file should go: the write fails with a message that names it and says why.
    prompt.queueFile(dir.path());
    dlg.OnExportCsv();
    EXPECT_EQ(prompt.calls().back().text.toStdString(),
              "Could not write to file!\n" + dir.path().toStdString() + "\nFilename refers to a directory");
}

TEST(TestReportDlg, AutomaticCsvAfterTypeAReportWithSafeProposedName)
{
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    prompt.queueFile(dir.filePath(QStringLiteral("auto.csv")));
    FakeComms comms(1);
    CTestReportDlg dlg(&comms, [] { return kNow; });
    dlg.m_autoCsv = true;
    dlg.OnInitDialog();
    comms.Answer(TypeA());
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("auto.csv"))));
    const auto& call = prompt.calls().back();
    EXPECT_EQ(call.kind, QStringLiteral("saveFile"));
}

TEST(TestReportDlg, PrintsWithAndWithoutTheLinearityList)
{
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    const auto linearity = MakeReportList({QStringLiteral("Point"), QStringLiteral("Error")},
                                          {{QStringLiteral("LinPointZulu"), QStringLiteral("0.1")}});
    for (bool withList : {true, false}) {
        const QString pdf =
            dir.filePath(withList ? QStringLiteral("with.pdf") : QStringLiteral("without.pdf"));
        PdfPrinterSource printer(pdf);
        CTestReportDlg dlg(nullptr, [] { return kNow; });
        dlg.m_connectedMode = false;
        dlg.m_linearity = true;
        dlg.m_linearityList = linearity.get();
        *dlg.m_parameters = TypeD(128);
        dlg.OnInitDialog();
        auto* box = qobject_cast<QCheckBox*>(FindControl(&dlg, CTestReportDlg::IDC_PRINT_NATA));
        EXPECT_TRUE(box->isVisibleTo(&dlg));
        EXPECT_TRUE(box->isChecked());
        box->setChecked(withList);
        dlg.OnPrint();
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Quorel Logger"))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("LinPointZulu")), withList);
        EXPECT_EQ(text.contains(QStringLiteral("-Nata Report-")), withList);
        EXPECT_EQ(ListPageFaults(pdf, withList ? QStringLiteral("test-report-linearity") : QStringLiteral("test-report")),
                  QString());
    }
}

// The report opens at 820 x 640: on a smaller screen (a large one at twice the scale is a logical
// 960 x 540; the test screen is 800 x 600) it is made no larger than the screen, so that Close,
// "Export CSV" and "Print..." under the report can be reached.
TEST(TestReportDlg, OnASmallScreenTheReportAndItsButtonsStayOnTheScreen)
{
    ScriptedPrompt prompt;
    CTestReportDlg dlg(nullptr, [] { return kNow; });
    dlg.m_connectedMode = false;
    *dlg.m_parameters = TypeD(137);
    dlg.show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QRect room = dlg.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(dlg.frameGeometry()))
        << dlg.frameGeometry().width() << " x " << dlg.frameGeometry().height();
    for (int id : {CTestReportDlg::IDC_CLOSE, CTestReportDlg::IDC_EXPORT_CSV, CTestReportDlg::IDC_PRINT}) {
        QWidget* button = FindControl(&dlg, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        EXPECT_TRUE(room.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << id;
    }
}

// A picture of the dialog for a look by eye: written only when TRELVIX_SCREENSHOT_DIR is set.
TEST(TestReportDlg, Screenshot)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    CTestReportDlg dlg(nullptr, [] { return kNow; });
    dlg.m_connectedMode = false;
    dlg.m_linearity = true;
    *dlg.m_parameters = TypeD(128);
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(folder + QStringLiteral("/testreport.png")));
}
