// The link workers with fast timings against a simulated unit: over the fake relay (infrared) and
// behind a fake Bluetooth inquiry.
#include <future>
#include <thread>

#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "comms/CommsModes.h"
#include "comms/LinkNames.h"
#include "comms/link/LinkRules.h"
#include "comms/bluetooth/BluetoothThread.h"
#include "data/core/FileMan.h"
#include "platform/ScriptedPrompt.h"
#include "tests/comms/bar/CommsTestKit.h"
#include "tests/comms/link/LinkTestKit.h"
#include "tests/sim/LinkUnitImages.h"

using namespace linktest;
using linkproto::CMD_CLOSE;
using linkproto::CMD_PING;
using linkproto::CMD_READ_BLOCK;
using linkproto::CMD_READ_FLASH;
using linkproto::CMD_WRITE_BLOCK;

namespace {

struct RelayRig
{
    ScriptedPrompt prompt;
    SimRelay relay;
    SimLinkUnit unit;
    Recorder frame{QStringLiteral("frame")};
    Recorder requester{QStringLiteral("requester")};
    Spy spy;
    std::unique_ptr<CCommsThread> link;

    explicit RelayRig(SimLinkUnit::Family family = SimLinkUnit::Family::K7, const QString& name = "Corvelle",
                      bool inRange = true)
        : unit(family)
    {
        LinkNames::Reset();
        linkfixture::PutBlocks(unit);
        unit.SetFlashLog(QByteArray(0x1800, 'L'), 0x1000, 0x9000, 0x2000);
        if (inRange)
            relay.SetUnit(&unit, name);
        link = std::make_unique<CCommsThread>(RelayConnection(relay.Port()));
        link->SetTiming(Fast());
        link->installEventFilter(&spy);
        link->InitControls();
        link->EnableComms(true);
        link->Start(&frame);
    }
    ~RelayRig()
    {
        link->StopWorker();
        link.reset();
        Deliver();
    }
    bool WaitConnected()
    {
        return WaitUntil([this] { return link->IsUnitConnected(); });
    }
    std::vector<Heard> Answers()
    {
        return DeliverHeardBy(QStringLiteral("requester"));
    }
    QStringList Boxes() const
    {
        return prompt.texts();
    }
};

} // namespace

