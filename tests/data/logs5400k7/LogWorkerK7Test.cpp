// The K7, Tlm and NX log image through Log::ProcessImageK7.
#include <gtest/gtest.h>

#include "data/logs/LogWorker5400.h"
#include "data/logs/LogWorkerK7.h"
#include "data/logs/ParseImage5400Rules.h"
#include "tests/data/logs5400k7/DownloadFixture.h"
#include "tests/data/logs5400k7/FlashLogRun.h"
#include "tests/data/logs5400k7/FlashSessionLayout.h"

namespace {

// Session layout written in K7 order: opening stamp 253, the rows and events, the peak levels,
// then closing stamp 254.
struct SessionK7 : FlashSessionLayout
{
    void WriteTo(FlashImageBuilder& b) const
    {
        b.BeginSession(tag).Stamp253(stamp);
        WriteRowsAndEvents(b);
        // One default peak is written for each channel the stamp declares, so a changed channel
        // count also changes the size of the peak block.
        b.PeakLevels(std::vector<FlashImageBuilder::Peak>(stamp.channels)).Stamp254(stamp);
    }
};

// Every test starts from these shared defaults and overrides only the stamp fields, rows or events
// it checks.
SessionK7 Simple(std::uint16_t tag, std::uint16_t first)
{
    return SimpleFlashSession<SessionK7>(tag, first);
}

// The sessions go into the image in the order they are listed.
QByteArray Memory(std::initializer_list<SessionK7> sessions)
{
    return FlashMemory(sessions);
}

} // namespace

// With stamp flags 0x08, 0x10 and 0x80, the session should hold four gases in a fixed order. Each
// row gives one word per gas, so the third words (3800, 3790, 3780) become the Volts readings.
TEST(LogWorkerK7, GasOrderWithStampFlags3_4And7)
{
    SessionK7 s = Simple(1, 10);
    s.stamp.flags = 0x08 | 0x10 | 0x80;
    s.rows = {{1, 220, 3800, 55}, {2, 221, 3790, 60}, {3, 222, 3780, 65}};
    fixture::UnitK7 unit;
    // The channel's two places reach the first gas (H2S); the other gases keep their own places.
    unit.channel.places = 2;
    FlashLogRun run(fixture::DownloadK7(Memory({s}), unit), true);
    ASSERT_EQ(run.messages, (QStringList{"Processed 1", "Finished"}));
    const SessionPtr session = run.Session(1);
    ASSERT_EQ(session->GetGasCount(), 4);
    const struct
    {
        const char* name;
        int sensor;
        int places;
    } expected[] = {{"H2S", 4, 2}, {"Temp", 0, 1}, {"Volts", 24, 3}, {"Tlm Signal Strength - %", 26, 0}};
    for (int g = 0; g < 4; ++g) {
        const GasPtr gas = session->GetGas(g);
        EXPECT_EQ(gas->GetStoredName(), QString::fromLatin1(expected[g].name)) << g;
        EXPECT_EQ(gas->GetSensorCode(), expected[g].sensor) << g;
        EXPECT_EQ(gas->GetStoredDecimalPlaces(), expected[g].places) << g;
    }
    EXPECT_EQ(*session->GetGas(2)->GetReadings(), (Readings{3800, 3790, 3780}));
    EXPECT_EQ(session->GetGas(0)->GetStoredRange(), 10); // 1000 in hundredths
    EXPECT_EQ(session->GetGas(1)->GetStoredUnitsCode(), 5);
}

// With only flag 0x08, each row has three words. The second-volts option adds a Volts gas with
// sensor 25, not 24, and the Fahrenheit option makes Temp units code 6 instead of 5.
TEST(LogWorkerK7, SecondVoltsTraceAndFahrenheit)
{
    SessionK7 s = Simple(1, 10);
    s.stamp.flags = 0x08;
    s.rows = {{1, 70, 5}, {2, 71, 5}, {3, 72, 5}};
    fixture::UnitK7 unit;
    unit.secondVolts = true;
    unit.optionsB = 0x04; // Fahrenheit
    FlashLogRun run(fixture::DownloadK7(Memory({s}), unit), true);
    const SessionPtr session = run.Session(1);
    ASSERT_EQ(session->GetGasCount(), 3);
    EXPECT_EQ(session->GetGas(1)->GetStoredUnitsCode(), 6);
    EXPECT_EQ(session->GetGas(2)->GetSensorCode(), 25);
    EXPECT_EQ(session->GetGas(2)->GetStoredName(), QStringLiteral("Volts"));
}

TEST(LogWorkerK7, IdentityFromTheHardwareBlock)
{
    // The fixture's default hardware block alone gives every identity value checked here.
    FlashLogRun run(fixture::DownloadK7(Memory({Simple(1, 10)})), true);
    const SessionPtr session = run.Session(1);
    EXPECT_EQ(session->GetSerialNumber(), 3912345u); // March 2019, serial 12345
    EXPECT_EQ(session->GetFirmwareVersion(), 113);
    EXPECT_EQ(session->GetFirmwareText(), QStringLiteral("1.13"));
    EXPECT_EQ(session->GetFamily(), 7);
    EXPECT_EQ(session->GetTypeByte(), 140);
    EXPECT_EQ(session->GetUnitInfoFlag(), 1);
    EXPECT_EQ(session->GetInstrumentName(), QStringLiteral("North shaft"));
    EXPECT_EQ(session->GetCalibrationDate(), OleDateTime(2024, 1, 15, 0, 0, 0));
}

