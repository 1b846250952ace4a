// The 5300 link end to end against a real Modbus TCP server on a loopback socket: listening, connect
// and identity, register round trips, image read and write, raw frames (the main frame's log-size
// request), refused requests (nothing sent), the user's Disconnect held, and the faults: silence,
// exception replies, a dropped connection.
#include <atomic>
#include <chrono>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/make_shared.hpp>

#include "comms/CommsMsgDlg.h"
#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "tests/comms/modbus/ModbusTestKit.h"

using namespace comms;
using Fault = SimModbusServer::Fault;
using Request = SimModbusServer::Request;

TEST_F(Modbus5300Fixture, ListeningFindsTheUnitAndConnectReadsItsIdentity)
{
    MakeComms(false); // heard "Quorel Listening"
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
    EXPECT_EQ(comms->StatusText()->text(), QStringLiteral("Listening for Quorel 5300"));
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    EXPECT_EQ(Deliver(), (std::vector<Heard>{H("lis", "Quorel In Range"), H("lis", "Quorel Connected")}));
    EXPECT_EQ(comms->GetDeviceType(), DEVICE_5300);
    EXPECT_EQ(comms->GetSerialNumberText(), QStringLiteral("6123"));
    EXPECT_EQ(comms->GetFirmwareVersion(), 274);
    EXPECT_EQ(comms->GetFirmwareDate(), OleDateTime(2024, 3, 5, 12, 30, 0));
    EXPECT_EQ(comms->GetModelCode(), 136);
    EXPECT_EQ(comms->GetDeviceTypeName(), QStringLiteral("5300"));
    // Listening polled register 0; connect read registers 0 to 31.
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.front().address, 0);
    EXPECT_EQ(requests.front().count, 1);
    EXPECT_EQ(requests.back().count, 32);
}

TEST_F(Modbus5300Fixture, RegistersAndSerialNumberRoundTrip)
{
    MakeComms();
    int value = -1;
    ASSERT_TRUE(comms->ReadRegister(100, value));
    EXPECT_EQ(value, (100 * 7 + 3) & 0xFF);
    ASSERT_TRUE(comms->WriteRegister(100, 0x1AB)); // one byte per register: the low 8 bits
    EXPECT_EQ(server.Register(100), 0xAB);
    ASSERT_TRUE(comms->WriteRegister(8191, 9));
    EXPECT_EQ(server.Register(8191), 9);
    EXPECT_FALSE(comms->ReadRegister(8192, value));
    EXPECT_FALSE(comms->WriteRegister(-1, 0));

    EXPECT_EQ(comms->GetSerialNumber(), 6123);
    server.SetRegister(3, 0x10);
    server.SetRegister(4, 0x20);
    EXPECT_EQ(comms->GetSerialNumber(), 0x2010);
    ASSERT_TRUE(comms->SetSerialNumber(7001));
    EXPECT_EQ(server.Register(3), 7001 & 0xFF);
    EXPECT_EQ(server.Register(4), 7001 >> 8);
    EXPECT_EQ(comms->GetSerialNumberText(), QStringLiteral("7001"));
    EXPECT_FALSE(comms->SetSerialNumber(70000));
    // Only functions 3 and 16 went on the wire.
    for (const Request& r : server.Requests())
        EXPECT_TRUE(r.function == 3 || r.function == 16) << r.function;
}

