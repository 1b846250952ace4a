// The 5400 log image through Log::ProcessImage5400: sessions cut from the log memory and parsed.
#include <gtest/gtest.h>

#include "data/logs/LogWorker5400.h"
#include "data/logs/ParseImage5400Rules.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/data/logs5400k7/FlashLogRun.h"
#include "tests/data/logs5400k7/FlashSessionLayout.h"

namespace {

using ChannelWords = std::array<std::uint16_t, 7>;

// high latching, high non-latching, low latching, low non-latching, STEL, TWA, options (logged)
const ChannelWords kLogged{500, 400, 30, 40, 200, 100, 0x8000};

struct Session5400 : FlashSessionLayout
{
    std::vector<ChannelWords> setup{kLogged};
    QByteArray userInfo = "Gas tester";
    std::vector<FlashImageBuilder::Peak> peaks;

    void WriteTo(FlashImageBuilder& b) const
    {
        b.BeginSession(tag).Stamp253(stamp).ChannelSetup(setup).UserInfo(userInfo);
        WriteRowsAndEvents(b);
        std::vector<FlashImageBuilder::Peak> p = peaks;
        p.resize(setup.size());
        b.PeakLevels(p).Stamp254(stamp);
    }
};

// One channel of one trace, three rows of one word.
Session5400 Simple(std::uint16_t tag, std::uint16_t first)
{
    return SimpleFlashSession<Session5400>(tag, first);
}

QByteArray Memory(std::initializer_list<Session5400> sessions)
{
    return FlashMemory(sessions);
}

const QString kProcessed1 = QStringLiteral("Processed 1");

} // namespace

TEST(LogWorker5400, OnePageWithABadCrcGivesNoSession)
{
    QByteArray memory = Memory({Simple(1, 10)});
    FlashImageBuilder::BreakCrc(memory, 0);
    FlashLogRun run(fixture::Download5400(memory), false);
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.messages, QStringList{"Failed 1"});
    EXPECT_EQ(run.boxes, QStringList{FlashCrcErrorText()});
}

TEST(LogWorker5400, DownloadWithoutLogMemoryIsRefused)
{
    FlashLogRun run(BuildDownload(139, QByteArray(), {}).replace("FLASH", "FLESH"), false);
    EXPECT_EQ(run.messages, QStringList{"Failed 0"});
    FlashLogRun garbage(QByteArray("not a container"), false);
    EXPECT_EQ(garbage.messages, QStringList{"Failed 0"});
}

TEST(LogWorker5400, TwoTagsGiveTwoSessionsNumberedFromTheStart)
{
    FlashLogRun run(fixture::Download5400(Memory({Simple(1, 10), Simple(2, 20)})), false);
    EXPECT_EQ(run.messages, (QStringList{"Processed 1", "Processed 2", "Finished"}));
    ASSERT_EQ(run.log->GetSessionCount(), 2);
    EXPECT_EQ(run.Session(1)->GetGas(0)->GetReadings()->front(), 10); // nearer the start of the memory
    EXPECT_EQ(run.Session(2)->GetGas(0)->GetReadings()->front(), 20);
    EXPECT_EQ(run.Session(1)->GetParentLogFile(), QStringLiteral("/tmp/unit7.qel"));
    EXPECT_TRUE(run.boxes.isEmpty());
    // As extracted: the selector stores them as session files after the download.
    EXPECT_FALSE(run.Session(1)->IsModified());
    EXPECT_FALSE(run.Session(2)->IsModified());
}

TEST(LogWorker5400, DamagedPageBetweenSessionsKeepsTheOthers)
{
    QByteArray memory = Memory({Simple(1, 10), Simple(2, 20), Simple(3, 30)});
    FlashImageBuilder::BreakCrc(memory, 1);
    FlashLogRun run(fixture::Download5400(memory), false);
    EXPECT_EQ(run.messages, (QStringList{"Processed 1", "Processed 2", "Finished"}));
    EXPECT_EQ(run.Session(1)->GetGas(0)->GetReadings()->front(), 10);
    EXPECT_EQ(run.Session(2)->GetGas(0)->GetReadings()->front(), 30);
    EXPECT_EQ(run.boxes, QStringList{FlashCrcErrorText()});
}

