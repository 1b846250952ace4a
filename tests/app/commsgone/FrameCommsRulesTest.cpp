// The frame's rules around its comms object: the tray mode rebuilds the link in use (the 5300's too)
// after a disconnect and keeps the user's Disconnect; the 5300's log and clock are out of reach of
// Download Log, Clear Log and Set Date and Time, which say so and send nothing; the Disconnect
// command holds the link. The same rules are run again with the program's own links: the 5300's
// against a simulated 5300 on a loopback socket, the serial one against a simulated Type B logger on
// a pseudo-terminal (whose clock warning is given once for the unit).
#include <chrono>
#include <thread>

#include <QPushButton>

#include "app/AppComPortMap.h"
#include "app/ComPortTable.h"
#include "app/TrayMode.h"
#include "comms/modbus/ModbusComms.h"
#include "comms/serial/QuorelComms.h"
#include "controls/ColorStatic.h"

#include "app/StartPage.h"
#include "docview/CommandIds.h"
#include "service/ServicePage.h"
#include "tests/app/PtySerialComms.h"
#include "tests/app/commsgone/CommsGoneFixture.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/SimModbusServer.h"
#include "tests/sim/SimQuorelLogger.h"
#include "tests/sim/SimUnits.h"

namespace {

const QString kOutOfReach = QStringLiteral("The 5300 keeps its log and clock where this link cannot reach "
                                           "them. Nothing was sent to the instrument.");

} // namespace

TEST_F(CommsGoneTest, TrayModeRebuildsTheLinkInUseAndKeepsTheUsersDisconnect)
{
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 1);
    app->SetTrayCheck([] { return true; });
    for (int kind : {1, 4}) {
        SCOPED_TRACE(kind);
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), kind);
        start();
        app->SetTrayCheck([] { return true; });
        ASSERT_TRUE(frame->IsTrayMode());
        ASSERT_EQ(current()->kind, kind);
        current()->SetUnit(kind == 4 ? 4 : 2);

        // A disconnect of the program's own (a keep-alive that failed): the same link, not held.
        current()->Disconnect();
        processEvents();
        ASSERT_EQ(current()->kind, kind);
        EXPECT_EQ(frame->GetCommsKindInUse(), kind);
        EXPECT_FALSE(current()->IsHeldDisconnected());

        // The user's Disconnect from the tray: the rebuilt link stays disconnected.
        current()->SetUnit(kind == 4 ? 4 : 2);
        const QPointer<PoisonComms> before = current();
        frame->TrayMode()->OnTrayMenuOption(3);
        processEvents();
        ASSERT_NE(current(), before.data());
        EXPECT_EQ(current()->kind, kind);
        EXPECT_TRUE(current()->IsHeldDisconnected());
        EXPECT_FALSE(current()->IsAutoConnect());
        EXPECT_EQ(current()->ConnectButton()->text(), QStringLiteral("Connect"));

        app->ExitInstance();
        running = false;
    }
    app->SetTrayCheck({});
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 0);
}

namespace {

// The program's own 5300 link (the frame's default factory) to a simulated 5300 on a loopback socket.
struct Simulated5300
{
    SimModbusServer server;

    explicit Simulated5300(CTrelvixApp& app)
    {
        server.SetImage(QByteArray(8192, '\0'));
        server.SetIdentity(136, 6123, 274, "Mar052024 12:30");
        const QString comms = QStringLiteral("Communications");
        Profile::WriteInt(comms, QStringLiteral("Quorel Type"), 4);
        Profile::WriteString(comms, QStringLiteral("Modbus Host"), QStringLiteral("127.0.0.1"));
        Profile::WriteInt(comms, QStringLiteral("Modbus Port"), server.Port());
        app.SetCommsFactory([](int kind) { return CMainFrame::DefaultCommsFactory(kind); });
    }
    int IdentityReads() const
    {
        int n = 0;
        for (const SimModbusServer::Request& r : server.Requests())
            n += r.count == 32 ? 1 : 0; // connect reads registers 0 to 31
        return n;
    }
};

// Runs the event loop (the bar's own tick timer) until `done`, for at most 15 seconds.
bool runUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}
void runFor(std::chrono::seconds seconds)
{
    const auto until = std::chrono::steady_clock::now() + seconds;
    runUntil([&] { return std::chrono::steady_clock::now() > until; });
}