TEST_F(Modbus5300Fixture, TheImageIsReadAndWrittenWholeOrAsTheEditorsBlock)
{
    MakeComms();
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->ReadParameters(&requester, target, 0));
    EXPECT_FALSE(comms->ReadParameters(&requester, target, 0)); // one request at a time
    int value = 0;
    EXPECT_FALSE(comms->ReadRegister(0, value));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(AnswersTo(QStringLiteral("req")), (std::vector<Heard>{H("req", "Comms Finished")}));
    EXPECT_EQ(*target, server.Image());

    QByteArray whole(8192, '\0');
    for (int i = 0; i < whole.size(); ++i)
        whole[i] = char(255 - (i & 0xFF));
    ASSERT_TRUE(comms->WriteParametersRaw(&requester, whole, 0));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(AnswersTo(QStringLiteral("req")), (std::vector<Heard>{H("req", "Comms Finished")}));
    EXPECT_EQ(server.Image(), whole);

    const QByteArray block(640, char(0x5A));
    ASSERT_TRUE(comms->WriteParametersRaw(&requester, block, 1));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(AnswersTo(QStringLiteral("req")), (std::vector<Heard>{H("req", "Comms Finished")}));
    QByteArray expected = whole;
    expected.replace(64, 640, block);
    EXPECT_EQ(server.Image(), expected);

    for (int size : {0, 639, 641, 8191, 8224})
        EXPECT_FALSE(comms->WriteParametersRaw(&requester, QByteArray(size, '\1'), 0)) << size;
    EXPECT_TRUE(AnswersTo(QStringLiteral("req")).empty());
}

TEST_F(Modbus5300Fixture, ARawFrameGetsItsWholeReply)
{
    MakeComms();
    for (int r = 36; r < 40; ++r)
        server.SetRegister(r, r - 35); // log size 0x04030201 in the low bytes
    // The main frame's log-size request, as it sends it.
    const QByteArray request("\x00\x00\x00\x00\x00\x06\x00\x03\x00\x24\x00\x04", 12);
    auto reply = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->SendRequestRaw(&requester, request, reply));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(AnswersTo(QStringLiteral("req")), (std::vector<Heard>{H("req", "Comms Finished")}));
    ASSERT_EQ(reply->size(), 17);
    EXPECT_EQ(std::uint8_t(reply->at(8)), 8);
    EXPECT_EQ(std::uint8_t(reply->at(10)), 1);
    EXPECT_EQ(std::uint8_t(reply->at(16)), 4);

    // A frame whose header disagrees with its length is refused, as are frames of other families.
    EXPECT_FALSE(comms->SendRequestRaw(&requester, request.left(11), reply));
    EXPECT_FALSE(comms->SendRequestRaw(&requester, QByteArray("#Y?"), reply));
    EXPECT_TRUE(AnswersTo(QStringLiteral("req")).empty());
}

TEST_F(Modbus5300Fixture, RequestsThe5300CannotCarryAreRefused)
{
    MakeComms();
    auto date = boost::make_shared<OleDateTime>();
    auto bytes = boost::make_shared<QByteArray>();
    const std::size_t sent = server.Requests().size();
    EXPECT_FALSE(comms->ReadClock(&requester, date));
    EXPECT_FALSE(comms->SetClock(&requester, OleDateTime(2024, 1, 2, 3, 4, 5)));
    EXPECT_FALSE(comms->DownloadLog(&requester, bytes, 0));
    EXPECT_FALSE(comms->ClearLog(&requester));
    EXPECT_FALSE(comms->QueryCommand(&requester, QByteArray("#1?"), bytes));
    EXPECT_FALSE(comms->WriteCommand(&requester, QByteArray("#1#2$")));
    EXPECT_TRUE(AnswersTo(QStringLiteral("req")).empty());
    EXPECT_EQ(comms->GetMode(), COMMSMODE_CONNECTED);
    EXPECT_EQ(server.Requests().size(), sent); // nothing reached the unit
}