TEST(LogWorker5400, FaultySessionsAreToldOnceAtTheEnd)
{
    Session5400 shortOne = Simple(2, 20);
    shortOne.stamp.rows = 2;
    Session5400 busy = Simple(3, 30);
    busy.stamp.state = 1;
    Session5400 tooManyChannels = Simple(4, 40);
    tooManyChannels.stamp.channels = 7; // records laid out for seven channels; the tables hold six
    tooManyChannels.setup.assign(7, kLogged);
    FlashLogRun run(fixture::Download5400(Memory({Simple(1, 10), shortOne, busy, tooManyChannels})), false);
    EXPECT_EQ(run.messages, (QStringList{kProcessed1, "Finished"}));
    EXPECT_EQ(run.boxes, QStringList{FaultySessionsText()});

    FlashLogRun none(fixture::Download5400(Memory({shortOne})), false);
    EXPECT_EQ(none.messages, QStringList{"Failed 1"});
    EXPECT_EQ(none.boxes, QStringList{FaultySessionsText()});
}

TEST(LogWorker5400, DataRowsAndTheStartTime)
{
    Session5400 s;
    s.stamp.flags = 0x04 | 0x08; // STEL and TWA, temperature
    s.stamp.interval = 10;
    s.stamp.rows = 4;
    s.stamp.secondsToEnd = 100;
    s.rows = {{1, 2, 3, 250}, {4, 5, 6, 251}, {7, 8, 9, 252}, {10, 11, 12, 253}};
    s.peaks = {{900, 60, 15, 70, 300}};
    fixture::Unit5400 unit;
    unit.channels[0].stelTwa = true;
    unit.channels[0].places = 2;
    FlashLogRun run(fixture::Download5400(Memory({s}), unit), false);
    ASSERT_EQ(run.messages, (QStringList{kProcessed1, "Finished"}));
    const SessionPtr session = run.Session(1);
    ASSERT_EQ(session->GetGasCount(), 4);
    // The block holds exactly the stamp's rows: the start is the working end minus (rows - 1) intervals.
    const OleDateTime start(2024, 5, 17, 9, 31, 10);
    EXPECT_EQ(session->GetStoredStartTime(), start);
    EXPECT_EQ(session->GetStoredEndTime(), OleDateTime(2024, 5, 17, 9, 30, 40));
    const int dataTypes[] = {0, 4, 5, 0};
    const int places[] = {2, 2, 2, 1};
    for (int g = 0; g < 4; ++g) {
        const GasPtr gas = session->GetGas(g);
        EXPECT_EQ(gas->GetDataType(), dataTypes[g]) << g;
        EXPECT_EQ(gas->GetStoredDecimalPlaces(), places[g]) << g;
        EXPECT_EQ(gas->GetStoredStartTime(), start) << g;
        EXPECT_EQ(gas->GetReadings()->size(), 4u) << g;
    }
    EXPECT_EQ(*session->GetGas(1)->GetReadings(), (Readings{2, 5, 8, 11}));
    EXPECT_EQ(session->GetGas(3)->GetStoredName(), QStringLiteral("Temp"));
    // Alarm levels and peaks of the three traces.
    EXPECT_EQ(session->GetGas(0)->GetHighNonLatchingAlarm(), 400);
    EXPECT_EQ(session->GetGas(0)->GetHighLatchingAlarm(), 500);
    EXPECT_EQ(session->GetGas(0)->GetLowNonLatchingAlarm(), 40);
    EXPECT_EQ(session->GetGas(0)->GetLowLatchingAlarm(), 30);
    EXPECT_EQ(session->GetGas(1)->GetLowNonLatchingAlarm(), 200);
    EXPECT_EQ(session->GetGas(2)->GetLowNonLatchingAlarm(), 100);
    EXPECT_EQ(session->GetGas(0)->GetPeakHighValue(), 900);
    EXPECT_EQ(session->GetGas(0)->GetPeakLowValue(), 15);
    EXPECT_EQ(session->GetGas(1)->GetPeakHighValue(), 15);
    EXPECT_EQ(session->GetGas(2)->GetPeakHighValue(), 300);
    // Identity.
    EXPECT_EQ(session->GetFamily(), 6);
    EXPECT_EQ(session->GetTypeByte(), 139);
    EXPECT_EQ(session->GetSerialNumber(), 4321u);
    EXPECT_EQ(session->GetFirmwareVersion(), 1); // the leading digits of "1.13"
    EXPECT_EQ(session->GetInstrumentName(), QStringLiteral("Gas tester"));
    EXPECT_EQ(session->GetTextList().value(1), QStringLiteral("Propane"));
    EXPECT_EQ(session->GetLogInterval(), 10);
}

