// The Type A log image: runs cut from the ring, their sessions, notes and the messages of a parse.
#include <gtest/gtest.h>

#include "data/logs/Log.h"
#include "data/logs/TypeAUnits.h"
#include "tables/NameTables.h"
#include "tests/data/logs/MessageRecorder.h"
#include "tests/data/logs/ParsedLog.h"
#include "tests/data/logs/TypeAImageBuilder.h"

namespace {

using Parsed = ParsedLog;

Parsed ParseTypeA(const QByteArray& image)
{
    return ParseLogImage(&Log::ProcessImageTypeA, QStringLiteral("Unit A"), QStringLiteral("/data/a.qel"),
                         image);
}

TypeARunSpec ARun(std::vector<std::uint16_t> words, TypeAClose close = {})
{
    return TypeARunSpec{std::move(words), close};
}

// n readings from `first` on (the header's count must reach 14 words for a log to be read at all).
std::vector<std::uint16_t> Seq(int n, std::uint16_t first)
{
    std::vector<std::uint16_t> w;
    for (int k = 0; k < n; ++k)
        w.push_back(std::uint16_t(first + k));
    return w;
}

std::vector<std::uint16_t> Words(const SessionPtr& s, int gas)
{
    const Readings& words = *s->GetGas(gas)->GetReadings();
    return {words.begin(), words.end()};
}

} // namespace

TEST(TypeALog, RunsBecomeSessionsAndDroppedRunsTakeNoNumber)
{
    TypeAImageBuilder b;
    TypeAClose bad81;
    bad81.lastByte = 0x81;
    TypeAClose bit14;
    bit14.t1Bit14 = true;
    b.runs = {ARun({10, 11, 12}), ARun({20, 21, 22}, bad81), ARun({30, 31, 32}, bit14),
              ARun({40, 0x3F01, 41})};
    const Parsed p = ParseTypeA(b.Build());
    EXPECT_EQ(p.messages, (QStringList{"Added 1", "Added 2", "Processed 1", "Processed 2", "Finished"}));
    ASSERT_EQ(p.log->GetSessionCount(), 2);
    const SessionPtr first = p.log->GetSession(1);
    EXPECT_EQ(Words(first, 0), (std::vector<std::uint16_t>{10, 11, 12}));
    EXPECT_EQ(first->GetErrorFlags(), 0u);
    // Two readings: the parse says false, the run is still a session.
    const SessionPtr second = p.log->GetSession(2);
    EXPECT_EQ(Words(second, 0), (std::vector<std::uint16_t>{40, 41}));
    EXPECT_EQ(second->GetParentLogText(), QStringLiteral("Unit A"));
    EXPECT_EQ(second->GetParentLogFile(), QStringLiteral("/data/a.qel"));
    EXPECT_EQ(second->GetFlagByte(), 1);
}

TEST(TypeALog, SessionMembersFromTheHeaderAndTheClosingRecord)
{
    TypeAImageBuilder b;
    b.serial = -2;
    TypeAClose c;
    c.year = 2021;
    c.month = 11;
    c.day = 30;
    c.hour = 17;
    c.minute = 45;
    c.second = 12;
    c.interval = 300; // bits 8-15 in T0, bits 0-7 in T1
    b.runs = {ARun(Seq(10, 1), c)};
    const Parsed p = ParseTypeA(b.Build());
    const SessionPtr s = p.log->GetSession(1);
    EXPECT_EQ(s->GetSoftwareVersion(), QStringLiteral("1.1.0"));
    EXPECT_EQ(s->GetFamily(), 1);
    EXPECT_EQ(s->GetTypeByte(), 5);
    EXPECT_EQ(s->GetSerialNumber(), std::uint64_t(std::int64_t(-2)));
    EXPECT_EQ(s->GetFirmwareVersion(), 7);
    EXPECT_EQ(s->GetInstrumentName(), QStringLiteral("Type A unit"));
    EXPECT_EQ(s->GetCalibrationDate(), OleDateTime(2020, 3, 14, 0, 0, 0));
    EXPECT_EQ(s->GetLogInterval(), 300);
    EXPECT_EQ(s->GetStoredEndTime(), OleDateTime(2021, 11, 30, 17, 45, 12));
    EXPECT_EQ(s->GetStoredStartTime(), OleDateTime(2021, 11, 30, 17, 0, 12)); // 9 intervals before
}

