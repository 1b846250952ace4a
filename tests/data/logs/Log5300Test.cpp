// The 5300 log image: runs cut from the unrolled ring, the closing record, rows read from the end,
// the messages of a parse.
#include <gtest/gtest.h>

#include "data/logs/Log.h"
#include "data/logs/Ring5300.h"
#include "tests/data/logs/Memory5300Builder.h"
#include "tests/data/logs/MessageRecorder.h"
#include "tests/data/logs/ParsedLog.h"

namespace {

using Parsed = ParsedLog;

Parsed Parse5300(const QByteArray& memory)
{
    return ParseLogImage(&Log::ProcessImage5300, QStringLiteral("Unit 53"), QStringLiteral("/data/c.qel"),
                         memory);
}

Channel5300 Channel(int c, int dataType = 0, bool stelTwa = false)
{
    Channel5300 ch;
    ch.channel = c;
    ch.dataType = dataType;
    ch.stelTwa = stelTwa;
    return ch;
}

// One run of `rows` one-gas rows 100, 101, ... with the closing record's sample count.
Run5300Spec Rows(int rows, std::uint32_t count = 0)
{
    Run5300Spec r;
    for (int k = 0; k < rows; ++k)
        r.data.push_back(std::uint16_t(100 + k));
    r.sampleCount = count ? count : std::uint32_t(rows);
    r.channels = {Channel(0)};
    r.lastSample = Time5300{2021, 4, 9, 8, 15, 0};
    return r;
}

// The work buffer the entry point builds: memory bytes 0-1215 and 8192-8223.
QByteArray WorkBuffer(const QByteArray& memory)
{
    return memory.left(1216) + memory.mid(8192, 32);
}

std::vector<std::uint16_t> Words(const SessionPtr& s, int gas)
{
    const Readings& words = *s->GetGas(gas)->GetReadings();
    return {words.begin(), words.end()};
}

} // namespace

