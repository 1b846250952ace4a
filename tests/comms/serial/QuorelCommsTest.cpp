// The serial comms against a simulated logger on an in-process port: the exact commands of each
// request, the images and dates they bring back, the download flows, and the failure paths.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/comms/serial/SerialCommsFixture.h"
#include <QComboBox>

#include "comms/serial/QuorelRules.h"
#include "comms/serial/XmodemBlock.h"
#include "data/logs/Log.h"
#include "data/logs/LogImageExtent.h"

using namespace comms;
using Family = SimQuorelLogger::Family;

namespace {

// Joins the given command lists in order, so an expected sequence can be built from a fixed prefix
// and a generated tail.
QStringList Concat(std::initializer_list<QStringList> parts)
{
    QStringList out;
    for (const auto& p : parts)
        out += p;
    return out;
}

// Turns each address into a Type A query with three zero-padded digits: 5 gives "#005?" and 128
// gives "#128?".
QStringList Queries3(const std::vector<int>& addresses)
{
    QStringList out;
    for (int a : addresses)
        out << QStringLiteral("#%1?").arg(a, 3, 10, QLatin1Char('0'));
    return out;
}

// The wire carries the bytes between the comms object and the simulated unit. The opener hands a
// wire out by port number. `sleeps` collects every pause the fake timing was asked for, so pacing
// can be checked without real waiting.
class SerialComms : public SerialCommsFixture
{
protected:
    InProcessWire wire;
    InProcessOpener opener;
    FakeComMap map;
    std::vector<int> sleeps;

    // Drains posts left over from earlier tests so each test hears only its own answers.
    void SetUp() override { Deliver(); }
    void TearDown() override
    {
        // The comms object goes first so that whatever it posts while closing is drained by the
        // Deliver that follows.
        comms.reset();
        Deliver();
    }

    // A Type A unit: kind byte 'A', unit number 0x1234, serial word 2, log size 0x0105.
    void MakeTypeA()
    {
        // Registers 1 and 2 hold the unit number low byte first (0x34, 0x12 gives 0x1234).
        // Registers 3 and 4 hold serial word 2, and registers 7 and 8 hold the log size 5 + 1·256.
        unit = std::make_unique<SimQuorelLogger>(Family::TypeA);
        unit->SetMemory(PatternMemory(5));
        for (auto [a, v] :
             std::vector<std::pair<int, int>>{{0, 'A'}, {1, 0x34}, {2, 0x12}, {3, 2}, {4, 0}, {7, 5}, {8, 1}})
            unit->SetRegister(a, std::uint8_t(v));
        // Every other register gets a·3 cut to a byte (100 gives 44), so a read of the wrong
        // address shows up in the image comparison. Registers 7 and 8 are skipped so the log size
        // stays.
        for (int a = 5; a < 256; ++a)
            if (a != 7 && a != 8)
                unit->SetRegister(a, std::uint8_t(a * 3));
        Make();
    }
    // A Type B unit (model code 128 unless given): unit number 0x0207, serial word 12.
    void MakeTypeB(int model = 128, int serialWord = 12)
    {
        unit = std::make_unique<SimQuorelLogger>(Family::TypeBCD);
        // A Type B unit keeps its identity in memory rather than in registers. The unit number is
        // in bytes 4 and 5 low first, the serial word at byte 300, the log size in words at 22 and
        // 23, and the write address at 20 and 21.
        QByteArray m = PatternMemory(std::uint8_t(model));
        auto put = [&](int a, int v) { m[a] = char(v); };
        put(2, 'B');
        put(3, 0x35);
        put(4, 0x07);
        put(5, 0x02);
        put(300, serialWord);
        put(22, 1000 & 0xFF); // 1000 words
        put(23, 1000 >> 8);
        put(20, 10000 & 0xFF); // write address 10000
        put(21, 10000 >> 8);
        unit->SetMemory(m);
        Make();
    }
    void Make()
    {
        // Port 1 is the only port the opener knows until a test adds more. Opening it and enabling
        // comms leaves the comms object listening.
        wire.unit = unit.get();
        opener.wires[1] = &wire;
        MakeComms(opener, FakeTiming(&sleeps));
        comms->SetComPortMap(&map);
        comms->OpenPort(1);
        comms->EnableComms(true);
    }
    // Ticks synchronously with no wall clock, so results do not depend on machine speed. The last
    // check after `maxTicks` still counts a condition met on the final tick.
    bool TickUntil(const std::function<bool()>& done, int maxTicks = 20000)
    {
        for (int i = 0; i < maxTicks; ++i) {
            if (done())
                return true;
            comms->OnTick();
        }
        return done();
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            comms->OnTick();
    }
    void ConnectUnit()
    {
        ASSERT_TRUE(comms->Connect());
        // Connecting runs the identification queries. The written bytes are cleared afterwards so
        // later expectations see only the commands of the request under test.
        ASSERT_TRUE(TickUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
        Deliver();
        wire.written.clear();
    }
};

} // namespace

TEST_F(SerialComms, IdentifiesATypeAUnitInItsCommandOrder)
{
    MakeTypeA();
    ASSERT_TRUE(comms->Connect());
    ASSERT_TRUE(TickUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }));
    // A Type A unit is identified by reading registers 0 to 4 in order, one query each.
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#0?", "#1?", "#2?", "#3?", "#4?"}));
    EXPECT_EQ(comms->GetDeviceType(), DEVICE_TYPE_A);
    EXPECT_EQ(comms->UnitNumber(), 0x1234);
    EXPECT_EQ(comms->SerialWord(), 2);
    EXPECT_EQ(comms->GetKindByte(), 'A');
    EXPECT_EQ(comms->GetSerialNumberText(), QStringLiteral("QR0135732")); // QR00135732
    EXPECT_FALSE(comms->HasValidSerial());
    EXPECT_EQ(comms->LinkChoice()->itemText(0), QStringLiteral("Type A"));
    EXPECT_EQ(Deliver().back(), H("lis", "Quorel Connected"));
}

