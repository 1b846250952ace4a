// The road of the 5300 through the application: a simulated 5300 behind a real Modbus TCP server on
// the loopback (the profile's "Modbus Host" and "Modbus Port"), the program's own Modbus comms. The
// unit connects; its log cannot be reached over Modbus, so Download Log is refused and the unit's
// log comes as a raw download file opened in the selector, whose sessions are shown in front with
// their traces, exported and printed; the parameters are read, the site text written and read back;
// the clock, which the link cannot reach, is refused.
#include <atomic>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/pages/ConfigMain5300.h"
#include "params/sheet/ConfigSheet.h"
#include "tests/app/roads/RoadKit.h"
#include "tests/sim/SimModbusServer.h"
#include "tests/sim/SimUnits.h"

using namespace simunits;

namespace {

class ModbusRoad : public roads::RoadTest
{
protected:
    // The program started with the profile pointing at the simulated 5300's server, the unit connected.
    void StartOnThe5300()
    {
        ASSERT_TRUE(server.IsRunning());
        Load(server);
        const QString comms = QStringLiteral("Communications");
        Profile::WriteInt(comms, QStringLiteral("Quorel Type"), 4);
        Profile::WriteString(comms, QStringLiteral("Modbus Host"), QStringLiteral("127.0.0.1"));
        Profile::WriteInt(comms, QStringLiteral("Modbus Port"), server.Port());
        StartApp();
        ExpectConnected();
    }

    SimModbusServer server;
};

QLineEdit* Site(CConfig& e)
{
    CConfigSheet* sheet = e.Sheet();
    sheet->SetActivePage(sheet->MainPage());
    return FindControlAs<QLineEdit>(sheet->MainPage(), CConfigMain5300::IDC_SITE_ID);
}

} // namespace

TEST_F(ModbusRoad, The5300)
{
    StartOnThe5300();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Comms()->GetSerialNumberText(), QString::number(k5300Serial));

    // No log registers: Download Log is refused, nothing waits for an answer.
    EXPECT_FALSE(app->DownloadLog(0));
    Spin(200);
    EXPECT_FALSE(Comms()->IsBusy());

    // The unit's log as a raw download file, opened in the selector.
    const QString log = root + QStringLiteral("/5300_log.qel");
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Raw5300Download(3, QDateTime::currentDateTime()));
    }
    app->OnSessionSelector();
    chooser->browserAnswers.push_back(QStringList{log});
    Selector()->OnFileOpen();
    ASSERT_TRUE(RunUntil([&] { return Selector()->List()->GetItemCount() >= 4; }, 60));
    Spin(100);
    EXPECT_EQ(Selector()->List()->GetItemCount(), 4);
    CGraphView* view = Display(0, 3);
    ASSERT_NE(view, nullptr);
    ExpectInFront(view);
    EXPECT_EQ(view->GetDocument()->GetGasCount(), 4);
    ExpectTraces(view, 3); // the temperature (a channel without a sensor) shows only in service mode
    ExportCsv(view);
    PrintGraph(view);

    ReadWriteReadBack(
        [](CConfig& e) {
            QLineEdit* edit = Site(e);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QStringLiteral("Boiler house"));
            edit->setText(QStringLiteral("Road test site"));
        },
        [](CConfig& e) {
            QLineEdit* edit = Site(e);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QStringLiteral("Road test site"));
        });
    QByteArray site;
    for (int a = 71; a < 71 + 14; ++a)
        site += char(server.Register(a));
    EXPECT_EQ(site, QByteArray("Road test site"));

    // The clock cannot be reached: both requests refused.
    EXPECT_FALSE(Comms()->ReadClock(Selector(), boost::make_shared<OleDateTime>()));
    EXPECT_FALSE(Comms()->SetClock(Selector(), OleDateTime(2030, 1, 1, 0, 0, 0)));
}

TEST_F(ModbusRoad, AWriteThatLosesTheUnitLeavesWriteGreyedWhileItIsGone)
{
    // The 5300's gateway drops every connection from the first register write on: the write fails,
    // the editor keeps the changes, and Write stays greyed while the bar has no unit.
    StartOnThe5300();
    if (HasFatalFailure())
        return;
    ReadParameters();
    CConfig* editor = Editor();
    ASSERT_NE(editor, nullptr);
    QLineEdit* site = Site(*editor);
    ASSERT_NE(site, nullptr);
    site->setText(QStringLiteral("Lost write"));
    static std::atomic<bool> gone;
    gone = false;
    server.SetFaultRule([](const SimModbusServer::Request& r) {
        if (r.function == 16)
            gone = true;
        return gone ? SimModbusServer::Fault::Drop : SimModbusServer::Fault::None;
    });
    prompt.whileTelling = [] { QCoreApplication::processEvents(); };
    editor->OnWriteToInstrument();
    ASSERT_TRUE(RunUntil(
        [&] {
            return Told().find("not written, or only in part") != std::string::npos &&
                   editor->GetCommsState() == CConfig::StateIdle && !Comms()->IsBusy();
        },
        120))
        << Told();
    Spin(1000);
    EXPECT_FALSE(Comms()->IsUnitConnected()) << Comms()->StatusText()->text().toStdString();
    EXPECT_FALSE(editor->WriteButton()->isEnabled()) << Comms()->StatusText()->text().toStdString();
    EXPECT_TRUE(editor->AreParametersLoaded());
}