TEST(TypeALog, HeaderCounts)
{
    TypeAImageBuilder b;
    b.runs = {ARun(Seq(10, 10))};
    int count = 0;
    const QByteArray exact = b.Build(nullptr, &count);
    const Parsed reference = ParseTypeA(exact);

    b.countOverride = 13;
    EXPECT_EQ(ParseTypeA(b.Build()).messages, QStringList{"Failed 1,1"});

    // 40000 words are read as the whole ring of 32640: the same run is found.
    b.countOverride = 40000;
    const Parsed whole = ParseTypeA(b.Build());
    EXPECT_EQ(whole.messages, reference.messages);
    ASSERT_EQ(whole.log->GetSessionCount(), 1);
    EXPECT_EQ(Words(whole.log->GetSession(1), 0), Seq(10, 10));
}

TEST(TypeALog, WrappedRing)
{
    struct Case
    {
        const char* what;
        int start;
        std::vector<std::uint16_t> words;
    } cases[] = {
        {"data run over the end of memory", 0xFFF0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"closing record split around the wrap", 0xFFF8 - 14, Seq(10, 1)},
        {"ring written from its first word", 256, Seq(10, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeAImageBuilder b;
        b.startOffset = c.start;
        b.runs = {ARun(c.words)};
        const Parsed p = ParseTypeA(b.Build());
        EXPECT_EQ(p.messages, (QStringList{"Added 1", "Processed 1", "Finished"}));
        ASSERT_EQ(p.log->GetSessionCount(), 1);
        EXPECT_EQ(Words(p.log->GetSession(1), 0), c.words);
        EXPECT_EQ(p.log->GetSession(1)->GetStoredEndTime(), OleDateTime(2020, 6, 15, 12, 30, 0));
    }
}

TEST(TypeALog, MonthThirteenFallsBackButKeepsTheReadings)
{
    TypeAImageBuilder b;
    TypeAClose c;
    c.month = 13;
    b.runs = {ARun(Seq(10, 5), c)};
    const SessionPtr s = ParseTypeA(b.Build()).log->GetSession(1);
    EXPECT_EQ(s->GetStoredEndTime(), OleDateTime(2000, 12, 31, 23, 59, 59));
    EXPECT_EQ(s->GetErrorFlags(), 8u);
    EXPECT_EQ(Words(s, 0), Seq(10, 5));
}

TEST(TypeALog, FifteenBitNegativeReadings)
{
    TypeAImageBuilder b;
    std::vector<std::uint16_t> readings = Seq(10, 1);
    readings[0] = 0x4001;
    readings[2] = 0x7FFF;
    b.runs = {ARun(readings)};
    const std::vector<std::uint16_t> w = Words(ParseTypeA(b.Build()).log->GetSession(1), 0);
    ASSERT_EQ(w.size(), 10u);
    EXPECT_EQ(w[0], 0xC001);
    EXPECT_EQ(std::int16_t(w[0]), -16383);
    EXPECT_EQ(w[2], 0xFFFF);
}

TEST(TypeALog, EventWordsGiveTheTimeOfTheNextSample)
{
    TypeAImageBuilder b;
    // Readings 1..4; an alarm (low byte 1) before the last two readings, another (2) at the very end.
    b.runs = {ARun({1, 2, 3, 4, 5, 6, 7, 8, 0x3F01, 9, 10, 0x3F02})};
    const SessionPtr s = ParseTypeA(b.Build()).log->GetSession(1);
    EXPECT_EQ(Words(s, 0), Seq(10, 1));
    const GasPtr gas = s->GetGas(0);
    ASSERT_EQ(gas->GetAllEventCount(), 2);
    // Found from the end: the one before the closing record first.
    EXPECT_EQ(gas->GetEvent(0)->GetCode(), 9);
    EXPECT_EQ(gas->GetEvent(0)->GetTime(), OleDateTime(2020, 6, 15, 12, 30, 0));
    EXPECT_EQ(gas->GetEvent(1)->GetCode(), 8);
    EXPECT_EQ(gas->GetEvent(1)->GetTime(), OleDateTime(2020, 6, 15, 12, 29, 0));
}

TEST(TypeALog, TemperatureRunsGiveTwoGases)
{
    TypeAImageBuilder b;
    b.runs = {ARun({100, 11200, 101, 11210, 102, 11190, 103, 11180, 104, 11170})};
    const SessionPtr s = ParseTypeA(b.Build()).log->GetSession(1);
    ASSERT_EQ(s->GetGasCount(), 2);
    EXPECT_EQ(Words(s, 0), Seq(5, 100));
    EXPECT_EQ(Words(s, 1), (std::vector<std::uint16_t>{200, 210, 190, 180, 170}));
    EXPECT_EQ(s->GetGas(1)->GetStoredUnitsCode(), 5);
    EXPECT_EQ(s->GetStoredStartTime(), OleDateTime(2020, 6, 15, 12, 26, 0));
}

TEST(TypeALog, NotesGoToTheirRuns)
{
    TypeAImageBuilder b;
    b.runs = {ARun({1, 2, 3}), ARun({4, 5, 6}), ARun({7, 8, 9})};
    QByteArray image = b.Build();
    image += TypeANoteRecord(QStringLiteral("calibrated first"), 2);
    image += TypeANoteRecord(QStringLiteral("stray"), 9); // a run that does not exist: ignored
    const Parsed p = ParseTypeA(image);
    ASSERT_EQ(p.log->GetSessionCount(), 3);
    EXPECT_EQ(p.log->GetSession(1)->GetUserMessage(), QString());
    EXPECT_EQ(p.log->GetSession(2)->GetUserMessage(), QStringLiteral("calibrated first"));
    EXPECT_EQ(p.log->GetSession(3)->GetUserMessage(), QString());
}

TEST(TypeALog, BrokenNoteChainsStopTheReadingWithoutHarm)
{
    TypeAImageBuilder b;
    b.runs = {ARun(Seq(10, 1))};
    const QByteArray memory = b.Build();
    struct Case
    {
        const char* what;
        QByteArray tail;
    } cases[] = {
        {"length 0", QByteArray::fromHex("0000")},
        {"length reaching into the memory", QByteArray::fromHex("1111") + QByteArray::fromHex("FFF0")},
        {"no marker", QByteArray(30, 'x') + QByteArray::fromHex("2000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed p = ParseTypeA(memory + c.tail);
        EXPECT_EQ(p.messages, (QStringList{"Added 1", "Processed 1", "Finished"}));
        EXPECT_EQ(p.log->GetSession(1)->GetUserMessage(), QString());
    }
}

TEST(TypeALog, ShortImagesArePaddedAsErasedMemory)
{
    TypeAImageBuilder b;
    b.startOffset = 300;
    b.runs = {ARun(Seq(10, 1))};
    const Parsed p = ParseTypeA(b.Build().left(4110));
    EXPECT_EQ(p.messages, (QStringList{"Added 1", "Processed 1", "Finished"}));
}

TEST(TypeALog, UnreadableRunsKeepNoGas)
{
    QByteArray header(256, '\0');
    Session shortRun(1, QStringLiteral("x"), 0);
    EXPECT_FALSE(shortRun.ParseImageTypeA(header, QByteArray(6, '\0'), nullptr));
    EXPECT_EQ(shortRun.GetErrorFlags(), 1u);
    EXPECT_EQ(shortRun.GetGasCount(), 0);
}

TEST(TypeALog, TheMarkerSkipJumpsFrom0xFFFCTo256)
{
    // The run's first word sits at 0xFFFE, right after erased words: the skip never looks at 0xFFFE
    // and the run starts at 256, as the instrument's own reader does it.
    TypeAImageBuilder b;
    b.startOffset = 0xFFFE;
    b.runs = {ARun(Seq(12, 1))};
    const Parsed p = ParseTypeA(b.Build());
    ASSERT_EQ(p.log->GetSessionCount(), 1);
    EXPECT_EQ(Words(p.log->GetSession(1), 0), Seq(11, 2));
}

TEST(TypeALog, ThreeReadingsParseTwoDoNot)
{
    const QByteArray header = TypeAImageBuilder().Build().left(256);
    for (const auto& [readings, ok] : std::vector<std::pair<int, bool>>{{3, true}, {2, false}}) {
        QByteArray run;
        std::vector<std::uint16_t> words = Seq(readings, 1);
        for (std::uint16_t w : TypeAClosingWords(TypeAClose{}))
            words.push_back(w);
        for (std::uint16_t w : words)
            run.append(char(w & 0xFF)).append(char(w >> 8));
        Session s(1, QStringLiteral("x"), 0);
        EXPECT_EQ(s.ParseImageTypeA(header, run, nullptr), ok) << readings;
        EXPECT_EQ(s.GetGas(0)->GetReadingCount(), readings);
    }
}

// The units of a Type A gas come from its sensor's flag word, read as the Type B-D gas page reads it
// (0x0020 %LEL, 0x0040 %VOL). An oxygen unit's log read as "%LEL" and a flammable-gas unit's as
// "%VOL"; each now reads in its own units.
TEST(TypeALog, GasUnitsFollowTheSensorFlags)
{
    struct Case
    {
        std::uint16_t flags;
        bool celsius;
        int units;
    } cases[] = {
        {0x0510, true, 0},  // carbon monoxide: PPM
        {0x0000, true, 0},  // no sensor fitted
        {0x0342, true, 1},  // oxygen: %VOL only
        {0x0540, true, 1},  // carbon dioxide: %VOL only
        {0x0120, true, 2},  // flammable: %LEL only
        {0x0360, true, 1},  // methanometer 0-5 %VOL, which also allows %LEL
        {0x0305, true, 5},  // temperature sensor
        {0x0305, false, 6}, //   in Fahrenheit
        {0x0364, true, 5},  // the temperature bit wins over the gas units
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeAUnits::UnitsCode(c.flags, c.celsius), c.units) << std::hex << c.flags;
}

// What a user of an oxygen, a flammable-gas and a carbon dioxide Type A unit sees, from the installed
// sensor table: the units the sensor is described in.
TEST(TypeALog, InstalledSensorTableGivesEachTypeAUnitItsUnits)
{
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    struct Case
    {
        std::uint8_t deviceCode;
        const char* description; // the sensor table's description, which names its units
        int units;
    } cases[] = {{1, "0-500 ppm", 0}, {5, "0-25 %VOL", 1}, {6, "0-100 %LEL", 2}, {11, "0-5 %VOL", 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(GetFamilySensorText(c.deviceCode, 1).endsWith(QLatin1String(c.description)))
            << int(c.deviceCode) << ": " << GetFamilySensorText(c.deviceCode, 1).toStdString();
        TypeAImageBuilder b;
        b.deviceCode = c.deviceCode;
        b.runs = {ARun(Seq(10, 100))};
        const SessionPtr s = ParseTypeA(b.Build()).log->GetSession(1);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetGas(0)->GetUnitsCode(), c.units) << int(c.deviceCode);
    }
}