TEST_F(SerialComms, IdentifiesTypeBCAndDUnitsInTheirCommandOrder)
{
    struct Case
    {
        int model, serialWord, deviceType;
        const char* name;
    } cases[] = {{128, 12, DEVICE_TYPE_B, "Type B"},
                 {128, 89, DEVICE_TYPE_C, "Type C"},
                 {131, 25, DEVICE_TYPE_C, "Type C"},
                 {133, 12, DEVICE_TYPE_B, "Type D"}};
    for (const auto& c : cases) {
        // Each case gets a fresh wire and, through MakeTypeB, a fresh unit and comms object, so
        // `written` holds only this case's queries.
        wire = InProcessWire();
        MakeTypeB(c.model, c.serialWord);
        ASSERT_TRUE(comms->Connect());
        ASSERT_TRUE(TickUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; })) << c.name;
        // Type B, C and D units are queried at 0, 3, 4, 5, 2 and 300, in that order.
        EXPECT_EQ(CommandsIn(wire.written), QStringList({"#0?", "#3?", "#4?", "#5?", "#2?", "#300?"}))
            << c.name;
        EXPECT_EQ(comms->GetDeviceType(), c.deviceType) << c.name;
        EXPECT_EQ(comms->GetModelCode(), c.model);
        EXPECT_EQ(comms->UnitNumber(), 0x0207);
        EXPECT_EQ(comms->GetDeviceTypeName(), QString::fromLatin1(c.name));
        EXPECT_EQ(comms->LinkChoice()->itemText(0), QString::fromLatin1(c.name));
        comms.reset();
        Deliver();
    }
}

TEST_F(SerialComms, TypeBDCommandsArePacedByteByByte)
{
    MakeTypeB();
    ConnectUnit();
    sleeps.clear();
    ASSERT_TRUE(comms->ClearLog(&requester)); // "#4?": three bytes
    // Clearing a Type B log starts with "#4?". Each of its three bytes is followed by a pause of
    // 10, and the command then ends with a pause of 1.
    EXPECT_EQ(sleeps, std::vector<int>({10, 10, 10, 1}));
}

TEST_F(SerialComms, TypeAParameterReadsInEachLayout)
{
    MakeTypeA();
    ConnectUnit();
    // The 84-byte layout is the listed addresses followed by 66 to 128, which are 63 addresses, so
    // the list must hold 21.
    std::vector<int> list84(quorel::kTypeARead84.begin(), quorel::kTypeARead84.end());
    for (int a = 66; a <= 128; ++a)
        list84.push_back(a);
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->ReadParameters(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    // Every request first reads registers 1 and 2 again before its own queries.
    EXPECT_EQ(CommandsIn(wire.written), Concat({{"#1?", "#2?"}, Queries3(list84)}));
    ASSERT_EQ(image->size(), 84);
    for (int i = 0; i < 84; ++i)
        EXPECT_EQ(std::uint8_t(image->at(i)), unit->Register(list84[std::size_t(i)])) << i;
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Finished")}));

    // Option 4: the 107-byte layout ends at address 128; option 2 reads address 000 only and keeps
    // the bytes a larger target already held.
    wire.written.clear();
    ASSERT_TRUE(comms->ReadParameters(&requester, image, 4));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    EXPECT_EQ(image->size(), 107);
    EXPECT_EQ(CommandsIn(wire.written).last(), QStringLiteral("#128?"));
    // 2 check queries plus one query for each of the 107 bytes.
    EXPECT_EQ(CommandsIn(wire.written).size(), 2 + 107);

    wire.written.clear();
    auto small = boost::make_shared<QByteArray>(QByteArray(90, char(0x77)));
    ASSERT_TRUE(comms->ReadParameters(&requester, small, 2));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#1?", "#2?", "#000?"}));
    // The 90-byte target comes back cut to 84 bytes. Only byte 0 takes the unit's value: 'A' from
    // register 0.
    EXPECT_EQ(small->size(), 84);
    EXPECT_EQ(std::uint8_t(small->at(0)), 'A');
    EXPECT_EQ(small->at(1), char(0x77));
}

TEST_F(SerialComms, TypeAParameterWritesEveryListedAddressAndWaitsForTheLastAnswer)
{
    MakeTypeA();
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>(79, '\0');
    for (int i = 0; i < 79; ++i)
        (*image)[i] = char(200 - i);
    QStringList expected{"#1?", "#2?"};
    const int list[] = {14, 15, 16, 145, 146, 156, 157, 186, 207, 211, 9, 10, 230, 231, 232, 65};
    // Each write is "#value#address!" with both numbers in three digits. The first 16 bytes go to
    // the listed addresses and the rest to 50 + i, so byte 16 goes to 66 and byte 78 to 128.
    for (int i = 0; i < 79; ++i)
        expected << QStringLiteral("#%1#%2!")
                        .arg(200 - i, 3, 10, QLatin1Char('0'))
                        .arg(i < 16 ? list[i] : 50 + i, 3, 10, QLatin1Char('0'));

    wire.holdAfter = "#122#128!"; // the answer to the last write is late
    ASSERT_TRUE(comms->WriteParameters(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return CommandsIn(wire.written).size() == expected.size(); }));
    // With the last answer held back, the request has to stay running and say nothing to the
    // requester, whatever number of ticks pass.
    Ticks(20);
    EXPECT_TRUE(comms->IsRequestRunning());
    EXPECT_TRUE(AnswersToRequester().empty());
    wire.Release();
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    EXPECT_EQ(CommandsIn(wire.written), expected);
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Finished")}));
    // Register 128 got byte 78, which holds 200 − 78 = 122.
    EXPECT_EQ(unit->Register(128), 122);

    // Option 3 leaves out the calibration date.
    wire.written.clear();
    ASSERT_TRUE(comms->WriteParameters(&requester, image, 3));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    for (const QString& c : CommandsIn(wire.written))
        EXPECT_FALSE(c.endsWith("#230!") || c.endsWith("#231!") || c.endsWith("#232!")) << c.toStdString();
    // Without the three calibration addresses 230 to 232, 76 of the 79 bytes are written.
    EXPECT_EQ(CommandsIn(wire.written).size(), 2 + 76);

    // Short images are refused.
    EXPECT_FALSE(comms->WriteParameters(&requester, boost::make_shared<QByteArray>(78, '\0'), 0));
}

