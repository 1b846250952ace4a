// The test report in connected mode against the simulated 5300 behind a real Modbus TCP server: the
// dialog reads the whole 8192-byte image and shows the 5300 report built from exactly the bytes the
// unit holds; closing the dialog while the unit stays silent aborts the read and leaves the link
// free for the next request.
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "export/ReportTextWalker.h"
#include "export/SpreadShtList.h"
#include "service/production/TestReportText.h"
#include "service/report/ReportList.h"
#include "service/report/TestReportDlg.h"
#include "tests/comms/modbus/ModbusTestKit.h"
#include "tests/service/report/ReportRows.h"

namespace {

const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 20, 30));

class ReportOverModbus : public Modbus5300Fixture
{
protected:
    static QString Cell(const CTestReportDlg& dlg, const QString& label)
    {
        return ReportValue(*dlg.List(), label);
    }
};

} // namespace

TEST_F(ReportOverModbus, ConnectedReportShowsTheUnitsImage)
{
    // A site text and a few flags so the report shows more than the identity.
    const QByteArray site("Shaft 7,North");
    for (int i = 0; i < site.size(); ++i)
        server.SetRegister(71 + i, std::uint8_t(site[i]));
    server.SetRegister(71 + site.size(), 0);
    server.SetRegister(64, 0x50); // audio alarms disabled, latching alarms
    server.SetRegister(68, 30);   // log interval 30 s
    server.SetRegister(69, 0);
    MakeComms();
    ASSERT_EQ(comms->GetDeviceType(), 4);

    CTestReportDlg dlg(comms.get(), [] { return kNow; });
    dlg.OnInitDialog();
    ASSERT_TRUE(comms->IsBusy()); // the read runs; the list waits for "Comms Finished"
    EXPECT_EQ(ReportList::RowCount(*dlg.List()), 0);
    ASSERT_TRUE(RunUntil([&] { return ReportList::RowCount(*dlg.List()) > 0; }, 20));

    const QByteArray image = server.Image();
    EXPECT_EQ(*dlg.m_parameters, image);
    const std::optional<QString> expected = testreport::Build5300Report(image, kNow, QLocale());
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(dlg.ReportText(), *expected);
    QList<QStringList> rows;
    for (const QStringList& row : WalkReportText(*expected).upper)
        rows << QStringList{row.value(0), row.value(1)};
    EXPECT_EQ(ReportList::Rows(*dlg.List()), rows);

    EXPECT_EQ(Cell(dlg, QStringLiteral("Model:")), QStringLiteral("Quorel Type 5300 - ID = 136"));
    EXPECT_EQ(Cell(dlg, QStringLiteral("Serial Number")), QStringLiteral("6123"));
    EXPECT_EQ(Cell(dlg, QStringLiteral("Site ID")), QStringLiteral("Shaft 7,North"));
    EXPECT_EQ(Cell(dlg, QStringLiteral("Log Interval")), QStringLiteral("30 seconds"));
    EXPECT_EQ(Cell(dlg, QStringLiteral("Latching Alarms")), QStringLiteral("TRUE"));
    // The text ends in CR LF CR: one empty row closes the list.
    EXPECT_EQ(ReportList::Rows(*dlg.List()).last(), (QStringList{QString(), QString()}));
    EXPECT_TRUE(FindControl(&dlg, CTestReportDlg::IDC_PRINT)->isEnabled());
    EXPECT_TRUE(FindControl(&dlg, CTestReportDlg::IDC_EXPORT_CSV)->isEnabled());
    EXPECT_FALSE(comms->IsBusy());
}

TEST_F(ReportOverModbus, ClosingDuringTheReadAbortsItAndFreesTheLink)
{
    MakeComms();
    server.SetFaultRule([](const SimModbusServer::Request&) { return SimModbusServer::Fault::Silence; });
    {
        CTestReportDlg dlg(comms.get(), [] { return kNow; });
        dlg.OnInitDialog();
        ASSERT_TRUE(comms->IsBusy());
        RunUntil([&] { return !server.Requests().empty(); }, 5);
        dlg.reject();
        EXPECT_FALSE(comms->IsBusy());
        EXPECT_EQ(ReportList::RowCount(*dlg.List()), 0);
    }
    ASSERT_TRUE(RunUntilIdle());
    Deliver();

    // The unit answers again: the next dialog gets its report.
    server.SetFaultRule({});
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED && !comms->IsBusy(); }));
    CTestReportDlg dlg(comms.get(), [] { return kNow; });
    dlg.OnInitDialog();
    ASSERT_TRUE(RunUntil([&] { return ReportList::RowCount(*dlg.List()) > 0; }, 20));
    EXPECT_EQ(*dlg.m_parameters, server.Image());
}
