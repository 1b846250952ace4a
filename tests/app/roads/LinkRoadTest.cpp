// The road of the K7, Tlm and NX units through the application: a simulated unit behind the fake
// infrared relay on the loopback (the relay's settings in a file named by TRELVIX_RELAY_SETTINGS),
// the program's own link objects. Each: connect, download the FLASH log, the selector lists the
// sessions, Display opens the newest in front with its traces, CSV export, "Print Graph" to PDF,
// parameters read, the site text written and read back, the clock set. And the telemetry hand-off:
// "Connect to FTP Server" on the start page, the account, the browser on a real FTP server, the
// fetched day log's runs listed in the selector, the newest shown, exported and printed.
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include "app/StartPage.h"
#include "comms/CommsModes.h"
#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "data/model/Gas.h"
#include "graph/SessionDoc.h"
#include "params/Config.h"
#include "params/pages/ConfigMainCorvelle.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Paths.h"
#include "sessions/FTPConnectDlg.h"
#include "sessions/SelectFileDlg.h"
#include "tests/app/roads/RoadKit.h"
#include "tests/platform/ftp/FtpTestServer.h"
#include "tests/sim/SimRelay.h"
#include "tests/sim/SimUnits.h"

using namespace simunits;

namespace {

const QString kRelayAway = QStringLiteral("The infrared relay does not answer");

class LinkRoad : public roads::RoadTest
{
protected:
    // The relay at `host` (empty: no relay) for the program's infrared link.
    void UseRelay(const QString& host, int port)
    {
        const QString file = root + QStringLiteral("/relay.ini");
        {
            QSettings s(file, QSettings::IniFormat);
            s.setValue(QStringLiteral("hostName"), host);
            s.setValue(QStringLiteral("port"), port);
        }
        qputenv("TRELVIX_RELAY_SETTINGS", file.toUtf8());
        LinkNames::Reset();
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 2);
    }
    void StartUnit(LinkModel model)
    {
        now = QDateTime::currentDateTime();
        unit = std::make_unique<SimLinkUnit>(FamilyOf(model));
        Load(*unit, model, 3, now);
        relay.SetUnit(unit.get(), RelayName(model));
        UseRelay(QStringLiteral("127.0.0.1"), relay.Port());
    }
    void TearDown() override
    {
        RoadTest::TearDown();
        relay.SetUnit(nullptr);
        relay.Stop();
        if (relayAgain) {
            relayAgain->SetUnit(nullptr);
            relayAgain.reset();
        }
        qunsetenv("TRELVIX_RELAY_SETTINGS");
        LinkNames::Reset();
    }

    // `serial`: the unit's serial number as its parameters give it (month and year digit of its
    // manufacture, then its number), by which every text and file names it.
    void WalkTheRoad(LinkModel model, const QString& serial)
    {
        StartUnit(model);
        StartApp();
        ExpectConnected();
        EXPECT_EQ(Comms()->GetLogSize(),
                  LinkFlashLog(model, 3, now).size()); // "OP_INFO" as the unit keeps it
        // The comms bar and the start page name the unit.
        EXPECT_EQ(Comms()->GetSerialNumberText(), serial);
        EXPECT_TRUE(Comms()->StatusText()->text().endsWith(QStringLiteral("Serial # ") + serial))
            << Comms()->StatusText()->text().toStdString();
        auto* start = qobject_cast<CStartPage*>(app->StartFrame()->widget());
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(start->StatusText().contains(QStringLiteral("Serial # ") + serial))
            << start->StatusText().toStdString();
        DownloadAndList(3);
        // The raw download is named by the unit.
        const QStringList raw = QDir(qelFolder).entryList({QStringLiteral("*.qel")}, QDir::Files);
        ASSERT_EQ(raw.size(), 1);
        EXPECT_TRUE(raw.front().contains(QLatin1Char('_') + serial + QLatin1Char('_'))) << raw.front().toStdString();
        CGraphView* view = Display(0, 3);
        ASSERT_NE(view, nullptr);
        ExpectInFront(view);
        ExpectTraces(view);
        EXPECT_EQ(view->GetDocument()->GetGasLogInterval(0), 30);
        // The window shows a copy of the session (no session file is stored for these units); it
        // still names the instrument: its serial number (HW_INFO's, with the month and year of
        // manufacture in front), site, firmware and calibration date, and the .qel it came from.
        const CSessionDoc* doc = view->GetDocument();
        EXPECT_NE(doc->GetSerialNumber(), 0u);
        EXPECT_TRUE(doc->GetInstrumentDescription().contains(serial)) << doc->GetInstrumentDescription().toStdString();
        EXPECT_FALSE(doc->GetInstrumentName().isEmpty());
        EXPECT_GT(doc->GetFirmwareVersion(), 0.0f);
        EXPECT_GE(doc->GetCalibrationDate().year(), 2000);
        EXPECT_TRUE(doc->GetParentLogFile().endsWith(QStringLiteral(".qel")))
            << doc->GetParentLogFile().toStdString();
        ExportCsv(view);
        PrintGraph(view);

        auto site = [](CConfig& e) {
            CConfigSheet* sheet = e.Sheet();
            sheet->SetActivePage(sheet->MainPage());
            return FindControlAs<QLineEdit>(sheet->MainPage(), CConfigMainCorvelle::IDC_SITE);
        };
        ReadWriteReadBack(
            [&](CConfig& e) {
                QLineEdit* edit = site(e);
                ASSERT_NE(edit, nullptr);
                edit->setText(QStringLiteral("Road test site"));
            },
            [&](CConfig& e) {
                QLineEdit* edit = site(e);
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->text(), QStringLiteral("Road test site"));
            });
        EXPECT_EQ(unit->Block(1).mid(50, 14), QByteArray("Road test site"));