// The program's own serial comms (pacing a tenth as long) to a simulated Type B logger on a
// pseudo-terminal, COM3 of the profile, its clock a day behind.
struct SimulatedTypeB
{
    static constexpr int kCom = 3;
    PtyPair pty;
    std::unique_ptr<SimQuorelLogger> logger;
    std::unique_ptr<SimInstrument> sim;

    explicit SimulatedTypeB(CTrelvixApp& app)
    {
        if (!pty.IsOpen())
            return;
        const QDateTime now = QDateTime::currentDateTime();
        const simunits::SerialUnit u = simunits::MakeSerialUnit(simunits::SerialModel::TypeB, 1, now);
        logger = std::make_unique<SimQuorelLogger>(simunits::FamilyOf(u.model));
        simunits::Load(*logger, u, now.addDays(-1));
        sim = std::make_unique<SimInstrument>(pty.masterFd());
        sim->SetResponder(logger->Responder());
        sim->Start();
        const QString comms = QStringLiteral("Communications");
        Profile::WriteInt(comms, QStringLiteral("Quorel Type"), 1);
        Profile::WriteInt(comms, QStringLiteral("TypeA COM: Port"), kCom);
        Profile::WriteString(QString::fromLatin1(kComPortSection), QStringLiteral("COM%1").arg(kCom),
                             pty.slavePath());
        UsePtySerialComms(app, pty.slavePath());
    }
    ~SimulatedTypeB()
    {
        if (sim)
            sim->Stop();
    }
    // How often the unit was sent `command` ("#0?" opens every identification, "^" reads the clock).
    int Sent(const QByteArray& command) const { return int(logger->Commands().count(command)); }
};

} // namespace

// The same with the program's own 5300 link against a simulated 5300: rebuilt after a disconnect it
// is the 5300's link again and connects to the unit again; after the user's Disconnect the rebuilt
// link leaves the unit alone.
TEST_F(CommsGoneTest, TrayModeRebuildsThe5300LinkToTheSimulatedUnit)
{
    Simulated5300 unit(*app);
    ASSERT_TRUE(unit.server.IsRunning());
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 1);
    app->SetTrayCheck([] { return true; });
    const auto link = [&] { return dynamic_cast<CModbusComms*>(frame->m_comms.get()); };
    start();
    ASSERT_TRUE(frame->IsTrayMode());
    ASSERT_NE(link(), nullptr);
    ASSERT_TRUE(runUntil([&] { return link()->GetMode() == comms::COMMSMODE_CONNECTED; }));
    ASSERT_EQ(unit.IdentityReads(), 1);

    // A disconnect of the program's own: the 5300's link again, which finds the unit again.
    const QPointer<CCommsBase> first = frame->m_comms.get();
    link()->Disconnect();
    ASSERT_TRUE(runUntil([&] { return frame->m_comms.get() != first.data(); }));
    ASSERT_NE(link(), nullptr); // once the infrared link, which never reached the unit
    EXPECT_EQ(frame->GetCommsKindInUse(), 4);
    ASSERT_TRUE(runUntil([&] { return link() && link()->GetMode() == comms::COMMSMODE_CONNECTED; }));
    EXPECT_EQ(unit.IdentityReads(), 2);

    // The user's Disconnect from the tray: rebuilt, held, and the unit is not read again.
    const QPointer<CCommsBase> second = frame->m_comms.get();
    frame->TrayMode()->OnTrayMenuOption(3);
    ASSERT_TRUE(runUntil([&] { return frame->m_comms.get() != second.data(); }));
    ASSERT_NE(link(), nullptr);
    EXPECT_TRUE(link()->IsHeldDisconnected());
    unit.server.ClearRequests();
    ASSERT_TRUE(runUntil([&] { return link()->IsInRange(); })); // polled, and answering
    runFor(std::chrono::seconds(3));
    EXPECT_EQ(unit.IdentityReads(), 0);
    EXPECT_EQ(link()->GetMode(), comms::COMMSMODE_LISTENING);

    app->SetTrayCheck({});
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 0);
}