TEST(LinkWorker, ConnectsReadsIdentityAndDisconnects)
{
    RelayRig rig;
    ASSERT_TRUE(rig.WaitConnected());
    EXPECT_EQ(rig.spy.States(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rig.link->GetLogSize(), 0x1800);
    EXPECT_EQ(rig.link->GetModelName(), QString::fromLatin1(linkfixture::kModelText));
    EXPECT_EQ(rig.link->GetSerialNumberText(), QStringLiteral("K7-000123"));
    EXPECT_EQ(rig.link->GetLinkState(), 3);
    EXPECT_TRUE(rig.link->GetStatusText().contains(QStringLiteral("Firmware Version: 230")));
    EXPECT_EQ(rig.unit.Count(CMD_READ_BLOCK), 2); // "HW_INFO" and "OP_INFO"
    ASSERT_TRUE(rig.link->Disconnect());
    ASSERT_TRUE(rig.unit.WaitFor(CMD_CLOSE, 1));
    EXPECT_TRUE(WaitUntil([&] { return !rig.link->IsUnitConnected(); }));
    EXPECT_TRUE(rig.Boxes().isEmpty());
}

TEST(LinkWorker, ParameterReadAndWriteWithASkippedBlock)
{
    RelayRig rig(SimLinkUnit::Family::Tlm, QStringLiteral("Tlm"));
    ASSERT_TRUE(rig.WaitConnected());
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(rig.link->ReadParameters(&rig.requester, target, 0));
    ASSERT_TRUE(WaitUntil([&] { return !rig.link->IsRequestRunning(); }));
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Finished")}));
    FileMan read;
    ASSERT_TRUE(read.Parse(*target));
    EXPECT_EQ(read.GetBlockCount(), 6);
    EXPECT_EQ(*read.FindBlockData(QStringLiteral("COMMU")), rig.unit.Block(5));

    // A one-byte "USER" is skipped; "OP_INFO" and "COMMU" are written with their checksums.
    FileMan write(140);
    write.AddBlock(QStringLiteral("USER"), QByteArray(1, 'u'));
    write.AddBlock(QStringLiteral("OP_INFO"), QByteArray(92, 'o'));
    write.AddBlock(QStringLiteral("COMMU"), QByteArray(512, 'c'));
    QByteArray bytes;
    write.Serialize(bytes);
    ASSERT_TRUE(rig.link->WriteParametersRaw(&rig.requester, bytes, 0));
    ASSERT_TRUE(WaitUntil([&] { return !rig.link->IsRequestRunning(); }));
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Finished")}));
    EXPECT_EQ(rig.unit.CommittedBlocks(), (std::vector<int>{4, 5}));
    QByteArray expected(512, 'c');
    linkrules::StoreBlockCrc(expected);
    EXPECT_EQ(rig.unit.Block(5), expected);
}

TEST(LinkWorker, ClockAndClearLogRunOnTheCallersThread)
{
    RelayRig rig;
    ASSERT_TRUE(rig.WaitConnected());
    auto date = boost::make_shared<OleDateTime>();
    ASSERT_TRUE(rig.link->SetClock(&rig.requester, OleDateTime(2025, 2, 3, 4, 5, 6)));
    ASSERT_TRUE(rig.link->ReadClock(&rig.requester, date));
    EXPECT_EQ(*date, OleDateTime(2025, 2, 3, 4, 5, 6));
    ASSERT_TRUE(rig.link->ClearLog(&rig.requester));
    EXPECT_EQ(rig.link->GetLogSize(), 0);
    EXPECT_EQ(rig.Answers(),
              (std::vector<Heard>{H("requester", "Comms Finished"), H("requester", "Comms Finished"),
                                  H("requester", "Comms Finished")}));
}

TEST(LinkWorker, WrongProtocolIsRefusedWithABoxAndNoConnection)
{
    RelayRig rig;
    rig.unit.SetProtocolVersion(2);
    rig.unit.SetExpectedProof(2, "K7-000123");
    ASSERT_TRUE(rig.unit.WaitFor(CMD_CLOSE, 1));
    ASSERT_TRUE(WaitUntil([&] { return !rig.Boxes().isEmpty(); }));
    Spin(200);
    EXPECT_FALSE(rig.link->IsUnitConnected());
    EXPECT_EQ(rig.Boxes().front(),
              QStringLiteral("Instrument contains wrong communication protocol.  Please update software..."));
}

TEST(LinkWorker, UnitLeavingRangeAnswersTheRunningRequestOnce)
{
    RelayRig rig;
    rig.unit.SetPaceBitsPerSecond(115200);
    ASSERT_TRUE(rig.WaitConnected());
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(rig.link->DownloadLog(&rig.requester, target, 0));
    ASSERT_TRUE(WaitUntil([&] { return rig.unit.Count(CMD_READ_FLASH) >= 1; }));
    rig.relay.SetUnit(nullptr); // out of range: the next keep-alive discovery finds nothing
    ASSERT_TRUE(WaitUntil([&] { return !rig.link->IsUnitConnected(); }));
    Spin(300);
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 0)}));
    const auto states = rig.spy.States();
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states[3], 4);
    EXPECT_TRUE(rig.Boxes().isEmpty()); // leaving range shows no box
}

TEST(LinkWorker, FailedFlashReadShowsItsBoxOnceAndAnswersOnce)
{
    RelayRig rig;
    ASSERT_TRUE(rig.WaitConnected());
    rig.unit.InjectFault(CMD_READ_FLASH, SimLinkUnit::Fault::Silence);
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(rig.link->DownloadLog(&rig.requester, target, 0));
    ASSERT_TRUE(WaitUntil([&] { return !rig.link->IsRequestRunning(); }));
    Spin(200);
    EXPECT_EQ(rig.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 0)}));
    EXPECT_EQ(rig.Boxes(), QStringList{QStringLiteral("Error while getting data from FLASH")});
    // The worker looks for the unit again and finds it.
    EXPECT_TRUE(rig.WaitConnected());
}