TEST_F(SerialComms, TypeBParameterReadTakesThirtyTwoBlocks)
{
    MakeTypeB();
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->ReadParameters(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    QStringList expected{"#4?", "#5?"};
    // Each of the 32 blocks is asked for as "#NNN>" and acknowledged. 32 × 128 = 4096 bytes, the
    // first 4096 of the unit's memory.
    for (int b = 1; b <= 32; ++b)
        expected << QStringLiteral("#%1>").arg(b, 3, 10, QLatin1Char('0')) << QStringLiteral("<ACK>");
    EXPECT_EQ(CommandsIn(wire.written), expected);
    EXPECT_EQ(*image, unit->Memory().left(4096));
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Finished")}));
}

TEST_F(SerialComms, TypeBParameterWriteSendsTheNinetySevenAddresses)
{
    MakeTypeB();
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>(512, '\0');
    for (int i = 0; i < 512; ++i)
        (*image)[i] = char(i & 0xFF);
    // A Type B parameter write needs at least 512 bytes, so 511 is refused up front.
    EXPECT_FALSE(comms->WriteParameters(&requester, boost::make_shared<QByteArray>(511, '\0'), 0));
    ASSERT_TRUE(comms->WriteParameters(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    QStringList expected{"#4?", "#5?"};
    // Each Type B write is "#AAAA#VVV$", with a four-digit address and the image byte at that
    // address. Byte i holds i & 0xFF, so address 318 gets 62.
    for (int a : quorel::TypeBWriteAddresses())
        expected << QStringLiteral("#%1#%2$")
                        .arg(a, 4, 10, QLatin1Char('0'))
                        .arg(a & 0xFF, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(CommandsIn(wire.written), expected);
    EXPECT_EQ(expected.size(), 2 + 97);
    EXPECT_EQ(unit->Register(318), 318 & 0xFF);
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Finished")}));
}

TEST_F(SerialComms, ClockSetReadAndRefusals)
{
    MakeTypeA();
    ConnectUnit();
    // Years before 2007 are refused, as are 2099 and an invalid date. None of them sends anything,
    // because `written` holds only the one set command afterwards.
    EXPECT_FALSE(comms->SetClock(&requester, OleDateTime(2006, 12, 31, 23, 0, 0)));
    EXPECT_FALSE(comms->SetClock(&requester, OleDateTime(2099, 1, 1, 0, 0, 0)));
    EXPECT_FALSE(comms->SetClock(&requester, OleDateTime::invalid()));
    ASSERT_TRUE(comms->SetClock(&requester, OleDateTime(2024, 3, 9, 14, 5, 59)));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    // Type A counts the year from 2007 (2024 − 2007 = 17). The fields go year, month, day, hour,
    // minute, second, three digits each, ending in '*'.
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#017#003#009#014#005#059*"}));
    EXPECT_EQ(unit->Clock(), (std::array<int, 6>{2024, 3, 9, 14, 5, 59}));
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Finished")}));

    wire.written.clear();
    auto date = boost::make_shared<OleDateTime>();
    ASSERT_TRUE(comms->ReadClock(&requester, date));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    // Reading the clock is the unit check followed by the single command "^".
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#1?", "#2?", "^"}));
    EXPECT_EQ(*date, OleDateTime(2024, 3, 9, 14, 5, 59));
}

TEST_F(SerialComms, ClockSetWithoutOkFails)
{
    MakeTypeA();
    ConnectUnit();
    wire.unit = nullptr; // nothing answers the set; a stray answer without OK arrives instead
    ASSERT_TRUE(comms->SetClock(&requester, OleDateTime(2024, 3, 9, 14, 5, 59)));
    // With no unit attached, only these stray bytes arrive. They contain no OK, so the set fails
    // with code 0.
    wire.toHost = "??NO\rz";
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", 0)}));
}

TEST_F(SerialComms, TypeBClockUsesItsYearBase)
{
    MakeTypeB();
    ConnectUnit();
    EXPECT_FALSE(comms->SetClock(&requester, OleDateTime(1998, 1, 1, 0, 0, 0)));
    ASSERT_TRUE(comms->SetClock(&requester, OleDateTime(2001, 2, 3, 4, 5, 6)));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    // Type B counts the year from 1999: 2001 gives 2, and 1998 is refused.
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#002#002#003#004#005#006*"}));
    auto date = boost::make_shared<OleDateTime>();
    ASSERT_TRUE(comms->ReadClock(&requester, date));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    EXPECT_EQ(*date, OleDateTime(2001, 2, 3, 4, 5, 6));
}

TEST_F(SerialComms, CalibrationDates)
{
    MakeTypeA();
    // The user calibration date is in 230 to 232 and the factory date in 227 to 229, each year
    // counted from 2007.
    unit->SetRegister(230, 17); // user: 2024-06-30
    unit->SetRegister(231, 6);
    unit->SetRegister(232, 30);
    unit->SetRegister(227, 10); // factory: 2017-02-31, not a date
    unit->SetRegister(228, 2);
    unit->SetRegister(229, 31);
    ConnectUnit();
    auto user = boost::make_shared<OleDateTime>();
    ASSERT_TRUE(comms->ReadUserCalDate(&requester, user));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#1?", "#2?", "#230?", "#231?", "#232?"}));
    EXPECT_EQ(*user, OleDateTime(2024, 6, 30, 0, 0, 0));
    auto factory = boost::make_shared<OleDateTime>();
    ASSERT_TRUE(comms->ReadFactoryCalDate(&requester, factory));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    // February 31 gives an invalid date, yet the request still finishes normally rather than
    // failing.
    EXPECT_FALSE(factory->isValid());
    EXPECT_EQ(AnswersToRequester(),
              std::vector<Heard>({H("req", "Comms Finished"), H("req", "Comms Finished")}));
}

TEST_F(SerialComms, FactoryDateOfATypeBUnitIsRefused)
{
    MakeTypeB();
    ConnectUnit();
    // Refused at once: no request is started and the comms object is not busy.
    EXPECT_FALSE(comms->ReadFactoryCalDate(&requester, boost::make_shared<OleDateTime>()));
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(comms->IsBusy());
    auto user = boost::make_shared<OleDateTime>();
    // The user date of a Type B unit counts its year from 1999: 1999 + 25 = 2024.
    unit->SetRegister(230, 25); // 2024 from 1999
    unit->SetRegister(231, 1);
    unit->SetRegister(232, 2);
    ASSERT_TRUE(comms->ReadUserCalDate(&requester, user));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    EXPECT_EQ(*user, OleDateTime(2024, 1, 2, 0, 0, 0));
}

TEST_F(SerialComms, ClearLogOfEachFamily)
{
    MakeTypeA();
    ConnectUnit();
    ASSERT_TRUE(comms->ClearLog(&requester));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    // Type A clears the log size by writing 0 to registers 7 and 8.
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#1?", "#2?", "#0#7!", "#0#8!"}));
    EXPECT_EQ(unit->Register(7), 0);
    EXPECT_EQ(unit->Register(8), 0);
    comms.reset();
    wire = InProcessWire();
    MakeTypeB();
    ConnectUnit();
    ASSERT_TRUE(comms->ClearLog(&requester));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    // Type B writes 0 to bytes 22 and 23 with '$' and without zero padding.
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#4?", "#5?", "#22#0$", "#23#0$"}));
    EXPECT_EQ(unit->Register(22), 0);
}

TEST_F(SerialComms, RequestsAreRefusedUnlessConnectedAndIdle)
{
    MakeTypeA();
    auto image = boost::make_shared<QByteArray>();
    // Refused while still listening, before any unit is connected.
    EXPECT_FALSE(comms->ReadParameters(&requester, image, 0)); // listening
    ConnectUnit();
    ASSERT_TRUE(comms->ReadParameters(&requester, image, 0));
    // A second request is refused while one is running, and the mode stays that of the first.
    EXPECT_FALSE(comms->DownloadLog(&requester, image, 0));
    EXPECT_FALSE(comms->ClearLog(&requester));
    EXPECT_EQ(comms->GetMode(), COMMSMODE_READ_PARAMS);
}

TEST_F(SerialComms, ARequestWhoseFirstCommandCannotBeWrittenIsAnsweredOnce)
{
    // The port fails the first write of the request: the unit is let go and the request, already
    // accepted, is answered once with "Comms Failed" (0); a request answered false hears nothing.
    struct Case
    {
        const char* label;
        std::function<bool(CQuorelComms&, QObject*)> start;
    };
    const auto image = boost::make_shared<QByteArray>();
    const auto date = boost::make_shared<OleDateTime>();
    const Case cases[] = {
        {"read parameters", [&](CQuorelComms& c, QObject* r) { return c.ReadParameters(r, image, 0); }},
        {"clear log", [&](CQuorelComms& c, QObject* r) { return c.ClearLog(r); }},
        {"read clock", [&](CQuorelComms& c, QObject* r) { return c.ReadClock(r, date); }},
        {"set clock",
         [&](CQuorelComms& c, QObject* r) { return c.SetClock(r, OleDateTime(2024, 3, 9, 14, 5, 59)); }},
        {"download", [&](CQuorelComms& c, QObject* r) { return c.DownloadLog(r, image, 0); }},
    };
    for (const auto& c : cases) {
        MakeTypeA();
        ConnectUnit();
        // Drains the posts from connecting, so only the failed request's answer is left to count.
        AnswersToRequester();
        wire.failWrites = true;
        const bool accepted = c.start(*comms, &requester);
        EXPECT_TRUE(accepted) << c.label;
        EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", 0)})) << c.label;
        EXPECT_FALSE(comms->IsRequestRunning()) << c.label;
        // Switched back off at the end of each case, so the next case's connection can write.
        wire.failWrites = false;
    }
}

TEST_F(SerialComms, AnotherUnitEndsTheRequest)
{
    MakeTypeA();
    ConnectUnit();
    // A unit number that no longer matches: the first request fails with code 8 and the link stays
    // up.
    unit->SetRegister(1, 0x35); // another unit number
    ASSERT_TRUE(comms->ReadParameters(&requester, boost::make_shared<QByteArray>(), 0));
    ASSERT_TRUE(TickUntil([&] { return !comms->IsRequestRunning(); }));
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", 8)}));
    EXPECT_EQ(comms->GetMode(), COMMSMODE_CONNECTED); // the unit stays connected

    ASSERT_TRUE(comms->ClearLog(&requester));
    ASSERT_TRUE(TickUntil([&] { return !comms->IsRequestRunning(); }));
    // The next request fails with code 0 instead. The unit is let go with "X" and the link returns
    // to listening.
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", 0)}));
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
    EXPECT_EQ(CommandsIn(wire.written).last(), QStringLiteral("X"));
}

TEST_F(SerialComms, PlainDownloadOfATypeAUnit)
{
    MakeTypeA();
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }, 200000));
    const QStringList sent = CommandsIn(wire.written);
    // A nonzero register 7 is enough: the log size is read from "#7?" alone, and NAK then starts
    // the transfer.
    EXPECT_EQ(sent.mid(0, 4), QStringList({"#1?", "#2?", "#7?", "<NAK>"}));
    // One ACK for each of the 512 blocks of 128 bytes (65536 bytes), plus one more at the end of
    // the transfer.
    EXPECT_EQ(sent.count(QStringLiteral("<ACK>")), 512 + 1);
    EXPECT_EQ(*image, unit->Memory());
    ASSERT_EQ(sink.saved.size(), 1u);
    EXPECT_EQ(sink.saved[0], unit->Memory());
    EXPECT_EQ(sink.deviceCodes[0], 5);
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_TRUE(starter.starts[0].typeA);
    EXPECT_EQ(starter.starts[0].notify, comms.get());
    EXPECT_EQ(starter.starts[0].name, sink.GetLogName());
    EXPECT_TRUE(unit->TransferEnded());
    EXPECT_TRUE(AnswersToRequester().empty()); // the Log answers from here on
    EXPECT_TRUE(comms->GetLog());
    // Exactly one pause of 100 during the whole download.
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 100), 1);
}