// The temperature and battery volts traces after the channels: the temperature in degrees Celsius
// (units code 5), the battery in volts (units code 7) with three places, as the K7 lays its volts.
TEST(LogWorker5400, TemperatureAndBatteryVoltsTracesCarryTheirOwnUnits)
{
    Session5400 s;
    s.stamp.flags = 0x08 | 0x10; // temperature, battery volts
    s.stamp.interval = 10;
    s.stamp.rows = 3;
    s.stamp.secondsToEnd = 30;
    s.rows = {{1, 215, 3910}, {2, 216, 3905}, {3, 217, 3900}};
    FlashLogRun run(fixture::Download5400(Memory({s}), fixture::Unit5400()), false);
    ASSERT_EQ(run.messages, (QStringList{kProcessed1, "Finished"}));
    const SessionPtr session = run.Session(1);
    ASSERT_EQ(session->GetGasCount(), 3);
    const GasPtr temperature = session->GetGas(1), volts = session->GetGas(2);
    EXPECT_EQ(temperature->GetStoredName(), QStringLiteral("Temp"));
    EXPECT_EQ(temperature->GetUnitsCode(), 5);
    EXPECT_EQ(volts->GetStoredName(), QStringLiteral("Volts"));
    EXPECT_EQ(volts->GetUnitsCode(), 7);
    EXPECT_EQ(volts->GetStoredDecimalPlaces(), 3);
    EXPECT_EQ(*volts->GetReadings(), (Readings{3910, 3905, 3900}));
}

TEST(LogWorker5400, EventsAndPeaksStayAtTheirReadingsWhenTheOldestRowsAreLost)
{
    // The unit counted six rows 10 s apart; the memory kept the newest four (rows 2 to 5). Event and peak
    // seconds count from the unit's row 0: each stays on the reading it was logged at, not two rows
    // later. A peak in the rows lost goes to the first reading kept.
    Session5400 s;
    s.stamp.interval = 10;
    s.stamp.rows = 6;
    s.stamp.secondsToEnd = 60;
    s.rows = {{102}, {103}, {104}, {105}};
    s.events = {{40, 33, 0}, {50, 3, 6}};
    s.peaks = {{105, 50, 101, 10, 0}};
    FlashLogRun run(fixture::Download5400(Memory({s})), false);
    ASSERT_EQ(run.messages, (QStringList{kProcessed1, "Finished"}));
    const SessionPtr session = run.Session(1);
    ASSERT_EQ(session->GetGasCount(), 1);
    const GasPtr gas = session->GetGas(0);
    ASSERT_EQ(*gas->GetReadings(), (Readings{102, 103, 104, 105}));
    const OleDateTime first = gas->GetStartTime();
    const auto reading = [&](int k) { return first + OleDateTimeSpan::fromSeconds(10.0 * k); };
    constexpr double kSecond = 1.0 / 86400.0; // days
    ASSERT_EQ(gas->GetAllEventCount(), 1);
    // Logged with row 4: the reading 104. The session event with row 5: the last reading.
    EXPECT_NEAR(gas->GetEvent(0)->GetTime().value(), reading(2).value(), kSecond / 10);
    ASSERT_EQ(session->GetEvents().size(), 1u);
    EXPECT_NEAR(session->GetEvents().front()->GetTime().value(), reading(3).value(), kSecond / 10);
    // The high peak, 105, on the last reading; the low peak's row 1 is lost: the first reading kept.
    EXPECT_NEAR(gas->GetPeakHighTime().value(), reading(3).value(), kSecond / 10);
    EXPECT_NEAR(gas->GetPeakLowTime().value(), reading(0).value(), kSecond / 10);
}