        const QDateTime when(now.date().addDays(1), QTime(8, 15, 0));
        SetClockThroughDialog(when);
        const QByteArray r = unit->ClockRecord();
        const QDateTime read(QDate(std::uint8_t(r[0]) | std::uint8_t(r[1]) << 8, r[2], r[3]),
                             QTime(r[4], r[5], r[6]));
        EXPECT_LE(std::abs(when.secsTo(read)), 120) << read.toString(Qt::ISODate).toStdString();
    }

    QDateTime now;
    SimRelay relay;
    std::optional<SimRelay> relayAgain; // the relay started again on the same port
    std::unique_ptr<SimLinkUnit> unit;
};

} // namespace

TEST_F(LinkRoad, K7)
{
    WalkTheRoad(LinkModel::K7, QStringLiteral("09312345"));
}

TEST_F(LinkRoad, Tlm)
{
    WalkTheRoad(LinkModel::Tlm, QStringLiteral("09304567"));
}

TEST_F(LinkRoad, NX)
{
    WalkTheRoad(LinkModel::NX, QStringLiteral("09300777"));
}

TEST_F(LinkRoad, TelemetryLogThroughTheSelector)
{
    // The server of the units' transmissions, the account in the profile (its password typed).
    FtpTestServer server;
    const QDateTime now = QDateTime::currentDateTime();
    for (const TelemetryFile& f : TelemetryFiles(now))
        ASSERT_TRUE(server.Put(f.path, f.bytes, now.addSecs(-3600)));
    FtpTestServer::Options options;
    options.user = QStringLiteral("telemetry");
    options.password = QStringLiteral("road-test-password");
    ASSERT_TRUE(server.Start(options)) << server.Error().toStdString();
    Profile::WriteString(QStringLiteral("FTP"), QStringLiteral("Server"), server.Server());
    Profile::WriteString(QStringLiteral("FTP"), QStringLiteral("User"), options.user);
    Profile::WriteInt(QStringLiteral("FTP"), QStringLiteral("StdServer"), 0);
    UseRelay(QString(), 0); // the infrared link, no relay: no unit in range
    StartApp();
    auto* start = qobject_cast<CStartPage*>(app->StartFrame()->widget());
    ASSERT_NE(start, nullptr);

    roads::OnWindow<CFTPConnectDlg> account([&](CFTPConnectDlg* d) {
        EXPECT_EQ(FindControlAs<QLineEdit>(d, CFTPConnectDlg::kServerEdit)->text(), server.Server());
        EXPECT_EQ(FindControlAs<QLineEdit>(d, CFTPConnectDlg::kUserEdit)->text(), options.user);
        FindControlAs<QLineEdit>(d, CFTPConnectDlg::kPasswordEdit)->setText(options.password);
        FindControlAs<QPushButton>(d, 1)->click();
    });
    // Yesterday's log: the unit's oldest and newest runs.
    const QString dayLog = QStringLiteral("TL004567") + now.date().addDays(-1).toString(QStringLiteral("_MMdd"));
    QString chosen;
    roads::OnWindow<CSelectFileDlg> browser([&](CSelectFileDlg* d) {
        auto* list = FindControlAs<QListWidget>(d, CSelectFileDlg::kList);
        d->OnListDoubleClick(list->findItems(QStringLiteral("[TL004567]"), Qt::MatchExactly).value(0));
        EXPECT_EQ(list->findItems(QStringLiteral("TL004567_"), Qt::MatchStartsWith).size(), 2);
        const auto logs = list->findItems(dayLog, Qt::MatchStartsWith);
        ASSERT_EQ(logs.size(), 1);
        list->setCurrentItem(logs.front());
        chosen = logs.front()->text();
        FindControlAs<QPushButton>(d, CSelectFileDlg::kOpen)->click();
    });
    start->OnConnectFtp();
    EXPECT_EQ(account.Count(), 1);
    EXPECT_EQ(browser.Count(), 1);
    ASSERT_FALSE(chosen.isEmpty());

    // The fetched runs listed by the selector like a download, each its own session.
    CSessionSelector* selector = Selector();
    ASSERT_TRUE(RunUntil([&] { return selector->List()->GetItemCount() >= 3; }, 60));
    Spin(100);
    EXPECT_EQ(selector->List()->GetItemCount(), 3);
    EXPECT_EQ(selector->List()->GetItemText(1, 0), QStringLiteral("Session 1"));
    EXPECT_EQ(selector->List()->GetItemText(2, 0), QStringLiteral("Session 2"));
    for (const ScriptedPrompt::Call& call : prompt.calls())
        EXPECT_FALSE(call.text.contains(QStringLiteral("Error"))) << call.text.toStdString();
    // The log is stored named by its unit, and the bar claims no unit connected.
    const QStringList raw = QDir(qelFolder).entryList({QStringLiteral("*.qel")}, QDir::Files);
    ASSERT_EQ(raw.size(), 1);
    EXPECT_TRUE(raw.front().contains(QStringLiteral("_09304567_"))) << raw.front().toStdString();
    EXPECT_FALSE(Comms()->IsUnitConnected());
    EXPECT_FALSE(Comms()->StatusText()->text().contains(QStringLiteral("Connected")))
        << Comms()->StatusText()->text().toStdString();
    EXPECT_FALSE(Comms()->StatusText()->text().contains(QStringLiteral("Serial #")));

    CGraphView* view = Display(0, 2);
    ASSERT_NE(view, nullptr);
    ExpectInFront(view);
    ExpectTraces(view);
    EXPECT_EQ(view->GetDocument()->GetGasCount(), 4); // CO, temperature, volts, signal strength
    ExportCsv(view);
    PrintGraph(view);
}