TEST(LinkWorker, StopWithNoUnitIsQuick)
{
    RelayRig rig(SimLinkUnit::Family::K7, QStringLiteral("Corvelle"), false);
    ASSERT_TRUE(WaitUntil([&] { return rig.relay.DiscoverCount() >= 2; }));
    QElapsedTimer t;
    t.start();
    rig.link->StopWorker();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_TRUE(rig.link->IsWorkerStopped());
    EXPECT_TRUE(rig.Boxes().isEmpty());
}

TEST(LinkWorker, StopWhileConnectedSendsTheCloseCommand)
{
    RelayRig rig;
    ASSERT_TRUE(rig.WaitConnected());
    rig.link->StopWorker();
    EXPECT_TRUE(rig.link->IsWorkerStopped());
    EXPECT_TRUE(rig.unit.WaitFor(CMD_CLOSE, 1));
}

TEST(LinkWorker, StartOperationGivesUpWithoutAUnit)
{
    RelayRig rig(SimLinkUnit::Family::K7, QStringLiteral("Corvelle"), false);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(rig.link->StartOperation(MeridaneTrelvixLink::OP_READ_BLOCK, 1));
    EXPECT_LT(t.elapsed(), 500);
}

TEST(LinkWorker, StartOperationWaitsForABusyWorker)
{
    RelayRig rig;
    ASSERT_TRUE(rig.WaitConnected());
    rig.unit.SetPaceBitsPerSecond(9600); // a 128-byte block takes about 150 ms
    rig.link->SetBlockId(0);
    const int before = rig.unit.Count(CMD_READ_BLOCK);
    ASSERT_TRUE(rig.link->StartOperation(MeridaneTrelvixLink::OP_READ_BLOCK, 999));
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(rig.link->StartOperation(MeridaneTrelvixLink::OP_READ_BLOCK, 999));
    EXPECT_GT(t.elapsed(), 80); // accepted only once the first read was done
    ASSERT_TRUE(WaitUntil([&] { return rig.unit.Count(CMD_READ_BLOCK) == before + 2; }));
    // Results of a request the link does not know are dropped; nothing reaches a requester.
    Spin(300);
    EXPECT_TRUE(rig.link->IsUnitConnected());
    EXPECT_TRUE(rig.Answers().empty());
}

namespace {

// A link over the relay at `port` that may stop and start again: the relay the test holds is made
// again on the same port, as the relay program started again.
struct ComingAndGoingRelay
{
    ScriptedPrompt prompt;
    SimLinkUnit unit{SimLinkUnit::Family::K7};
    std::unique_ptr<SimRelay> relay;
    int port = 0;
    Recorder requester{QStringLiteral("requester")};
    std::unique_ptr<CCommsThread> link;

    // `running`: the relay answers from the start. `retryMs`: the wait between tries of a relay that
    // does not answer.
    ComingAndGoingRelay(bool running, int retryMs)
    {
        LinkNames::Reset();
        linkfixture::PutBlocks(unit);
        unit.SetFlashLog(QByteArray(0x1800, 'L'), 0x1000, 0x9000, 0x2000);
        {
            SimRelay probe; // a free port
            port = probe.Port();
        }
        if (running)
            StartRelay();
        link = std::make_unique<CCommsThread>(RelayConnection(port));
        LinkWorkerTiming timing = Fast();
        timing.relayRetryMs = retryMs;
        link->SetTiming(timing);
        link->InitControls();
        link->EnableComms(true);
        link->Start(nullptr);
    }
    ~ComingAndGoingRelay()
    {
        link->StopWorker();
        link.reset();
        Deliver();
    }
    void StartRelay()
    {
        relay = std::make_unique<SimRelay>(port);
        ASSERT_TRUE(relay->IsListening());
        relay->SetUnit(&unit, QStringLiteral("Corvelle"));
    }
    void StopRelay() { relay.reset(); } // every connection it held closes
    bool WaitConnected() { return WaitUntil([this] { return link->IsUnitConnected(); }); }
    bool WaitRelayAway()
    {
        return WaitUntil([this] {
            return link->GetMode() == comms::COMMSMODE_PORT_ERROR && link->ConnectButton()->isEnabled();
        });
    }
    QStringList Boxes() const
    {
        return prompt.texts();
    }
    std::vector<Heard> Answers()
    {
        return DeliverHeardBy(QStringLiteral("requester"));
    }
};

} // namespace