TEST(FlashParseRules, TheCountedStartIsMovedBackByTheRowsLost)
{
    const OleDateTime start(2024, 5, 17, 9, 30, 0);
    const struct
    {
        std::uint32_t stampRows, keptRows;
        double secondsBack;
    } cases[] = {{4, 4, 0}, {6, 4, 20}, {3, 0, 30}, {4, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keptRows);
        EXPECT_EQ(FlashCountedStart(start, c.stampRows, c.keptRows, 10),
                  start - OleDateTimeSpan::fromSeconds(c.secondsBack));
    }
}

TEST(LogWorker5400, ChannelEventsKind0Codes4And33)
{
    Session5400 s = Simple(1, 10);
    s.stamp.flags = 0x04;
    s.rows = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    s.events = {{10, 4, 0}, {20, 33, 0}, {25, 3, 6}};
    fixture::Unit5400 unit;
    unit.channels[0].stelTwa = true;
    FlashLogRun run(fixture::Download5400(Memory({s}), unit), false);
    ASSERT_EQ(run.messages, (QStringList{kProcessed1, "Finished"}));
    const SessionPtr session = run.Session(1);
    ASSERT_EQ(session->GetGasCount(), 3);
    ASSERT_EQ(session->GetGas(1)->GetAllEventCount(), 1); // the STEL alarm on the STEL trace
    EXPECT_EQ(session->GetGas(1)->GetEvent(0)->GetCode(), 4);
    ASSERT_EQ(session->GetGas(0)->GetAllEventCount(), 1);
    EXPECT_EQ(session->GetGas(0)->GetEvent(0)->GetDescription(),
              QStringLiteral("Channel State Event\r\nBad"));
    EXPECT_EQ(session->GetGas(0)->GetEvent(0)->GetTime(),
              session->GetStoredStartTime() + OleDateTimeSpan::fromSeconds(20));
    EXPECT_EQ(session->GetEventCount(), 1); // the battery event, counted once
}

TEST(LogWorker5400, StelAlarmOnAOneTraceChannelStaysOnIt)
{
    Session5400 s = Simple(1, 10);
    s.stamp.flags = 0x08; // a "Temp" trace after the channel
    s.rows = {{1, 250}, {2, 251}, {3, 252}};
    s.events = {{10, 4, 0}, {11, 5, 0}};
    FlashLogRun run(fixture::Download5400(Memory({s})), false);
    const SessionPtr session = run.Session(1);
    ASSERT_EQ(session->GetGasCount(), 2);
    EXPECT_EQ(session->GetGas(0)->GetAllEventCount(), 2);
    EXPECT_EQ(session->GetGas(1)->GetAllEventCount(), 0);
}

TEST(LogWorker5400, EventsFindTheirChannelsTraceWhateverChannelsComeBefore)
{
    // Channel 0 present but not logged, channel 1 logged, then "Temp": gases ch1, Temp.
    Session5400 s = Simple(1, 10);
    s.stamp.channels = 2;
    s.stamp.flags = 0x08;
    s.setup = {ChannelWords{500, 400, 30, 40, 200, 100, 0}, kLogged};
    s.rows = {{1, 250}, {2, 251}, {3, 252}};
    s.events = {{5, 0, 1}, {6, 0, 0}};
    fixture::Unit5400 unit;
    unit.channels = {fixture::Channel{}, fixture::Channel{}};
    FlashLogRun run(fixture::Download5400(Memory({s}), unit), false, {Prompt::Answer::Yes});
    // Channel 0 has no trace: its event asks, and Yes keeps it with the session.
    EXPECT_EQ(run.boxes, QStringList{EventBlockErrorText(0, 0)});
    const SessionPtr session = run.Session(1);
    ASSERT_EQ(session->GetGasCount(), 2);
    EXPECT_EQ(session->GetGas(0)->GetAllEventCount(), 1); // channel 1's event on channel 1's trace
    EXPECT_EQ(session->GetGas(1)->GetAllEventCount(), 0); // not on "Temp"
    EXPECT_EQ(session->GetEventCount(), 1);
}