TEST_F(SerialComms, EmptyLogEndsWithoutATransfer)
{
    MakeTypeA();
    unit->SetRegister(7, 0);
    unit->SetRegister(8, 0);
    ConnectUnit();
    ASSERT_TRUE(comms->DownloadLog(&requester, boost::make_shared<QByteArray>(), 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    // With register 7 at 0, register 8 is read as well. Both at 0 means an empty log, so no
    // transfer starts.
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"#1?", "#2?", "#7?", "#8?"}));
    const auto heard = Deliver();
    // An empty log fails the request with code 1, and the listener is told the link is idle.
    EXPECT_NE(std::find(heard.begin(), heard.end(), H("req", "Comms Failed", 1)), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), H("lis", "Comms Idle")), heard.end());
    EXPECT_TRUE(sink.saved.empty());
}

TEST_F(SerialComms, BlockFlowTakesTheHeaderThenTheLogBlocks)
{
    // 1000 words are 2000 bytes. Byte 8000 lies in 128-byte block 63 (1-based) and byte 10001 in
    // block 79, so 17 blocks are fetched.
    MakeTypeB(); // 1000 words whose newest is at 10000: from 8000 (block 63) to 10001 (block 79)
    host.trayMode = true;
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    const QStringList sent = CommandsIn(wire.written);
    EXPECT_EQ(sent.mid(0, 6), QStringList({"#4?", "#5?", "#22?", "#23?", "#20?", "#21?"}));
    QStringList blocks;
    for (const QString& c : sent)
        if (c.startsWith('#') && c.endsWith('>'))
            blocks << c;
    // The header's 32 blocks (every gas channel's settings), then the log's.
    QStringList expected;
    for (int b = 1; b <= 32; ++b)
        expected << QStringLiteral("#%1>").arg(b, 3, 10, QLatin1Char('0'));
    for (int b = 63; b < 63 + 17; ++b)
        expected << QStringLiteral("#%1>").arg(b, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(blocks, expected);
    ASSERT_EQ(sink.saved.size(), 1u);
    const QByteArray mem = unit->Memory();
    // The saved file is the 4096-byte header, zeros up to the start of block 63 (62 × 128 = 7936),
    // then the 17 log blocks as received.
    QByteArray want = mem.left(4096);
    want.resize(62 * 128, '\0');
    want += mem.mid(62 * 128, 17 * 128);
    EXPECT_EQ(sink.saved[0], want);
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_FALSE(starter.starts[0].typeA);
    // The parser gets the same bytes padded to the full 65536-byte memory.
    EXPECT_EQ(starter.starts[0].image.size(), 65536);
    EXPECT_EQ(starter.starts[0].image.left(want.size()), want);
}

TEST_F(SerialComms, TheBlockFlowParsesTheWholeHeaderAndEveryWordOfTheLog)
{
    // What the log's parse reads: the header (the gas channels' types, ranges, units and alarm
    // levels, from byte 300 to beyond 1000 for four channels) and the log's words, from the oldest
    // (2 x size - 2 bytes before the newest) to the newest's second byte. A block flow that left any
    // of them out showed a gas under another's name and scale, or zeros for its first readings.
    const struct
    {
        const char* what;
        int sizeWords, writeAddress;
    } cases[] = {
        {"a log starting inside a block", 1000, 10000},
        {"a newest word starting a block", 1024, 10112},
        {"a log going round the ring", 3000, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeTypeB();
        unit->SetRegister(22, c.sizeWords & 0xFF);
        unit->SetRegister(23, c.sizeWords >> 8);
        unit->SetRegister(20, c.writeAddress & 0xFF);
        unit->SetRegister(21, c.writeAddress >> 8);
        host.trayMode = true;
        ConnectUnit();
        starter.starts.clear();
        ASSERT_TRUE(comms->DownloadLog(&requester, boost::make_shared<QByteArray>(), 0));
        ASSERT_TRUE(TickUntil([&] { return Idle(); }));
        ASSERT_EQ(starter.starts.size(), 1u);
        const QByteArray parsed = starter.starts[0].image;
        const QByteArray mem = unit->Memory();
        EXPECT_EQ(parsed.left(4096), mem.left(4096));
        // The log's bytes, in ring order from the oldest word to the newest word's second byte.
        int missing = 0;
        // The log covers bytes writeAddress + 2 − 2·size through writeAddress + 1. Addresses below
        // 4096 wrap by 61440 into the ring, which runs from 4096 to the end of memory. For 3000
        // words at 5000, the first byte is 5000 − 5998 = −998, wrapped to 60442.
        for (int k = 2 - 2 * c.sizeWords; k <= 1; ++k) {
            int at = c.writeAddress + k;
            if (at < 4096)
                at += 61440;
            missing += parsed.at(at) != mem.at(at);
        }
        EXPECT_EQ(missing, 0);
        comms.reset();
        Deliver();
    }
}

TEST_F(SerialComms, BlockFlowWrapsAndSwitchesToTheWholeMemory)
{
    // 3000 words ending at 5000: wrapped start 60440, 47 blocks from 474 (past 512: the ring).
    MakeTypeB();
    // 5000 − 6000 = −1000, wrapped by 61440 to 60440. That byte lies in 1-based block 473, and the
    // end falls in block 520.
    unit->SetRegister(22, 3000 & 0xFF);
    unit->SetRegister(23, 3000 >> 8);
    unit->SetRegister(20, 5000 & 0xFF);
    unit->SetRegister(21, 5000 >> 8);
    host.trayMode = true;
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    QStringList blocks;
    for (const QString& c : CommandsIn(wire.written))
        if (c.startsWith('#') && c.endsWith('>'))
            blocks << c;
    // 32 header blocks, then blocks 473 to 520, which are 48.
    EXPECT_EQ(blocks.size(), 32 + 48);
    EXPECT_EQ(blocks.at(32), QStringLiteral("#473>"));
    EXPECT_EQ(blocks.last(), QStringLiteral("#520>"));
    EXPECT_EQ(sink.saved.at(0).size(), 520 * 128); // as received; the parser gets 64 KB
    // The parser's 64 KB: the log's blocks past the memory's end are the ring's first blocks (from
    // byte 4096), so the newest readings stand where the ring puts them instead of being cut off.
    ASSERT_EQ(starter.starts.size(), 1u);
    const QByteArray parsed = starter.starts[0].image;
    const QByteArray mem = unit->Memory();
    ASSERT_EQ(parsed.size(), 65536);
    // Memory has 512 blocks, so the eight blocks 513 to 520 belong at the ring's start, bytes 4096
    // to 5119. The block after them is still zero.
    EXPECT_EQ(parsed.mid(472 * 128), mem.mid(472 * 128));
    EXPECT_EQ(parsed.mid(4096, 8 * 128), mem.mid(4096, 8 * 128));
    EXPECT_EQ(parsed.mid(4096 + 8 * 128, 128), QByteArray(128, '\0'));

    // 401 blocks: the whole memory, started by NAK and ended by EOT.
    wire.written.clear();
    sink.saved.clear();
    // 401 × 64 words are 401 blocks of 128 bytes, with write address 0xF000. Too many blocks for a
    // block flow, so the whole memory is downloaded.
    unit->SetRegister(22, (401 * 64) & 0xFF);
    unit->SetRegister(23, (401 * 64) >> 8);
    unit->SetRegister(20, 0);
    unit->SetRegister(21, 0xF0);
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }, 200000));
    const QStringList sent = CommandsIn(wire.written);
    // After the six queries, NAK starts a whole-memory transfer, just as in the plain Type A
    // download.
    EXPECT_EQ(sent.at(6), QStringLiteral("<NAK>"));
    EXPECT_EQ(sent.count(QStringLiteral("<ACK>")), 512 + 1);
    ASSERT_EQ(sink.saved.size(), 1u);
    EXPECT_EQ(sink.saved[0], unit->Memory());
}