// The commands the 5300's link cannot carry, given with a simulated 5300 connected: each says so
// once, and the unit receives nothing but the keep-alive's read of register 0.
TEST_F(CommsGoneTest, The5300sLogAndClockCommandsSendTheSimulatedUnitNothing)
{
    Simulated5300 unit(*app);
    ASSERT_TRUE(unit.server.IsRunning());
    start();
    auto* link = dynamic_cast<CModbusComms*>(frame->m_comms.get());
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(runUntil([&] { return link->GetMode() == comms::COMMSMODE_CONNECTED; }));
    auto* servicePage = qobject_cast<CServicePage*>(app->ServiceFrame()->widget());
    unit.server.ClearRequests();
    prompt.clear();
    frame->OnCommand(cmd::ID_DOWNLOAD_LOG);
    frame->OnCommand(cmd::ID_CLEAR_LOG);
    frame->OnCommand(cmd::ID_SET_TIME);
    servicePage->OnGetTotalLog();
    runFor(std::chrono::seconds(3)); // a keep-alive or two
    EXPECT_EQ(prompt.texts(), QStringList(4, kOutOfReach));
    for (const SimModbusServer::Request& r : unit.server.Requests()) {
        EXPECT_EQ(r.function, 3);
        EXPECT_EQ(r.address, 0);
        EXPECT_EQ(r.count, 1);
    }
    EXPECT_EQ(link->GetMode(), comms::COMMSMODE_CONNECTED);
}

// A Type B logger on a pseudo-terminal, its clock a day behind: the tray mode's rebuild after a
// disconnect of the program's own is the serial link again and finds the unit again; the user's
// Disconnect holds the link while the unit keeps answering, Connect takes it again; the clock warning
// is given once for the unit, however often it connects.
TEST_F(CommsGoneTest, SerialUnitRebuiltInTrayModeHeldByDisconnectAndWarnedOnce)
{
    SimulatedTypeB unit(*app);
    ASSERT_TRUE(unit.pty.IsOpen()) << unit.pty.ErrorText().toStdString();
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 1);
    app->SetTrayCheck([] { return true; });
    const auto link = [&] { return dynamic_cast<CQuorelComms*>(frame->m_comms.get()); };
    const auto connected = [&] { return link() && link()->GetMode() == comms::COMMSMODE_CONNECTED; };
    const auto clockWarnings = [&] {
        int n = 0;
        for (const auto& c : prompt.calls())
            n += c.text.startsWith(QStringLiteral("Warning -- Clock may not be set correctly!!")) ? 1 : 0;
        return n;
    };
    const auto idle = [&] { return connected() && !link()->IsRequestRunning(); };
    // On a failure: what the unit was sent, what the user was told, where the link stands.
    const auto history = [&] {
        QStringList sent;
        for (const QByteArray& c : unit.logger->Commands())
            sent << QString::fromLatin1(c);
        const int mode = link() ? link()->GetMode() : -1;
        const QString status = link() ? link()->StatusText()->text() : QString();
        return QStringLiteral("\nsent: %1\ntold: %2\nmode: %3, held: %4, status: %5")
            .arg(sent.join(QLatin1Char(' ')), prompt.texts().join(QStringLiteral(" | ")))
            .arg(mode)
            .arg(link() && link()->IsHeldDisconnected())
            .arg(status)
            .toStdString();
    };
    start();
    ASSERT_TRUE(frame->IsTrayMode()) << history();
    ASSERT_TRUE(runUntil(connected)) << history();
    ASSERT_TRUE(runUntil([&] { return clockWarnings() == 1 && idle(); })) << history(); // answered No
    EXPECT_EQ(unit.Sent("#0?"), 1) << history();

    // A disconnect of the program's own: the serial link again, which finds the unit again.
    const QPointer<CCommsBase> first = frame->m_comms.get();
    link()->Disconnect();
    ASSERT_TRUE(runUntil([&] { return frame->m_comms.get() != first.data(); })) << history();
    ASSERT_NE(link(), nullptr) << history();
    EXPECT_EQ(frame->GetCommsKindInUse(), 1) << history();
    ASSERT_TRUE(runUntil(connected)) << history();
    EXPECT_EQ(unit.Sent("#0?"), 2) << history();
    runUntil(idle);

    // The user's Disconnect: the link is not made again while the unit answers.
    const QPointer<CCommsBase> second = frame->m_comms.get();
    frame->OnCommand(cmd::ID_DISCONNECT);
    runUntil(
        [&] { return frame->m_comms.get() != second.data() || (link() && link()->IsHeldDisconnected()); });
    runFor(std::chrono::seconds(3)); // once it came back within two seconds
    ASSERT_NE(link(), nullptr) << history();
    EXPECT_TRUE(link()->IsHeldDisconnected()) << history();
    EXPECT_EQ(link()->GetMode(), comms::COMMSMODE_LISTENING) << history();
    EXPECT_EQ(unit.Sent("#0?"), 2) << history();

    // The user connects: the unit is taken again, its clock read again, and no second warning.
    const int clockReads = unit.Sent("^");
    frame->OnCommand(cmd::ID_CONNECT);
    ASSERT_TRUE(runUntil(connected)) << history();
    EXPECT_EQ(unit.Sent("#0?"), 3) << history();
    EXPECT_TRUE(runUntil([&] { return unit.Sent("^") > clockReads && idle(); })) << history();
    runFor(std::chrono::seconds(1));
    EXPECT_EQ(clockWarnings(), 1) << history();

    app->SetTrayCheck({});
    app->SetCommsFactory({});
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 0);
}