TEST(LogWorker5400, EventOfAChannelBeyondTheGasesAsks)
{
    Session5400 s = Simple(1, 10);
    s.events = {{5, 0, 3}};
    const QByteArray download = fixture::Download5400(Memory({s}));
    FlashLogRun keep(download, false, {Prompt::Answer::Yes});
    EXPECT_EQ(keep.messages, (QStringList{kProcessed1, "Finished"}));
    EXPECT_EQ(keep.boxes, QStringList{EventBlockErrorText(3, 0)});
    EXPECT_EQ(keep.Session(1)->GetGas(0)->GetAllEventCount(), 0);
    EXPECT_EQ(keep.Session(1)->GetEventCount(), 1); // kept with the session
    FlashLogRun fail(download, false, {Prompt::Answer::No});
    EXPECT_EQ(fail.messages, QStringList{"Failed 1"});
    EXPECT_EQ(fail.boxes, (QStringList{EventBlockErrorText(3, 0), FaultySessionsText()}));
}

TEST(LogWorker5400, EventsOfChannelsWithTracesNeverAskWhateverTheirNumber)
{
    // Traces on the first and third channels only; the second is absent, or present but not logged.
    // Events of the third channel (kind 2, not below the two gases) belong on the second gas.
    const ChannelWords unlogged{500, 400, 30, 40, 200, 100, 0};
    for (const bool secondPresent : {false, true}) {
        SCOPED_TRACE(secondPresent ? "second channel not logged" : "second channel absent");
        Session5400 s = Simple(1, 10);
        s.stamp.channels = 3;
        s.setup = {kLogged, unlogged, kLogged};
        s.rows = {{1, 2}, {3, 4}, {5, 6}};
        s.events = {{5, 33, 2}, {6, 0, 0}, {7, 1, 2}};
        fixture::Unit5400 unit;
        unit.channels = {fixture::Channel{}, fixture::Channel{secondPresent}, fixture::Channel{}};
        const Session5400 other = Simple(2, 20);
        const QByteArray traced = fixture::Download5400(Memory({s, other}), unit);

        FlashLogRun run(traced, false);
        EXPECT_TRUE(run.boxes.isEmpty());
        ASSERT_EQ(run.log->GetSessionCount(), 2);
        const SessionPtr session = run.Session(1);
        ASSERT_EQ(session->GetGasCount(), 2);
        ASSERT_EQ(session->GetGas(1)->GetAllEventCount(), 2);
        EXPECT_EQ(session->GetGas(1)->GetEvent(0)->GetType(), 2);
        EXPECT_EQ(session->GetGas(0)->GetAllEventCount(), 1);
        EXPECT_EQ(session->GetEventCount(), 0);

        // An event of the second channel, which has no trace, asks once.
        s.events.push_back({8, 1, 1});
        const QByteArray untraced = fixture::Download5400(Memory({s, other}), unit);
        FlashLogRun keep(untraced, false, {Prompt::Answer::Yes});
        EXPECT_EQ(keep.boxes, QStringList{EventBlockErrorText(1, 1)});
        ASSERT_EQ(keep.log->GetSessionCount(), 2);
        EXPECT_EQ(keep.Session(1)->GetEventCount(), 1); // kept as a session event
        EXPECT_EQ(keep.Session(1)->GetGas(1)->GetAllEventCount(), 2);

        FlashLogRun fail(untraced, false, {Prompt::Answer::No});
        EXPECT_EQ(fail.boxes, (QStringList{EventBlockErrorText(1, 1), FaultySessionsText()}));
        EXPECT_EQ(fail.messages, (QStringList{kProcessed1, "Finished"})); // that session only
        ASSERT_EQ(fail.log->GetSessionCount(), 1);
        EXPECT_EQ(fail.Session(1)->GetGas(0)->GetReadings()->front(), 20);
    }
}

TEST(LogWorker5400, UserInformationOf128BytesWithoutNul)
{
    Session5400 s = Simple(1, 10);
    s.userInfo = QByteArray(128, 'N');
    FlashLogRun run(fixture::Download5400(Memory({s})), false);
    EXPECT_EQ(run.Session(1)->GetInstrumentName(), QString(128, QLatin1Char('N')));
}

TEST(LogWorker5400, UnknownEntryIsToldAndTheRestOfItsPageSkipped)
{
    QByteArray memory = Memory({Simple(1, 10), Simple(2, 20)});
    FlashImageBuilder::Poke(memory, 1, 251, QByteArray(1, char(40)));
    FlashLogRun run(fixture::Download5400(memory), false);
    EXPECT_EQ(run.messages, (QStringList{kProcessed1, "Finished"}));
    EXPECT_EQ(run.boxes, QStringList{FlashUnknownEntryText()});
}