TEST_F(SerialComms, TheSelectorsRawDataStaysTheSavedFileAfterAWrappedDownload)
{
    // 3000 words ending at 5000: the log's blocks run past the memory's end (the ring wraps).
    MakeTypeB();
    unit->SetRegister(22, 3000 & 0xFF);
    unit->SetRegister(23, 3000 >> 8);
    unit->SetRegister(20, 5000 & 0xFF);
    unit->SetRegister(21, 5000 >> 8);
    host.trayMode = true;
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }));
    ASSERT_EQ(sink.kept.size(), 1u);
    // The raw data the selector keeps are the bytes it wrote to the file, as received.
    EXPECT_EQ(*sink.kept[0], sink.saved[0]);
    EXPECT_EQ(sink.kept[0]->size(), 520 * 128);
    EXPECT_EQ(*image, sink.saved[0]);
    // The parser's copy is the one put in ring order and cut to the 64 KB memory.
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(starter.starts[0].image.size(), 65536);
    // The parser's copy is reordered, so it cannot equal the first 64 KB of the file.
    EXPECT_NE(starter.starts[0].image, sink.saved[0].left(65536));
}

TEST_F(SerialComms, ABlockFlowDownloadBrokenOffKeepsWhatArrivedAndItsHeaderShowsItIsShort)
{
    // Tray mode, 1000 words ending at 10000: the 32 header blocks, then the log's blocks from 63;
    // the unit falls silent after six of them.
    MakeTypeB();
    // The unit stops answering once block 38 of the transfer is due.
    unit->InjectBlockFault(38, SimQuorelLogger::BlockFault::Silence);
    host.trayMode = true;
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return !comms->IsRequestRunning(); }, 200000));
    ASSERT_EQ(sink.saved.size(), 1u);
    const QByteArray& kept = sink.saved[0];
    EXPECT_EQ(kept.left(4096), unit->Memory().left(4096));
    // The header padded to 62 blocks, plus the six log blocks that arrived: 68 × 128 = 8704 bytes.
    EXPECT_EQ(kept.size(), (62 + 6) * 128);
    EXPECT_EQ(kept.right(6 * 128), unit->Memory().mid(62 * 128, 6 * 128));
    EXPECT_TRUE(LogImageExtent::IsCutShort(kept));
    // A cut-short download is saved but never handed on to a parser.
    EXPECT_TRUE(starter.starts.empty());
}