TEST_F(LinkRoad, ChoosingTheLinkAgainKeepsTheParameterEditorInFront)
{
    // The user has a parameter file open in the editor (or a write that failed, whose changes the
    // editor keeps and which it says to write again once the Quorel is connected) and brings the
    // infrared link back by choosing it again in the bar's link list. The list has the keyboard focus
    // then, and the bar it belongs to goes as the link is built again: the editor must stay the page
    // in front, with what it shows.
    StartUnit(LinkModel::K7);
    StartApp();
    ExpectConnected();
    // Wide enough for the whole comms bar in the tool-bar row (a narrow window folds it away).
    Frame()->showNormal();
    Frame()->resize(1600, 1000);
    Spin(100);
    ReadParameters();
    CConfig* editor = Editor();
    ASSERT_NE(editor, nullptr);
    const QString file = root + QStringLiteral("/unit.cfg");
    prompt.queueFile(file);
    editor->OnSaveConfigFile();
    ASSERT_TRUE(QFile::exists(file)) << Told();
    app->CloseConfigPage();
    // The unit leaves (out of the relay's range, as a unit taken away or switched off).
    relay.SetUnit(nullptr);
    ASSERT_TRUE(Comms()->UserDisconnect());
    ASSERT_TRUE(RunUntil([&] { return !Comms()->IsUnitConnected() && !Comms()->IsBusy(); }, 30));

    prompt.queueFile(file);
    app->OnOpenParameterFile();
    // The editor opens the file from its own command, posted.
    ASSERT_TRUE(RunUntil([&] { return Told().find("openFile") != std::string::npos; }, 30)) << Told();
    Spin(100);
    QMdiSubWindow* page = app->GetConfigFrame();
    ASSERT_TRUE(page && page->isVisible()) << Told();
    ASSERT_TRUE(editor->AreParametersLoaded()) << Told();
    CConfigSheet* sheet = editor->Sheet();
    ASSERT_TRUE(sheet->SetActivePage(sheet->MainPage()));
    QPointer<QLineEdit> kept = FindControlAs<QLineEdit>(sheet->MainPage(), CConfigMainCorvelle::IDC_SITE);
    ASSERT_FALSE(kept.isNull());
    kept->setText(QStringLiteral("Not yet written"));
    Spin(100);
    ASSERT_EQ(Frame()->MdiArea()->activeSubWindow(), page);

    // The link chosen again from the list, which the click leaves with the focus.
    Frame()->activateWindow();
    QApplication::setActiveWindow(Frame());
    ASSERT_TRUE(RunUntil([&] { return Comms()->LinkChoice() && Comms()->LinkChoice()->isVisible(); }, 30));
    QComboBox* links = Comms()->LinkChoice();
    links->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(links->hasFocus());
    bool rebuilt = false;
    QObject::connect(Comms(), &CCommsBase::retired, [&] { rebuilt = true; });
    emit links->activated(links->currentIndex());
    ASSERT_TRUE(RunUntil([&] { return rebuilt && Comms(); }, 30)) << Told();
    Spin(300);

    EXPECT_TRUE(page->isVisible()) << Told();
    EXPECT_EQ(Frame()->MdiArea()->activeSubWindow(), page);
    EXPECT_TRUE(editor->AreParametersLoaded());
    // The editor shows what it showed, the typed site text with it.
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->text(), QStringLiteral("Not yet written"));
}

