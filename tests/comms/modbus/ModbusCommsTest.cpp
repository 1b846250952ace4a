// The 5300 link end to end against a real Modbus TCP server on a loopback socket: listening, connect
// and identity, register round trips, image read and write, raw frames (the main frame's log-size
// request), refused requests (nothing sent), the user's Disconnect held, and the faults: silence,
// exception replies, a dropped connection.
#include <chrono>

#include <QLabel>
#include <QPushButton>

#include <boost/make_shared.hpp>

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