// The user's Disconnect: the unit stays on the network and keeps answering the listening poll, but
// is not connected again until the user connects; a unit that stops answering ends the hold, and the
// unit found after that connects by itself.
TEST_F(Modbus5300Fixture, UserDisconnectHoldsTheLinkUntilTheUserConnectsOrTheUnitGoes)
{
    MakeComms();
    const auto identityReads = [&] {
        int n = 0;
        for (const Request& r : server.Requests())
            n += r.count == 32 ? 1 : 0; // connect reads registers 0 to 31
        return n;
    };
    const auto connected = [&] { return comms->GetMode() == COMMSMODE_CONNECTED; };
    ASSERT_EQ(identityReads(), 1);

    ASSERT_TRUE(comms->UserDisconnect());
    server.ClearRequests();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    RunUntil([&] { return std::chrono::steady_clock::now() > until; }, 3); // thousands of polls
    EXPECT_FALSE(server.Requests().empty()); // still polled: the unit is in range
    EXPECT_EQ(identityReads(), 0);
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
    EXPECT_TRUE(comms->IsInRange());
    EXPECT_TRUE(comms->ConnectButton()->isEnabled());
    EXPECT_EQ(comms->ConnectButton()->text(), QStringLiteral("Connect"));

    comms->OnConnectClicked();
    ASSERT_TRUE(RunUntil(connected));
    EXPECT_EQ(identityReads(), 1);
    EXPECT_FALSE(comms->IsHeldDisconnected());

    ASSERT_TRUE(comms->UserDisconnect());
    server.SetFaultRule([](const Request&) { return Fault::Drop; }); // the unit taken away
    ASSERT_TRUE(RunUntil([&] { return !comms->IsHeldDisconnected(); }, 15));
    server.SetFaultRule({});
    ASSERT_TRUE(RunUntil(connected, 15));
    EXPECT_EQ(identityReads(), 2);
}