// A relay that does not answer (not started yet) is looked for again and again, told once in a box
// that names it, and shown on the bar with Connect offered; once it runs, the unit is connected.
TEST(LinkWorker, ARelayThatDoesNotAnswerIsToldOnceAndLookedForUntilItDoes)
{
    ComingAndGoingRelay scene(false, 50);
    ASSERT_TRUE(scene.WaitRelayAway());
    Spin(400); // several tries
    EXPECT_FALSE(scene.link->IsWorkerStopped());
    EXPECT_EQ(scene.link->GetLinkState(), 7);
    EXPECT_EQ(scene.link->StatusText()->text(), QStringLiteral("The infrared relay does not answer"));
    EXPECT_TRUE(scene.link->StatusTextStandsAlone());
    EXPECT_EQ(scene.link->ConnectButton()->text(), QStringLiteral("Connect"));
    EXPECT_TRUE(scene.link->ConnectButton()->isEnabled());
    ASSERT_EQ(scene.Boxes().size(), 1) << scene.Boxes().join(QStringLiteral(" | ")).toStdString();
    const QString box = scene.Boxes()[0];
    EXPECT_TRUE(box.startsWith(QStringLiteral("Could not discover!")));
    // There is no infrared adapter here: the box names the relay that did not answer and what to check.
    EXPECT_TRUE(box.contains(QStringLiteral("relay at 127.0.0.1:%1").arg(scene.port))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("keeps looking"))) << box.toStdString();

    scene.StartRelay();
    ASSERT_TRUE(scene.WaitConnected());
    EXPECT_EQ(scene.Boxes().size(), 1);
    EXPECT_FALSE(scene.link->StatusTextStandsAlone());
}

// The relay stops while the unit is connected and starts again on the same port: the unit is found
// again without the user, with one box for the loss; Connect is offered while the relay is away.
TEST(LinkWorker, ARelayThatStopsAndStartsAgainGivesTheUnitBackByItself)
{
    ComingAndGoingRelay scene(true, 50);
    ASSERT_TRUE(scene.WaitConnected());
    scene.StopRelay();
    ASSERT_TRUE(scene.WaitRelayAway());
    Spin(300);
    EXPECT_FALSE(scene.link->IsUnitConnected());
    EXPECT_EQ(scene.Boxes().size(), 1) << scene.Boxes().join(QStringLiteral(" | ")).toStdString();

    scene.StartRelay();
    ASSERT_TRUE(scene.WaitConnected());
    EXPECT_EQ(scene.Boxes().size(), 1);
    EXPECT_EQ(scene.link->ConnectButton()->text(), QStringLiteral("Disconnect"));

    // Gone and back a second time: a second loss, a second box.
    scene.StopRelay();
    ASSERT_TRUE(scene.WaitRelayAway());
    scene.StartRelay();
    ASSERT_TRUE(scene.WaitConnected());
    EXPECT_EQ(scene.Boxes().size(), 2);
}