TEST(Log5300, MessagesOfAParse)
{
    struct Case
    {
        const char* what;
        std::vector<bool> good; // per run: parses or not (a closing-record word among the rows)
        QStringList messages;
    } cases[] = {
        {"one run", {true}, {"Added 1", "Processed 1", "Finished"}},
        {"a bad run takes no number", {false, true}, {"Added 1", "Added 2", "Processed 1", "Finished"}},
        {"no session", {false}, {"Added 1", "Failed 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Memory5300Builder b;
        for (bool good : c.good) {
            Run5300Spec r = Rows(10);
            if (!good)
                r.data[4] = 0x9001;
            b.runs.push_back(r);
        }
        const Parsed p = Parse5300(b.Build());
        EXPECT_EQ(p.messages, c.messages);
    }
}

TEST(Log5300, RunsOfSixteenWordsAreDropped)
{
    auto ring = [](int dataWords) {
        std::vector<std::uint16_t> w(std::size_t(dataWords), 7);
        for (std::uint16_t t : {0x40FF, 0x4100, 0x4200, 0x4300})
            w.push_back(std::uint16_t(t));
        QByteArray b;
        for (std::uint16_t x : w)
            b.append(char(x & 0xFF)).append(char(x >> 8));
        return b;
    };
    // A run of 16 words (32 bytes) is dropped, one of 17 kept; the image must hold more than 32 bytes.
    EXPECT_EQ(Ring5300::CutRuns(ring(12) + ring(13)).size(), 1u);
    EXPECT_EQ(Ring5300::CutRuns(ring(13)).size(), 1u);
    EXPECT_EQ(Ring5300::CutRuns(ring(12)).size(), 0u);
    // A tagged word with another low byte starts no time record; a plain word breaks one.
    QByteArray broken = ring(13);
    broken[2 * 14 + 1] = 0x00; // the second time word becomes data: the run goes on to the next
    EXPECT_EQ(Ring5300::CutRuns(broken + ring(13)).size(), 1u);
}

TEST(Log5300, SessionFromOneRun)
{
    Memory5300Builder b;
    Run5300Spec r = Rows(5);
    r.interval = 30;
    r.end = Time5300{2021, 4, 9, 8, 20, 0};
    b.runs = {r};
    const SessionPtr s = Parse5300(b.Build()).log->GetSession(1);
    EXPECT_EQ(s->GetFamily(), 4);
    EXPECT_EQ(s->GetTypeByte(), 136);
    EXPECT_EQ(s->GetSerialNumber(), 5301u);
    EXPECT_EQ(s->GetFirmwareVersion(), 52);
    EXPECT_EQ(s->GetInstrumentName(), QStringLiteral("Unit 5300"));
    EXPECT_EQ(s->GetCalibrationDate(), OleDateTime(2021, 2, 1, 0, 0, 0));
    EXPECT_EQ(s->GetLogInterval(), 30);
    ASSERT_EQ(s->GetGasCount(), 1);
    EXPECT_EQ(Words(s, 0), (std::vector<std::uint16_t>{100, 101, 102, 103, 104}));
    EXPECT_EQ(s->GetStoredEndTime(), OleDateTime(2021, 4, 9, 8, 20, 0));
    EXPECT_EQ(s->GetStoredStartTime(), OleDateTime(2021, 4, 9, 8, 13, 0));
    EXPECT_EQ(s->GetGas(0)->GetStoredDecimalPlaces(), 1);
    EXPECT_EQ(s->GetGas(0)->GetHighNonLatchingAlarm(), 40);
    EXPECT_EQ(s->GetCreatedTime(), OleDateTime(2019, 12, 31, 23, 59, 59)); // the BCD clock
    EXPECT_EQ(s->GetUnitInfoFlag(), 0);
}

// The gas names come from each channel's three label codes: the letters and digits the unit stores
// ("CO", "O2", "CO2") are read as characters, a 0 pads, and the units codes keep their texts.
TEST(Log5300, GasNamesFromTheChannelLabelCodes)
{
    const struct
    {
        std::uint8_t codes[3];
        const char* name;
    } cases[] = {
        {{'C', 'O', 0}, "CO"}, {{'C', 'O', '2'}, "CO2"}, {{'O', 133, 0}, "O2"},
        {{0, 'H', 'S'}, "HS"}, {{1, 2, 3}, "123"},       {{'C', 'O', 127}, "COPPM"},
    };
    for (const auto& c : cases) {
        Memory5300Builder b;
        for (int k = 0; k < 3; ++k)
            b.labelCodes[0][k] = c.codes[k];
        b.runs = {Rows(5)};
        const SessionPtr s = Parse5300(b.Build()).log->GetSession(1);
        ASSERT_TRUE(s) << c.name;
        ASSERT_GE(s->GetGasCount(), 1);
        EXPECT_EQ(s->GetGas(0)->GetStoredName(), QString::fromLatin1(c.name));
    }
}

TEST(Log5300, FewerRowsThanTheSampleCount)
{
    // 40 complete rows of two gases (123 words in the run) while the closing record says 100 samples.
    Memory5300Builder b;
    Run5300Spec r;
    r.channels = {Channel(0), Channel(1)};
    for (int k = 0; k < 40; ++k)
        for (std::uint16_t w : {std::uint16_t(100 + k), std::uint16_t(500 + k)})
            r.data.push_back(w);
    r.sampleCount = 100;
    r.lastSample = Time5300{2021, 4, 9, 8, 15, 0};
    b.runs = {r};
    const SessionPtr s = Parse5300(b.Build()).log->GetSession(1);
    const std::vector<std::uint16_t> w = Words(s, 0);
    ASSERT_EQ(w.size(), 40u);
    EXPECT_EQ(w.front(), 100);
    EXPECT_EQ(w.back(), 139);
    EXPECT_EQ(Words(s, 1).back(), 539);
    EXPECT_EQ(s->GetStoredStartTime(), OleDateTime(2021, 4, 9, 8, 8, 30)); // 39 intervals of 10 s
}

TEST(Log5300, FillerAndEventRecordsAmongTheRows)
{
    Memory5300Builder b;
    Run5300Spec r = Rows(6);
    r.data.insert(r.data.begin() + 3, 0x3F05);
    // An event record (four tagged words) between rows 2 and 3, and filler after the last row.
    for (std::uint16_t w : {0x4100, 0x4000, 0x4000, 0x4015})
        r.data.insert(r.data.begin() + 2, w);
    r.data.push_back(0x3F00);
    b.runs = {r};
    const SessionPtr s = Parse5300(b.Build()).log->GetSession(1);
    EXPECT_EQ(Words(s, 0), (std::vector<std::uint16_t>{100, 101, 102, 103, 104, 105}));
}

TEST(Log5300, OlderFirmwareSwapsPeakLowAndAverage)
{
    struct Case
    {
        int firmware, bits, dataType;
    } cases[] = {{44, 2, 3}, {44, 3, 2}, {44, 1, 1}, {45, 2, 2}};
    for (const Case& c : cases) {
        Memory5300Builder b;
        b.firmware = std::uint16_t(c.firmware);
        Run5300Spec r = Rows(4);
        r.channels = {Channel(0, c.bits)};
        b.runs = {r};
        const SessionPtr s = Parse5300(b.Build()).log->GetSession(1);
        EXPECT_EQ(s->GetGas(0)->GetDataType(), c.dataType) << c.firmware << " " << c.bits;
    }
}

TEST(Log5300, StelAndTwaTraces)
{
    Memory5300Builder b;
    Run5300Spec r;
    Channel5300 ch = Channel(2, 0, true);
    ch.peak = 77;
    ch.peakLowOrStel = 0xA000 + 33;
    ch.twa = 0xC710 + 11;
    r.channels = {ch};
    for (int k = 0; k < 3; ++k)
        for (std::uint16_t w :
             {std::uint16_t(10 + k), std::uint16_t(0xA000 + 20 + k), std::uint16_t(0xC710 + 5 + k)})
            r.data.push_back(w);
    r.sampleCount = 3;
    b.runs = {r};
    const SessionPtr s = Parse5300(b.Build()).log->GetSession(1);
    ASSERT_EQ(s->GetGasCount(), 3);
    EXPECT_EQ(Words(s, 0), (std::vector<std::uint16_t>{10, 11, 12}));
    EXPECT_EQ(Words(s, 1), (std::vector<std::uint16_t>{20, 21, 22}));
    EXPECT_EQ(Words(s, 2), (std::vector<std::uint16_t>{5, 6, 7}));
    EXPECT_EQ(s->GetGas(0)->GetPeakHighValue(), 77);
    EXPECT_EQ(s->GetGas(1)->GetPeakHighValue(), 33);
    EXPECT_EQ(s->GetGas(2)->GetPeakHighValue(), 11);
    EXPECT_EQ(s->GetGas(1)->GetLowNonLatchingAlarm(), 30);
    EXPECT_EQ(s->GetGas(2)->GetLowNonLatchingAlarm(), 20);
    EXPECT_EQ(s->GetGas(0)->GetSensorCode(), 5); // channel 2's sensor code
}

TEST(Log5300, ParserFailures)
{
    struct Case
    {
        const char* what;
        int rows;
        std::uint32_t count;
        int badAt; // index of a 0x9001 word, -1 for none
        std::uint32_t flags;
    } cases[] = {
        {"closing-record word among the rows", 10, 10, 3, 0x100},
        {"sample count below 3", 10, 2, -1, 0x10},
        {"sample count beyond the run", 10, 5000, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Memory5300Builder b;
        Run5300Spec r = Rows(c.rows, c.count);
        if (c.badAt >= 0)
            r.data[std::size_t(c.badAt)] = 0x9001;
        b.runs = {r};
        const QByteArray memory = b.Build();
        Session s(1, QStringLiteral("x"), 0);
        EXPECT_FALSE(s.ParseImage5300(WorkBuffer(memory), Words5300(r), nullptr));
        EXPECT_EQ(s.GetErrorFlags(), c.flags);
    }
    Session tiny(1, QStringLiteral("x"), 0);
    EXPECT_FALSE(tiny.ParseImage5300(QByteArray(1248, '\0'), std::vector<std::uint16_t>(30, 0), nullptr));
    EXPECT_EQ(tiny.GetErrorFlags(), 1u);
}

TEST(Log5300, MisalignedNewestRowIsRealigned)
{
    // Two gases; a stray STEL-range word after the last row makes the first try fail.
    Memory5300Builder b;
    Run5300Spec r;
    r.channels = {Channel(0), Channel(1)};
    for (int k = 0; k < 4; ++k)
        for (std::uint16_t w : {std::uint16_t(10 + k), std::uint16_t(50 + k)})
            r.data.push_back(w);
    r.data.push_back(0xB000);
    r.sampleCount = 4;
    b.runs = {r};
    Session s(1, QStringLiteral("x"), 0);
    EXPECT_TRUE(s.ParseImage5300(WorkBuffer(b.Build()), Words5300(r), nullptr));
    EXPECT_EQ(s.GetErrorFlags(), 0x20u);
    EXPECT_EQ(*s.GetGas(0)->GetReadings(), (Readings{10, 11, 12, 13}));
    EXPECT_EQ(*s.GetGas(1)->GetReadings(), (Readings{50, 51, 52, 53}));
}