TEST_F(Modbus5300Fixture, FaultsDuringARequestEndItWithCommsFailed)
{
    struct Case
    {
        const char* name;
        Fault fault;
        int modeAfter;
    };
    const Case cases[] = {
        {"exception reply keeps the unit", Fault::Exception, COMMSMODE_CONNECTED},
        {"dropped connection", Fault::Drop, COMMSMODE_LISTENING},
        {"silence times out", Fault::Silence, COMMSMODE_LISTENING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetFaultRule({});
        MakeComms();
        // The fault hits the third read of the image.
        int reads = 0;
        server.SetFaultRule([&, fault = c.fault](const Request& r) {
            return r.function == 3 && r.count > 1 && ++reads == 3 ? fault : Fault::None;
        });
        auto target = boost::make_shared<QByteArray>();
        ASSERT_TRUE(comms->ReadParameters(&requester, target, 0));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(RunUntilIdle());
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(AnswersTo(QStringLiteral("req")), (std::vector<Heard>{H("req", "Comms Failed", 0)}));
        EXPECT_TRUE(target->isEmpty());
        EXPECT_EQ(comms->GetMode(), c.modeAfter);
        EXPECT_FALSE(comms->IsBusy());
        EXPECT_LT(took, std::chrono::seconds(3));
        comms.reset();
        Deliver();
    }
}

TEST_F(Modbus5300Fixture, SynchronousOperationsAreBoundedAndALostUnitIsListenedForAgain)
{
    MakeComms();
    server.SetFaultRule([](const Request& r) { return r.address == 50 ? Fault::Exception : Fault::None; });
    int value = 0;
    EXPECT_FALSE(comms->ReadRegister(50, value));
    EXPECT_FALSE(comms->WriteRegister(50, 1));
    EXPECT_EQ(comms->GetMode(), COMMSMODE_CONNECTED);

    server.SetFaultRule([](const Request& r) { return r.address == 60 ? Fault::Silence : Fault::None; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(comms->ReadRegister(60, value));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    // The keep-alive finds the unit silent and goes back to listening; the unit, answering again, is
    // found and connected anew.
    server.SetFaultRule([](const Request&) { return Fault::Drop; });
    Deliver();
    comms->SendKeepAlive();
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
    server.SetFaultRule({});
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    const auto heard = Deliver();
    EXPECT_NE(std::find(heard.begin(), heard.end(), H("lis", "Quorel Listening")), heard.end());
    EXPECT_EQ(heard.back(), H("lis", "Quorel Connected"));
    EXPECT_GE(server.Connections(), 2);
}

TEST_F(Modbus5300Fixture, NoServerMeansListeningWithoutError)
{
    const int port = server.Port();
    comms = std::make_unique<CModbusComms>();
    comms->SetConnector([port](QString* error) -> std::unique_ptr<ByteStream> {
        return TcpStream::Connect(QStringLiteral("127.0.0.1"), port == 1 ? 2 : 1, 200, error);
    });
    comms->SetHost(&host);
    comms->OpenPort(0);
    comms->EnableComms(true);
    for (int i = 0; i < 50; ++i)
        comms->OnTick();
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
    EXPECT_FALSE(comms->IsSocketOpen());
    int value = 0;
    EXPECT_FALSE(comms->ReadRegister(0, value));
}

namespace {

// A stream that notes the thread of every read and write it is asked for.
class ThreadNotingStream final : public ByteStream
{
public:
    ThreadNotingStream(std::unique_ptr<ByteStream> inner, std::shared_ptr<std::vector<std::thread::id>> seen)
        : m_inner(std::move(inner)), m_seen(std::move(seen))
    {
    }
    bool IsOpen() const override { return m_inner->IsOpen(); }
    bool Write(const QByteArray& bytes) override
    {
        note();
        return m_inner->Write(bytes);
    }
    QByteArray Read(int maxBytes, int timeoutMs) override
    {
        note();
        return m_inner->Read(maxBytes, timeoutMs);
    }
    void Purge() override { m_inner->Purge(); }
    void Close() override { m_inner->Close(); }
    bool HasFailed() const override { return m_inner->HasFailed(); }
    QString ErrorText() const override { return m_inner->ErrorText(); }

private:
    void note()
    {
        std::lock_guard lock(m_mutex);
        m_seen->push_back(std::this_thread::get_id());
    }
    std::unique_ptr<ByteStream> m_inner;
    std::shared_ptr<std::vector<std::thread::id>> m_seen;
    std::mutex m_mutex;
};

// A Modbus peer that accepts every connection and never answers (a gateway with no unit behind it);
// or, with `dropsConnects`, one whose accept queue is full, so that a connect hangs unanswered.
class SilentPeer
{
public:
    explicit SilentPeer(bool dropsConnects = false)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Connects complete in the backlog; nothing is ever read or answered. A backlog of 0 holds one
        // connection, which the filler takes: later connects get no answer to their SYN.
        ::listen(m_fd, dropsConnects ? 0 : 8);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        if (dropsConnects) {
            m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::connect(m_filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
    }
    ~SilentPeer()
    {
        if (m_filler >= 0)
            ::close(m_filler);
        ::close(m_fd);
    }
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_filler = -1;
    int m_port = 0;
};

} // namespace

TEST_F(Modbus5300Fixture, EveryExchangeRunsOffTheUserInterfaceThread)
{
    // Connects, listening polls, the identity read, register access, image reads and writes and the
    // keep-alive: every byte on the wire is read and written by the link's worker.
    auto seen = std::make_shared<std::vector<std::thread::id>>();
    auto connects = std::make_shared<std::vector<std::thread::id>>();
    const int port = server.Port();
    comms = std::make_unique<CModbusComms>();
    comms->SetConnector([port, seen, connects](QString* error) -> std::unique_ptr<ByteStream> {
        connects->push_back(std::this_thread::get_id());
        auto tcp = TcpStream::Connect(QStringLiteral("127.0.0.1"), port, 1000, error);
        if (!tcp)
            return nullptr;
        return std::make_unique<ThreadNotingStream>(std::move(tcp), seen);
    });
    comms->SetHost(&host);
    comms->SetAutoConnect(true);
    comms->OpenPort(0);
    comms->EnableComms(true);
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    int value = 0;
    ASSERT_TRUE(comms->ReadRegister(7, value));
    ASSERT_TRUE(comms->WriteRegister(7, 9));
    auto target = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->ReadParameters(&requester, target, 0));
    ASSERT_TRUE(RunUntilIdle());
    comms->SendKeepAlive();
    ASSERT_TRUE(RunUntil([&] { return !comms->IsWorkerBusy(); }));
    const auto ui = std::this_thread::get_id();
    ASSERT_FALSE(connects->empty());
    ASSERT_GT(seen->size(), 10u);
    for (const auto& id : *connects)
        EXPECT_NE(id, ui);
    for (const auto& id : *seen)
        EXPECT_NE(id, ui);
}

TEST_F(Modbus5300Fixture, APeerThatNeverAnswersNeverHoldsTheTickAndTheLinkClosesAtOnce)
{
    SilentPeer peer;
    const int port = peer.Port();
    comms = std::make_unique<CModbusComms>();
    comms->SetConnector([port](QString* error) -> std::unique_ptr<ByteStream> {
        return TcpStream::Connect(QStringLiteral("127.0.0.1"), port, 1000, error);
    });
    comms->SetHost(&host);
    comms->SetAutoConnect(true);
    comms->OpenPort(0);
    comms->EnableComms(true);
    // The poll (every 20th tick) connects and asks register 0, which is never answered: the tick that
    // sends it returns long before the exchange's second-long time-out.
    QElapsedTimer slowest;
    qint64 worst = 0;
    for (int i = 0; i < 60; ++i) {
        slowest.start();
        comms->OnTick();
        QCoreApplication::processEvents();
        worst = std::max(worst, slowest.elapsed());
    }
    EXPECT_LT(worst, CModbusComms::kExchangeTimeoutMs / 2);
    ASSERT_TRUE(comms->IsWorkerBusy()); // the read waits on the worker
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
    // Closing the program (the comms object goes) does not wait for the read.
    QElapsedTimer close;
    close.start();
    comms.reset();
    EXPECT_LT(close.elapsed(), 2000);
}

TEST_F(Modbus5300Fixture, ARegisterReadWaitsBehindABoxWhoseCancelEndsIt)
{
    MakeComms();
    server.SetFaultRule([](const Request& r) { return r.address == 60 ? Fault::Silence : Fault::None; });
    int shown = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<CCommsMsgDlg*>(w);
            if (!box || !box->isVisible())
                continue;
            ++shown;
            watch.stop();
            FindControlAs<QPushButton>(box, 1562)->click();
            return;
        }
    });
    watch.start(5);
    QElapsedTimer took;
    took.start();
    int value = 0;
    EXPECT_FALSE(comms->ReadRegister(60, value));
    EXPECT_EQ(shown, 1);
    EXPECT_LT(took.elapsed(), CModbusComms::kExchangeTimeoutMs); // before the exchange's own time-out
    // The exchange left behind times out on the worker and tells the bar, which listens again like
    // after a silent keep-alive; the unit answering again, it is connected anew and read.
    server.SetFaultRule({});
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_LISTENING; }));
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    EXPECT_TRUE(comms->ReadRegister(61, value));
    EXPECT_EQ(value, (61 * 7 + 3) & 0xFF);
}