// Connect while the relay is away looks for it at once: with tries a minute apart, the relay started
// again is found only because the user pressed Connect.
TEST(LinkWorker, ConnectWhileTheRelayIsAwayLooksForItAtOnce)
{
    ComingAndGoingRelay scene(false, 60000);
    ASSERT_TRUE(scene.WaitRelayAway());
    scene.StartRelay();
    Spin(300);
    EXPECT_FALSE(scene.link->IsUnitConnected());
    scene.link->OnConnectClicked();
    ASSERT_TRUE(scene.WaitConnected());
    EXPECT_EQ(scene.Boxes().size(), 1);
}

// The relay stops in the middle of a download: the requester is answered once with "Comms Failed",
// and tells the user itself; the link adds no box of its own, neither the read's nor the relay's.
TEST(LinkWorker, ARelayLostDuringADownloadIsAnsweredOnceWithNoBoxOfTheLinks)
{
    ComingAndGoingRelay scene(true, 50);
    ASSERT_TRUE(scene.WaitConnected());
    scene.unit.SetPaceBitsPerSecond(115200);
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(scene.link->DownloadLog(&scene.requester, target, 0));
    ASSERT_TRUE(WaitUntil([&] { return scene.unit.Count(CMD_READ_FLASH) >= 1; }));
    scene.StopRelay();
    ASSERT_TRUE(scene.WaitRelayAway());
    Spin(300);
    EXPECT_EQ(scene.Answers(), (std::vector<Heard>{H("requester", "Comms Failed", 0)}));
    EXPECT_TRUE(scene.Boxes().isEmpty()) << scene.Boxes().join(QStringLiteral(" | ")).toStdString();

    scene.StartRelay();
    ASSERT_TRUE(scene.WaitConnected());
    EXPECT_TRUE(scene.Boxes().isEmpty());
}

// Closing the link while the relay is away ends the worker within its stop wait, however far off the
// next try is.
TEST(LinkWorker, StopWhileTheRelayIsAwayEndsTheWorker)
{
    ComingAndGoingRelay scene(false, 60000);
    ASSERT_TRUE(scene.WaitRelayAway());
    scene.link->StopWorker();
    EXPECT_TRUE(scene.link->IsWorkerStopped());
}

TEST(LinkWorker, NoRelaySetIsANoUnitLinkWithANotice)
{
    ScriptedPrompt prompt;
    CCommsThread link(std::make_unique<Meridane3800Connection>(
        [] { return std::make_unique<CIrDADiscovery>(RelaySettings{}); }));
    link.SetTiming(Fast());
    link.InitControls();
    link.EnableComms(true);
    link.Start(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return link.StatusText()->text().contains(QStringLiteral("relay")); }));
    Spin(200);
    EXPECT_FALSE(link.IsWorkerStopped());
    EXPECT_EQ(link.GetLinkState(), 1);
    EXPECT_TRUE(prompt.calls().empty());
    link.StopWorker();
    EXPECT_TRUE(link.IsWorkerStopped());
}

TEST(LinkConnectionRules, FailedReadDropsAndLaterCommandsDoNotReachTheUnit)
{
    SimRelay relay;
    SimLinkUnit unit(SimLinkUnit::Family::K7);
    linkfixture::PutBlocks(unit);
    relay.SetUnit(&unit);
    auto c = RelayConnection(relay.Port(), 300);
    ASSERT_TRUE(c->Discover());
    ASSERT_TRUE(c->Connect());
    ASSERT_TRUE(c->Connect()); // connect while connected drops first: the unit hears close
    EXPECT_TRUE(unit.WaitFor(CMD_CLOSE, 1));
    unit.InjectFault(CMD_READ_BLOCK, SimLinkUnit::Fault::WrongCode);
    QByteArray bytes;
    EXPECT_FALSE(c->ReadBlock(0, bytes));
    EXPECT_FALSE(c->IsConnected());
    const int reads = unit.Count(CMD_READ_BLOCK);
    EXPECT_FALSE(c->ReadBlock(0, bytes));
    EXPECT_FALSE(c->ClearLog());
    EXPECT_EQ(unit.Count(CMD_READ_BLOCK), reads);
    EXPECT_TRUE(LinkNames::LinkModelName().isEmpty());
}