TEST_F(SerialComms, BadBlocksAreAskedForAgainAndRepeatsAcknowledged)
{
    MakeTypeA();
    unit->InjectBlockFault(3, SimQuorelLogger::BlockFault::CorruptData);
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }, 200000));
    EXPECT_EQ(*image, unit->Memory());
    // The corrupt block is sent twice, so 512 + 1 transmissions.
    EXPECT_EQ(unit->BlockTransmissions(), 513);
    // One NAK starts the transfer and one more asks again for the corrupt block.
    EXPECT_EQ(CommandsIn(wire.written).count(QStringLiteral("<NAK>")), 2);

    // The unit repeats the previous block: acknowledged, not stored.
    const QByteArray repeat = quorel::MakeXmodemBlock(4, QByteArray(128, 'r'));
    // Block 4 arriving while block 5 is expected counts as a repeat of the previous block.
    const auto check = quorel::CheckXmodemBlock(repeat, 5);
    EXPECT_EQ(check.result, quorel::XMODEM_REPEAT);
}

TEST_F(SerialComms, SilenceTimesOutAfterSixResendsAndKeepsWhatArrived)
{
    MakeTypeA();
    unit->InjectBlockFault(10, SimQuorelLogger::BlockFault::Silence);
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return !comms->IsRequestRunning(); }, 200000));
    const QStringList sent = CommandsIn(wire.written);
    // Block 11 never comes: the ACK of block 10, then six resends asking for the block again.
    EXPECT_EQ(sent.mid(sent.size() - 9),
              QStringList({"<ACK>", "<NAK>", "<NAK>", "<NAK>", "<NAK>", "<NAK>", "<NAK>", "X", "X"}));
    // A time-out fails the request with code 4 and shows the time-out prompt.
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", 4)}));
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Communications Time Out"));
    ASSERT_EQ(sink.saved.size(), 1u);
    // Blocks 1 to 10 arrived, so 1280 bytes are saved and no parse starts.
    EXPECT_EQ(sink.saved[0], unit->Memory().left(10 * 128));
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
}