TEST_F(Modbus5300Fixture, TheProfilesHostNameIsLookedUp)
{
    // "localhost" goes through the name lookup (a numeric address would not).
    Profile::WriteString(QStringLiteral("Communications"), QStringLiteral("Modbus Host"),
                         QStringLiteral("localhost"));
    Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Modbus Port"), server.Port());
    comms = std::make_unique<CModbusComms>();
    comms->SetHost(&host);
    comms->SetAutoConnect(true);
    comms->OpenPort(0);
    comms->EnableComms(true);
    EXPECT_TRUE(RunUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    Profile::DeleteEntry(QStringLiteral("Communications"), QStringLiteral("Modbus Host"));
    Profile::DeleteEntry(QStringLiteral("Communications"), QStringLiteral("Modbus Port"));
}

TEST(TcpStreamConnect, AConnectThatGetsNoAnswerEndsSoonAfterItsAbort)
{
    // The link's worker connects with a time-out; dropping the link sets the abort, which must end the
    // connect long before that time-out, so the worker can be joined at once.
    SilentPeer peer(true);
    std::atomic<bool> abort{false};
    std::thread dropper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        abort = true;
    });
    QElapsedTimer took;
    took.start();
    QString error;
    const auto stream = TcpStream::Connect(QStringLiteral("127.0.0.1"), peer.Port(), 20000, &error, &abort);
    const qint64 elapsed = took.elapsed();
    dropper.join();
    EXPECT_EQ(stream, nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_GE(elapsed, 150); // the connect did hang until the abort
    EXPECT_LT(elapsed, 2000);
}