TEST_F(CommsGoneTest, DisconnectCommandHoldsAndConnectCommandReleases)
{
    start();
    current()->SetAutoConnect(true);
    current()->SetUnit(2);
    frame->OnCommand(cmd::ID_DISCONNECT);
    EXPECT_TRUE(current()->IsHeldDisconnected());
    EXPECT_EQ(current()->GetMode(), comms::COMMSMODE_LISTENING);
    current()->InRange(); // the unit answers the next poll
    EXPECT_EQ(current()->calls.count(QStringLiteral("Connect")), 0);
    EXPECT_TRUE(current()->ConnectButton()->isEnabled());
    frame->OnCommand(cmd::ID_CONNECT);
    EXPECT_EQ(current()->calls.count(QStringLiteral("Connect")), 1);
    EXPECT_FALSE(current()->IsHeldDisconnected());
}

TEST_F(CommsGoneTest, The5300sLogAndClockAreOutOfReachAndSaySo)
{
    Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Quorel Type"), 4);
    start();
    ASSERT_EQ(current()->kind, 4);
    current()->SetUnit(4);
    auto* startPage = qobject_cast<CStartPage*>(app->StartFrame()->widget());
    auto* servicePage = qobject_cast<CServicePage*>(app->ServiceFrame()->widget());
    struct Case
    {
        const char* command;
        std::function<void()> run;
    } cases[] = {
        {"Download Log", [&] { frame->OnCommand(cmd::ID_DOWNLOAD_LOG); }},
        {"Clear Log", [&] { frame->OnCommand(cmd::ID_CLEAR_LOG); }},
        {"Set Date and Time", [&] { frame->OnCommand(cmd::ID_SET_TIME); }},
        {"start page Download Log", [&] { startPage->OnDownloadLog(); }},
        {"start page Clear Log", [&] { startPage->OnClearLog(); }},
        {"start page Set Date and Time", [&] { startPage->OnSetDateTime(); }},
        {"service page Clear Log", [&] { servicePage->OnClearLog(); }},
        {"service page Get Total Log", [&] { servicePage->OnGetTotalLog(); }},
        {"tray Download Log", [&] { frame->TrayMode()->OnTrayMenuOption(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        prompt.clear();
        current()->calls.clear();
        c.run();
        processEvents();
        ASSERT_EQ(prompt.calls().size(), 1u); // no question first, no second message after
        EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("information"));
        EXPECT_EQ(prompt.calls()[0].text, kOutOfReach);
        for (const char* op : {"DownloadLog", "ClearLog", "SetClock", "ReadClock", "SendRequestRaw"})
            EXPECT_FALSE(current()->calls.contains(QString::fromLatin1(op))) << op;
    }
}

TEST_F(CommsGoneTest, GetTotalLogSaysWhatItDid)
{
    start();
    auto* servicePage = qobject_cast<CServicePage*>(app->ServiceFrame()->widget());
    current()->SetUnit(2);
    servicePage->OnGetTotalLog();
    EXPECT_EQ(current()->calls.count(QStringLiteral("DownloadLog")), 1);
    EXPECT_TRUE(prompt.calls().empty());
    const QString status = servicePage->StatusLine()->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Downloading the instrument's whole log")))
        << status.toStdString();

    current()->SetUnit(2, false); // nothing connected: refused, and said
    servicePage->OnGetTotalLog();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text,
              QStringLiteral("The log was not downloaded: no instrument is connected, or it is busy."));
}