// A session as the parser extracted it counts as unchanged (its gases are its own, not added by the
// user), so the selector stores it as a session file after the download as it does a serial logger's.
TEST(LogWorkerK7, ParsedSessionsCountAsExtracted)
{
    FlashLogRun run(fixture::DownloadK7(Memory({Simple(1, 10), Simple(2, 20)})), true);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_GT(run.Session(i)->GetGasCount(), 0) << i;
        EXPECT_FALSE(run.Session(i)->IsModified()) << i;
    }
}

// Rows of one word each give a single reading per row to gas 0, in row order.
TEST(LogWorkerK7, DataRowsAndTheStartTime)
{
    SessionK7 s = Simple(1, 10);
    s.stamp.interval = 10;
    s.stamp.rows = 4;
    s.stamp.secondsToEnd = 100;
    s.rows = {{1}, {2}, {3}, {4}};
    FlashLogRun run(fixture::DownloadK7(Memory({s})), true);
    const SessionPtr session = run.Session(1);
    EXPECT_EQ(session->GetStoredStartTime(), OleDateTime(2024, 5, 17, 9, 31, 10));
    EXPECT_EQ(*session->GetGas(0)->GetReadings(), (Readings{1, 2, 3, 4}));
}

// A stamp row count of 2 and a state of 3 still give "Processed 1" and no failure.
TEST(LogWorkerK7, FewRowsOrABusyStateAreParsedLikeAnyOther)
{
    SessionK7 s = Simple(1, 10);
    s.stamp.rows = 2;
    s.stamp.state = 3;
    s.rows = {{1}, {2}};
    FlashLogRun run(fixture::DownloadK7(Memory({s})), true);
    EXPECT_EQ(run.messages, (QStringList{"Processed 1", "Finished"}));
}

// Counts of 0 and 7 each fail the session with a single faulty-sessions box. The peak block
// written for such a count follows the same bad count.
TEST(LogWorkerK7, ChannelCountOutsideOneToSixIsFaulty)
{
    for (std::uint8_t channels : {0, 7}) {
        SessionK7 s = Simple(1, 10);
        s.stamp.channels = channels;
        FlashLogRun run(fixture::DownloadK7(Memory({s})), true);
        EXPECT_EQ(run.messages, QStringList{"Failed 1"}) << int(channels);
        EXPECT_EQ(run.boxes, QStringList{FaultySessionsText()}) << int(channels);
    }
}

// Two of the three events attach to gas 0's trace and none to Temp; the remaining one is kept on
// the session itself.
TEST(LogWorkerK7, StelAlarmStaysOnTheChannelTrace)
{
    SessionK7 s = Simple(1, 10);
    s.stamp.flags = 0x08;
    s.rows = {{1, 220}, {2, 221}, {3, 222}};
    s.events = {{10, 4, 0}, {12, 5, 0}, {14, 1, 7}};
    FlashLogRun run(fixture::DownloadK7(Memory({s})), true);
    const SessionPtr session = run.Session(1);
    EXPECT_EQ(session->GetGas(0)->GetAllEventCount(), 2);
    EXPECT_EQ(session->GetGas(1)->GetAllEventCount(), 0);
    EXPECT_EQ(session->GetEventCount(), 1);
}

// Answering No to the prompt drops the session. The event box comes before the faulty-sessions
// box, and no session is added to the log.
TEST(LogWorkerK7, EventKind3InASessionOfTwoGasesAsks)
{
    SessionK7 s = Simple(1, 10);
    s.stamp.flags = 0x08;
    s.rows = {{1, 220}, {2, 221}, {3, 222}};
    s.events = {{10, 0, 3}};
    FlashLogRun run(fixture::DownloadK7(Memory({s})), true, {Prompt::Answer::No});
    EXPECT_EQ(run.messages, QStringList{"Failed 1"});
    EXPECT_EQ(run.boxes, (QStringList{EventBlockErrorText(3, 0), FaultySessionsText()}));
    EXPECT_EQ(run.log->GetSessionCount(), 0);
}

// With the CRC of index 1 broken, sessions 1 and 2 are still processed, and only one CRC box is
// shown for the whole run.
TEST(LogWorkerK7, DamagedPageIsToldOnceAndOlderSessionsAreRead)
{
    QByteArray memory = Memory({Simple(1, 10), Simple(2, 20), Simple(3, 30)});
    FlashImageBuilder::BreakCrc(memory, 1);
    FlashLogRun run(fixture::DownloadK7(memory), true);
    EXPECT_EQ(run.messages, (QStringList{"Processed 1", "Processed 2", "Finished"}));
    EXPECT_EQ(run.boxes, QStringList{FlashCrcErrorText()});
}

// Each successful try_lock is released at once, so the next run can take the lock. The refused run
// on a one-byte image must give "Failed 0" and also leave the lock free.
TEST(LogWorkerK7, TheProcessWideLockIsFreeAfterARun)
{
    FlashLogRun run(fixture::DownloadK7(Memory({Simple(1, 10)})), true);
    ASSERT_TRUE(K7ParseLock().try_lock());
    K7ParseLock().unlock();
    FlashLogRun refused(QByteArray("x"), true);
    EXPECT_EQ(refused.messages, QStringList{"Failed 0"});
    ASSERT_TRUE(K7ParseLock().try_lock());
    K7ParseLock().unlock();
}