TEST_F(SerialComms, SilenceDuringIdentificationTimesOutWithoutAnAnswer)
{
    MakeTypeA();
    wire.unit = nullptr;
    ASSERT_TRUE(comms->Connect());
    ASSERT_TRUE(TickUntil([&] { return comms->GetMode() == COMMSMODE_LISTENING; }));
    // The first "#0?" plus six resends. Timing out during identification answers no requester.
    EXPECT_EQ(CommandsIn(wire.written).count(QStringLiteral("#0?")), 7);
    EXPECT_TRUE(AnswersToRequester().empty());
    EXPECT_EQ(prompt.calls().back().text, QStringLiteral("Communications Time Out"));
}

TEST_F(SerialComms, LostPortSavesThePartialDownloadAndFails)
{
    MakeTypeA();
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return unit->BlockTransmissions() == 20; }));
    wire.failReads = true;
    // A read failure on the port mid-transfer puts the link in port error.
    ASSERT_TRUE(TickUntil([&] { return comms->GetMode() == COMMSMODE_PORT_ERROR; }));
    EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", 0)}));
    ASSERT_EQ(sink.saved.size(), 1u);
    // At least 19 of the 20 blocks sent are saved, and what is kept is an unbroken prefix of
    // memory.
    EXPECT_GE(sink.saved[0].size(), 19 * 128);
    EXPECT_EQ(sink.saved[0], unit->Memory().left(sink.saved[0].size()));
}

TEST_F(SerialComms, ReopeningThePortClosesTheHeldHandleFirst)
{
    MakeTypeA();
    // Opening port 1 in Make left the wire held.
    EXPECT_TRUE(wire.held);
    comms->ReopenPort(1); // the same port: the exclusive open succeeds only after the close
    EXPECT_TRUE(comms->IsPortOpen());
    EXPECT_EQ(opener.opened, std::vector<int>({1, 1}));
    // Port 9 has no wire, so the reopen fails. The old handle was still let go first.
    comms->ReopenPort(9); // absent
    EXPECT_EQ(comms->GetMode(), COMMSMODE_PORT_ERROR);
    EXPECT_FALSE(wire.held);
}

TEST_F(SerialComms, KeepAliveAndDisconnect)
{
    MakeTypeA();
    ConnectUnit();
    // In 260 ticks one keep-alive "y" is sent and answered, and the link stays connected.
    Ticks(260); // one keep-alive cycle, answered
    EXPECT_EQ(comms->GetMode(), COMMSMODE_CONNECTED);
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"y"}));
    wire.unit = nullptr;
    // With no unit, the keep-alive goes unanswered. The link drops to listening and sends "X".
    Ticks(260);
    EXPECT_EQ(comms->GetMode(), COMMSMODE_LISTENING);
    const auto heard = Deliver();
    EXPECT_NE(std::find(heard.begin(), heard.end(), H("lis", "Quorel Disconnecting")), heard.end());
    EXPECT_EQ(CommandsIn(wire.written).last(), QStringLiteral("X"));
}