TEST(LinkConnectionRules, NxIdentityIsNotReadSoTheProofCarriesZeros)
{
    SimRelay relay;
    SimLinkUnit unit(SimLinkUnit::Family::NX);
    unit.SetProtocolVersion(5);
    unit.SetExpectedProof(0, QByteArray(10, '\0'));
    relay.SetUnit(&unit, QStringLiteral("NX"));
    auto c = RelayConnection(relay.Port(), 300);
    ASSERT_TRUE(c->Discover());
    EXPECT_TRUE(c->IsDeviceFound());
    EXPECT_EQ(c->GetProtocolVersion(), 0);
    EXPECT_TRUE(c->GetSerialNumberText().isEmpty());
    EXPECT_TRUE(c->Connect());
    EXPECT_EQ(unit.LastHostKind(), QByteArray("NX") + QByteArray(13, '\0'));
}

TEST(LinkConnectionRules, BluetoothNamesGiveTheIdentity)
{
    const struct
    {
        const char* name;
        const char* link;
        int version;
        const char* serial;
    } cases[] = {{"QR K7 12345678 1.05", "QR K7", 105, "12345678"},
                 {"QR Tlm 87654321 2.3", "QR Tlm", 230, "87654321"},
                 {"QR K7 12345678 v0", "QR K7", 0, ""}}; // a version of 0 leaves them unchanged
    for (const auto& c : cases) {
        SimLinkUnit unit(SimLinkUnit::Family::K7);
        FakeBtDiscovery::Scene scene;
        scene.unit = &unit;
        scene.name = QString::fromLatin1(c.name);
        CMeridane3800ConnectionBt bt([&] { return std::make_unique<FakeBtDiscovery>(&scene); });
        ASSERT_TRUE(bt.Discover());
        EXPECT_EQ(LinkNames::LinkBtDeviceName(), QString::fromLatin1(c.link));
        EXPECT_EQ(LinkNames::LinkOverIrDA(), 0);
        EXPECT_EQ(bt.GetProtocolVersion(), c.version) << c.name;
        EXPECT_EQ(bt.GetSerialNumberText(), QString::fromLatin1(c.serial)) << c.name;
    }
}

namespace {

struct BtRig
{
    ScriptedPrompt prompt;
    SimLinkUnit unit{SimLinkUnit::Family::K7};
    FakeBtDiscovery::Scene scene;
    Spy spy;
    std::unique_ptr<CCommsThreadBt> link;
    BtRig()
    {
        LinkNames::Reset();
        linkfixture::PutBlocks(unit);
        unit.SetFraming(SimLinkUnit::Framing::Bluetooth);
        unit.SetExpectedProof(105, "12345678");
        scene.unit = &unit;
        link = std::make_unique<CCommsThreadBt>(std::make_unique<CMeridane3800ConnectionBt>(
            [this] { return std::make_unique<FakeBtDiscovery>(&scene); }));
        link->SetTiming(Fast());
        link->installEventFilter(&spy);
        link->InitControls();
        link->EnableComms(true);
        link->Start(nullptr);
    }
    ~BtRig()
    {
        link->StopWorker();
        link.reset();
        Deliver();
    }
};

} // namespace