TEST_F(LinkRoad, AWriteThatLosesTheRelayLeavesWriteGreyedWhileTheRelayIsAway)
{
    // The relay goes in the middle of a parameter write: the unit drops the connection at its first
    // block, and the relay is gone before the link looks for the unit again, so the bar ends on
    // the relay that does not answer. The editor keeps the changes; Write stays greyed while no unit
    // is connected.
    StartUnit(LinkModel::K7);
    StartApp();
    ExpectConnected();
    ReadParameters();
    CConfig* editor = Editor();
    ASSERT_NE(editor, nullptr);
    CConfigSheet* sheet = editor->Sheet();
    ASSERT_TRUE(sheet->SetActivePage(sheet->MainPage()));
    FindControlAs<QLineEdit>(sheet->MainPage(), CConfigMainCorvelle::IDC_SITE)
        ->setText(QStringLiteral("Lost"));
    unit->InjectFault(0xC009, SimLinkUnit::Fault::DropAfterBytes, 0);
    prompt.whileTelling = [] { QCoreApplication::processEvents(); };
    editor->OnWriteToInstrument();
    bool relayGone = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!relayGone && unit->Count(0xC009) >= 1) {
                relay.SetUnit(nullptr);
                relay.Stop();
                relayGone = true;
            }
            return relayGone && Comms()->StatusText()->text() == kRelayAway &&
                   editor->GetCommsState() == CConfig::StateIdle && !Comms()->IsBusy();
        },
        60))
        << Told() << " bar: " << Comms()->StatusText()->text().toStdString();
    Spin(300);
    EXPECT_EQ(Comms()->StatusText()->text(), kRelayAway);
    EXPECT_TRUE(editor->AreParametersLoaded());
    EXPECT_FALSE(Comms()->IsUnitConnected());
    EXPECT_FALSE(editor->WriteButton()->isEnabled()) << Told();
    EXPECT_TRUE(editor->CloseButton()->isEnabled());
}

TEST_F(LinkRoad, TheRelayLostDuringADownloadIsOneBoxAndTheUnitComesBackByItself)
{
    // The relay program stops while a log is downloaded, and starts again on the same port: the user
    // is told once (the download's own box), the start page and the bar say that the relay does not
    // answer, with Connect usable; the unit is connected again without the user.
    StartUnit(LinkModel::K7);
    StartApp();
    ExpectConnected();
    auto* start = qobject_cast<CStartPage*>(app->StartFrame() ? app->StartFrame()->widget() : nullptr);
    ASSERT_NE(start, nullptr);
    const int port = relay.Port();
    unit->SetPaceBitsPerSecond(38400); // long enough a download to stop the relay in its middle
    ASSERT_TRUE(RunUntil([&] { return app->DownloadLog(0); }, 30)) << "Download Log was refused";
    ASSERT_TRUE(RunUntil([&] { return unit->Count(0x8006) >= 1; }, 30)); // a FLASH read under way
    relay.SetUnit(nullptr);
    relay.Stop();
    ASSERT_TRUE(RunUntil([&] { return Comms()->GetMode() == comms::COMMSMODE_PORT_ERROR; }, 30)) << Told();
    Spin(5000); // the relay tried again more than once
    ASSERT_EQ(prompt.calls().size(), 1u) << Told();
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Download Log Failed due to a communications error"));
    EXPECT_EQ(Comms()->StatusText()->text(), kRelayAway);
    EXPECT_EQ(start->StatusText(), kRelayAway);
    EXPECT_EQ(start->StatusColour(), QColor(255, 0, 0));
    EXPECT_TRUE(Comms()->ConnectButton()->isEnabled());
    EXPECT_EQ(Comms()->ConnectButton()->text(), QStringLiteral("Connect"));

    relayAgain.emplace(port);
    ASSERT_TRUE(relayAgain->IsListening());
    unit->SetPaceBitsPerSecond(0);
    relayAgain->SetUnit(unit.get(), RelayName(LinkModel::K7));
    ExpectConnected();
    EXPECT_EQ(prompt.calls().size(), 1u) << Told();
    EXPECT_EQ(start->StatusColour(), QColor(0, 127, 0)) << start->StatusText().toStdString();
}