TEST_F(SerialComms, ListeningPollFindsAUnitAndConnects)
{
    MakeTypeA();
    ASSERT_TRUE(TickUntil([&] { return comms->GetMode() == COMMSMODE_CONNECTED; }, 200));
    // Only a "y" that is answered leads on to the identification query "#0?".
    EXPECT_EQ(CommandsIn(wire.written).mid(0, 2), QStringList({"y", "#0?"}));
    const auto heard = Deliver();
    EXPECT_NE(std::find(heard.begin(), heard.end(), H("lis", "Quorel In Range")), heard.end());
}

TEST_F(SerialComms, CancelOperationSendsNak)
{
    MakeTypeA();
    ConnectUnit();
    // Cancelling while connected sends a single NAK and nothing else.
    EXPECT_TRUE(comms->CancelOperation());
    EXPECT_EQ(CommandsIn(wire.written), QStringList({"<NAK>"}));
}

TEST_F(SerialComms, DownloadHandsTheImageToARealLog)
{
    MakeTypeA();
    // With no starter, the download builds a real Log, and its file path is checked below.
    comms->SetLogStarter(nullptr); // the real Log and its Type A parser
    ConnectUnit();
    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    ASSERT_TRUE(TickUntil([&] { return Idle(); }, 200000));
    ASSERT_TRUE(comms->GetLog());
    EXPECT_EQ(comms->GetLog()->GetFilePath(), sink.GetLogPath());
    // The parser answers the bar: a finished log goes on to the session selector, a failed one is
    // reported; either way the bar lets go of it.
    for (int i = 0; i < 100 && comms->GetLog(); ++i)
        Deliver();
    EXPECT_FALSE(comms->GetLog());
}

namespace {
// Runs the port search with the bar's own timer; the search box is modal.
int RunSearch(CQuorelComms& comms)
{
    // The search needs a widget parent. Detaching afterwards keeps the stack widget's destruction
    // from deleting the comms object, which the fixture's unique_ptr owns.
    QWidget parent;
    comms.Create(&parent);
    const int found = comms.SearchPort();
    comms.setParent(nullptr);
    return found;
}
} // namespace

TEST_F(SerialComms, PortSearchProbesEachPresentPortTwice)
{
    MakeTypeA();
    InProcessWire empty;
    opener.wires.clear();
    // Port 2 has a wire with no unit and port 5 has the unit. The map reports only these two ports
    // as present.
    opener.wires[2] = &empty;
    opener.wires[5] = &wire;
    map.present = {2, 5};
    opener.opened.clear();
    comms->SetAutoConnect(false);
    EXPECT_EQ(RunSearch(*comms), 5);
    EXPECT_EQ(opener.opened, std::vector<int>({2, 5}));
    // The empty port was probed with one "y" that got no answer.
    EXPECT_EQ(CommandsIn(empty.written), QStringList({"y"}));
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text,
              QStringLiteral("Quorel unit found connected to communications port # 5"));
    EXPECT_TRUE(comms->IsInRange());

    // No unit anywhere: 0 after the message box.
    prompt.clear();
    // Both present ports now lead nowhere, so the search opens each one and returns 0.
    opener.wires[5] = &empty;
    opener.opened.clear();
    EXPECT_EQ(RunSearch(*comms), 0);
    EXPECT_EQ(opener.opened, std::vector<int>({2, 5}));
    EXPECT_EQ(prompt.calls().back().text,
              QStringLiteral("Could not find communications port -- Check that unit is in IrDC mode!"));
    comms.reset(); // its port writes to `empty` as it closes: before that wire goes
}

TEST_F(SerialComms, ABlockBeyondTheImageOrOutOfSequenceEndsTheDownloadKeepingWhatArrived)
{
    struct Case
    {
        const char* name;
        std::function<void(SimQuorelLogger&)> spoil;
        int keptBytes;
        QStringList lastSent;
    } cases[] = {
        {"513th block", [](SimQuorelLogger& u) { u.SetTransferBlocks(513); }, 65536, {"<ACK>", "<CAN>"}},
        {"out of sequence",
         [](SimQuorelLogger& u) { u.InjectBlockFault(20, SimQuorelLogger::BlockFault::SkipAhead); },
         20 * 128,
         {"<ACK>", "<CAN>", "<CAN>"}},
    };
    for (const auto& c : cases) {
        wire = InProcessWire();
        sink.saved.clear();
        MakeTypeA();
        c.spoil(*unit);
        ConnectUnit();
        ASSERT_TRUE(comms->DownloadLog(&requester, boost::make_shared<QByteArray>(), 0));
        ASSERT_TRUE(TickUntil([&] { return !comms->IsRequestRunning(); }, 200000)) << c.name;
        EXPECT_EQ(AnswersToRequester(), std::vector<Heard>({H("req", "Comms Failed", 0)})) << c.name;
        const QStringList sent = CommandsIn(wire.written);
        EXPECT_EQ(sent.mid(sent.size() - c.lastSent.size()), c.lastSent) << c.name;
        ASSERT_EQ(sink.saved.size(), 1u) << c.name;
        EXPECT_EQ(sink.saved[0], unit->Memory().left(c.keptBytes)) << c.name;
        EXPECT_TRUE(starter.starts.empty()) << c.name;
        // Both faults end the download but leave the unit connected.
        EXPECT_EQ(comms->GetMode(), COMMSMODE_CONNECTED) << c.name;
        comms.reset();
        Deliver();
    }
}