TEST(LinkWorkerBluetooth, ConnectsThenPingsOnEveryFourthPass)
{
    BtRig rig;
    ASSERT_TRUE(WaitUntil([&] { return rig.link->IsUnitConnected(); }));
    EXPECT_EQ(rig.spy.States(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(LinkNames::LinkOverIrDA(), 0);
    EXPECT_EQ(LinkNames::LinkBtFirmwareText(), QStringLiteral("2.30"));
    ASSERT_TRUE(rig.unit.WaitFor(CMD_PING, 2));
    const int inquiries = rig.scene.inquiries;
    EXPECT_GE(inquiries, 3); // the first, and one per ping
}

TEST(LinkWorkerBluetooth, FailedPingLetsTheUnitGo)
{
    BtRig rig;
    ASSERT_TRUE(WaitUntil([&] { return rig.link->IsUnitConnected(); }));
    rig.unit.SetSilent(true);
    ASSERT_TRUE(WaitUntil([&] { return !rig.link->IsUnitConnected(); }));
    const auto states = rig.spy.States();
    EXPECT_EQ(states[3], 4);
    EXPECT_TRUE(rig.prompt.calls().empty());
}

TEST(LinkWorkerBluetooth, NoAdapterIsADiscoveryErrorWithTheBluetoothBox)
{
    ScriptedPrompt prompt;
    FakeBtDiscovery::Scene scene;
    scene.canRun = false;
    CCommsThreadBt link(std::make_unique<CMeridane3800ConnectionBt>(
        [&] { return std::make_unique<FakeBtDiscovery>(&scene); }));
    link.SetTiming(Fast());
    link.InitControls();
    link.Start(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return link.IsWorkerStopped(); }));
    Deliver();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.contains(QStringLiteral("Bluetooth adapter")));
    EXPECT_EQ(link.GetLinkState(), 7);
}

TEST(LinkWorkerBluetooth, StopDuringAnInquiryEndsItAtOnce)
{
    // An inquiry that would last as long as the unit stays out of range (20 s a try, three tries): the
    // link is destroyed (the program closes, or the user picks another link) while it runs. The stop
    // aborts it; nothing waits for it to run out.
    ScriptedPrompt prompt;
    FakeBtDiscovery::Scene scene;
    scene.holdFrom = 1;
    auto link = std::make_unique<CCommsThreadBt>(std::make_unique<CMeridane3800ConnectionBt>(
        [&] { return std::make_unique<FakeBtDiscovery>(&scene); }));
    link->SetTiming(Fast());
    link->InitControls();
    link->Start(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return scene.holding == 1; }));
    QElapsedTimer stop;
    stop.start();
    link.reset();
    EXPECT_LT(stop.elapsed(), 2000);
    EXPECT_TRUE(scene.aborted);
    Deliver();
    EXPECT_TRUE(prompt.calls().empty());
}

TEST(LinkWorkerBluetooth, TheKeepAliveInquiryLeavesTheClockAndClearLogFree)
{
    // While the keep-alive's inquiry runs (held here as long as a real one with no answer), setting the
    // clock and clearing the log go through at once: only the ping takes the worker's stream.
    BtRig rig;
    ASSERT_TRUE(WaitUntil([&] { return rig.link->IsUnitConnected(); }));
    rig.scene.holdFrom = rig.scene.inquiries + 1;
    ASSERT_TRUE(WaitUntil([&] { return rig.scene.holding == 1; }));
    auto clock = std::async(std::launch::async, [&] {
        return rig.link->SetDeviceClock(OleDateTime(2025, 2, 3, 4, 5, 6)) && rig.link->ClearDeviceLog();
    });
    const bool done = clock.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_EQ(rig.scene.holding, 1); // the inquiry still runs
    rig.scene.Release();
    ASSERT_TRUE(done) << "the clock waited for the inquiry";
    EXPECT_TRUE(clock.get());
    EXPECT_TRUE(rig.link->IsUnitConnected());
}

TEST(BluetoothThread, AnAbortEndsAWaitOnTheBluetoothThreadAndEveryLaterOne)
{
    bluetooth::LoopAbort abort;
    std::atomic<bool> waiting{false};
    auto wait = [&] {
        bluetooth::Run([&] {
            QEventLoop loop;
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            waiting = true;
            abort.Exec(loop);
        });
    };
    std::thread waiter(wait);
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }));
    QElapsedTimer t;
    t.start();
    bluetooth::LoopAbort copy = abort; // copies share the abort
    copy.Abort();
    waiter.join();
    EXPECT_LT(t.elapsed(), 2000);
    t.restart();
    wait();
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(abort.IsAborted());
}
