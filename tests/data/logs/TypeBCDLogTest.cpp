// The Type B-D log image: ring unroll, runs, gases and samples, dates, serial numbers and messages.
#include <gtest/gtest.h>

#include "data/logs/Log.h"
#include "data/logs/TypeBCDRing.h"
#include "tests/data/logs/MessageRecorder.h"
#include "tests/data/logs/ParsedLog.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"

namespace {

using Parsed = ParsedLog;

Parsed ParseBCD(const QByteArray& image)
{
    return ParseLogImage(&Log::ProcessImageTypeBCD, QStringLiteral("Unit B"), QStringLiteral("/data/b.qel"),
                         image);
}

BcdRunSpec GasRun(std::vector<std::uint16_t> data)
{
    BcdRunSpec r;
    r.data = std::move(data);
    return r;
}

std::vector<std::uint16_t> Words(const SessionPtr& s, int gas)
{
    const ReadingsPtr r = s->GetGas(gas)->GetReadings();
    return r ? std::vector<std::uint16_t>(r->begin(), r->end()) : std::vector<std::uint16_t>{};
}

QByteArray WordBytes(const std::vector<std::uint16_t>& words)
{
    QByteArray b;
    for (std::uint16_t w : words) {
        b.append(char(w & 0xFF));
        b.append(char(w >> 8));
    }
    return b;
}

} // namespace

TEST(TypeBCDLog, RunsAndMessages)
{
    TypeBCDImageBuilder b;
    BcdRunSpec broken = GasRun({7, 8, 9});
    broken.badTimeRecord = true;
    b.runs = {GasRun({1, 2, 3}), broken, GasRun({4, 5, 6, 7})};
    const Parsed p = ParseBCD(b.Build());
    // The broken run was announced, then dropped; its number goes to the next run.
    EXPECT_EQ(p.messages,
              (QStringList{"Added 1", "Added 2", "Added 3", "Processed 1", "Processed 2", "Finished"}));
    ASSERT_EQ(p.log->GetSessionCount(), 2);
    EXPECT_EQ(Words(p.log->GetSession(1), 0), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(Words(p.log->GetSession(2), 0), (std::vector<std::uint16_t>{4, 5, 6, 7}));
    EXPECT_TRUE(p.log->GetSession(2)->GetName().endsWith(QLatin1String("2")));
    EXPECT_EQ(p.log->GetSession(2)->GetParentLogFile(), QStringLiteral("/data/b.qel"));
}

TEST(TypeBCDLog, UnrollEdges)
{
    // End position 3000 lies below the ring: the unroll ends at L - 2. A count of 5 reads 16 words.
    QByteArray image(16384, '\0');
    for (int p = 4096; p < 16384; p += 2)
        image[p] = char((p / 2) & 0xFF), image[p + 1] = char(((p / 2) >> 8) & 0x7F);
    bool empty = false;
    const QByteArray unrolled = TypeBCDRing::Unroll(image, 3000, 5, empty);
    ASSERT_EQ(unrolled.size(), 32);
    EXPECT_EQ(unrolled.right(2), image.mid(16382, 2));
    // The start lies two bytes beyond plain ring arithmetic when it wraps: end 4100, 16 words from
    // 4100 - 32 + 2 + 16384 - 4094 = 16360 (not 16358), so the words run to 4102, one past the end.
    const QByteArray wrapped = TypeBCDRing::Unroll(image, 4100, 16, empty);
    EXPECT_EQ(wrapped.left(2), image.mid(16360, 2));
    EXPECT_EQ(wrapped.right(2), image.mid(4102, 2));
    TypeBCDRing::Unroll(image, 5000, 0, empty);
    EXPECT_TRUE(empty);
}

TEST(TypeBCDLog, RunsEndAtNineMarkersInARow)
{
    std::vector<std::uint16_t> words = {1, 2};
    words.insert(words.end(), 8, 0x8000);
    words.push_back(3);
    words.insert(words.end(), 9, 0x9F00);
    words.push_back(4); // after the last complete run: dropped
    const std::vector<QByteArray> runs = TypeBCDRing::CutRuns(WordBytes(words));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), 2 * (2 + 8 + 1 + 9));
}

TEST(TypeBCDLog, ChannelOrderWithStelAndTwa)
{
    TypeBCDImageBuilder b;
    BcdRunSpec r;
    r.mask = 0x0003;
    r.stelFlags = 0x0002;
    BcdPeak peak;
    peak.value = 40;
    peak.seconds = 120;
    peak.stel = 0xA000 + 25;
    peak.stelSeconds = 300;
    peak.twa = 0xC711 + 15;
    r.peaks = {peak};
    // Each sample: channel 0, then the gas, its STEL and its TWA.
    for (int s = 0; s < 3; ++s)
        for (std::uint16_t w : {std::uint16_t(11200 + s), std::uint16_t(10 + s),
                                std::uint16_t(0xA000 + 20 + s), std::uint16_t(0xC711 + 5 + s)})
            r.data.push_back(w);
    b.runs = {r};
    const SessionPtr s = ParseBCD(b.Build()).log->GetSession(1);
    ASSERT_EQ(s->GetGasCount(), 4);
    EXPECT_EQ(s->GetGas(0)->GetDataType(), 0);
    EXPECT_EQ(s->GetGas(1)->GetDataType(), 4);
    EXPECT_EQ(s->GetGas(2)->GetDataType(), 5);
    EXPECT_TRUE(s->GetGas(3)->GetSensorCode() == 0);
    EXPECT_EQ(Words(s, 0), (std::vector<std::uint16_t>{10, 11, 12}));
    EXPECT_EQ(Words(s, 1), (std::vector<std::uint16_t>{20, 21, 22}));
    EXPECT_EQ(Words(s, 2), (std::vector<std::uint16_t>{5, 6, 7}));
    EXPECT_EQ(Words(s, 3), (std::vector<std::uint16_t>{200, 201, 202}));
    EXPECT_EQ(s->GetGas(0)->GetPeakHighValue(), 40);
    EXPECT_EQ(s->GetGas(1)->GetPeakHighValue(), 25);
    EXPECT_EQ(s->GetGas(1)->GetPeakHighSeconds(), 300u);
    EXPECT_EQ(s->GetGas(2)->GetPeakHighValue(), 15);
    EXPECT_EQ(s->GetGas(2)->GetPeakHighSeconds(), 300u);
    // Alarm levels by trace.
    EXPECT_EQ(s->GetGas(0)->GetHighNonLatchingAlarm(), 50);
    EXPECT_EQ(s->GetGas(0)->GetLowNonLatchingAlarm(), 20);
    EXPECT_EQ(s->GetGas(1)->GetLowNonLatchingAlarm(), 35);
    EXPECT_EQ(s->GetGas(2)->GetLowNonLatchingAlarm(), 25);
    EXPECT_EQ(s->GetGas(3)->GetHighNonLatchingAlarm(), 0);
    // Channel 0 of a Type B unit in degrees C: range 500, one decimal place.
    EXPECT_EQ(s->GetGas(3)->GetStoredRange(), 500);
    EXPECT_EQ(s->GetGas(3)->GetStoredDecimalPlaces(), 1);
}

TEST(TypeBCDLog, EachGasTakesTheAlarmLevelsOfItsOwnChannel)
{
    // A multi-gas unit: CO on channel 1 with STEL and TWA (its levels at bytes 308-316), H2S on
    // channel 2 and O2 on channel 3 with levels of their own.
    TypeBCDImageBuilder b;
    b.highAlarm = 350;
    b.lowAlarm = 200;
    b.stelAlarm = 2000;
    b.twaAlarm = 300;
    b.channels[2] = BcdChannel{5, 0, 1000, 150, 100, 151, 101};
    b.channels[3] = BcdChannel{7, 1, 250, 235, 195};
    BcdRunSpec r;
    r.mask = 0x000F;
    r.stelFlags = 0x0002;
    BcdPeak co;
    co.stel = 0xA000;
    co.twa = 0xC711;
    r.peaks = {co, BcdPeak{}, BcdPeak{}};
    for (int s = 0; s < 3; ++s)
        for (std::uint16_t w : {std::uint16_t(11200), std::uint16_t(10), std::uint16_t(0xA000),
                                std::uint16_t(0xC711), std::uint16_t(5), std::uint16_t(209)})
            r.data.push_back(w);
    b.runs = {r};
    const SessionPtr s = ParseBCD(b.Build()).log->GetSession(1);
    ASSERT_EQ(s->GetGasCount(), 6);
    const struct
    {
        int gas, dataType, high, low;
    } cases[] = {
        {0, 0, 350, 200}, // CO: channel 1
        {1, 4, 0, 2000},  // CO STEL
        {2, 5, 0, 300},   // CO TWA
        {3, 0, 150, 100}, // H2S: channel 2's own levels, not CO's
        {4, 0, 235, 195}, // O2: channel 3's
        {5, 0, 0, 0},     // channel 0 (temperature) has none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gas);
        const GasPtr gas = s->GetGas(c.gas);
        EXPECT_EQ(gas->GetDataType(), c.dataType);
        EXPECT_EQ(gas->GetHighNonLatchingAlarm(), c.high);
        EXPECT_EQ(gas->GetLowNonLatchingAlarm(), c.low);
    }
}

TEST(TypeBCDLog, LeapDayOfAYearWithoutOne)
{
    TypeBCDImageBuilder b;
    BcdRunSpec r = GasRun({1, 2, 3});
    r.end = BcdTime{2009, 2, 29, 10, 0, 0};
    r.lastSample = BcdTime{2009, 2, 29, 9, 58, 0};
    b.runs = {r};
    const SessionPtr s = ParseBCD(b.Build()).log->GetSession(1);
    EXPECT_EQ(s->GetStoredEndTime(), OleDateTime(2009, 3, 1, 10, 0, 0));
    EXPECT_EQ(s->GetStoredStartTime(), OleDateTime(2009, 3, 1, 9, 56, 0)); // last sample moved too
    EXPECT_EQ(s->GetErrorFlags(), 0u);
}

TEST(TypeBCDLog, DataWords)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint16_t> data;
        std::vector<std::uint16_t> readings; // empty: the run is dropped
    } cases[] = {
        {"22770 is -9998", {22770, 1, 2}, {std::uint16_t(-9998), 1, 2}},
        {"10000 at the start is removed", {10000, 1, 2, 3}, {1, 2, 3}},
        {"10000 later makes the data undecodable", {1, 10000, 2, 3}, {}},
        {"fewer than 3 samples", {1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeBCDImageBuilder b;
        b.runs = {GasRun(c.data), GasRun({7, 8, 9})};
        const Parsed p = ParseBCD(b.Build());
        const int expected = c.readings.empty() ? 1 : 2;
        ASSERT_EQ(p.log->GetSessionCount(), expected);
        if (!c.readings.empty()) {
            EXPECT_EQ(Words(p.log->GetSession(1), 0), c.readings);
        }
        EXPECT_EQ(Words(p.log->GetSession(expected), 0), (std::vector<std::uint16_t>{7, 8, 9}));
    }
}

TEST(TypeBCDLog, UndecodableDataLeaveNoReadings)
{
    TypeBCDImageBuilder b;
    b.runs = {GasRun({1, 10000, 2, 3})};
    const QByteArray image = b.Build();
    // The run as the worker cuts it: from the ring start to the end of the closing record.
    const QByteArray run = BcdRunBytes(b.runs[0]);
    Session s(1, QStringLiteral("x"), 0);
    EXPECT_FALSE(s.ParseImageTypeBCD(image.left(4096), run, nullptr));
    EXPECT_EQ(s.GetErrorFlags(), 0x80u);
    ASSERT_EQ(s.GetGasCount(), 1);
    EXPECT_EQ(s.GetGas(0)->GetReadingCount(), 0);

    Session tooShort(1, QStringLiteral("x"), 0);
    EXPECT_FALSE(
        tooShort.ParseImageTypeBCD(image.left(4096), run.right(30), nullptr)); // no room for its tail
    EXPECT_EQ(tooShort.GetErrorFlags(), 1u);
}

TEST(TypeBCDLog, TypeDSerialNumberAndChannelTable)
{
    TypeBCDImageBuilder b;
    b.deviceCode = 133;
    b.typeDPrefix = 0x34;
    b.mfgDate = 0x4E; // July 2016
    b.running = 7;
    b.runs = {GasRun({1, 2, 3})};
    const SessionPtr s = ParseBCD(b.Build()).log->GetSession(1);
    EXPECT_EQ(s->GetSerialNumber(), 520716007u);
    EXPECT_EQ(s->GetFamily(), 2);
    EXPECT_EQ(s->GetUnitInfoFlag(), 1);
    EXPECT_EQ(s->GetHeaderWord(0), 1);
    EXPECT_EQ(s->GetHeaderWord(4), 5);
}

TEST(TypeBCDLog, SerialNumbersOfOtherUnits)
{
    struct Case
    {
        std::uint8_t device, model, mfg;
        std::uint64_t serial;
        int family;
    } cases[] = {
        {128, 51, 0x35, 51052042, 2}, // May, year digit 2
        {129, 51, 0x05, 51059042, 2}, // high nibble 0: year digit 9
        {131, 25, 0x3C, 25122042, 3}, // model 25: Type C
        {135, 51, 0x21, 51011042, 3},
    };
    for (const Case& c : cases) {
        TypeBCDImageBuilder b;
        b.deviceCode = c.device;
        b.model = c.model;
        b.mfgDate = c.mfg;
        b.runs = {GasRun({1, 2, 3})};
        const SessionPtr s = ParseBCD(b.Build()).log->GetSession(1);
        EXPECT_EQ(s->GetSerialNumber(), c.serial) << int(c.device);
        EXPECT_EQ(s->GetFamily(), c.family) << int(c.device);
    }
}

TEST(TypeBCDLog, SixteenKilobyteMemoryWraps)
{
    TypeBCDImageBuilder b;
    b.deviceCode = 130;
    b.memoryBytes = 16384;
    b.startOffset = 16384 - 20; // the run continues at 4096
    b.runs = {GasRun({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})};
    const Parsed p = ParseBCD(b.Build());
    EXPECT_EQ(p.messages, (QStringList{"Added 1", "Processed 1", "Finished"}));
    ASSERT_EQ(p.log->GetSessionCount(), 1);
    // The wrapped start lies one word beyond the oldest word, as the instrument's reader has it.
    EXPECT_EQ(Words(p.log->GetSession(1), 0),
              (std::vector<std::uint16_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(TypeBCDLog, EventsGoToTheirChannelsOrStayWithTheSession)
{
    TypeBCDImageBuilder b;
    BcdRunSpec r = GasRun({1, 2, 3, 4});
    BcdEventSpec alarm;
    alarm.code = 1; // a gas alarm of channel 1
    alarm.type = 1;
    alarm.time = BcdTime{2020, 6, 15, 12, 29, 0};
    r.events = {{2, alarm}};
    b.runs = {r};
    const SessionPtr s = ParseBCD(b.Build()).log->GetSession(1);
    EXPECT_EQ(Words(s, 0), (std::vector<std::uint16_t>{1, 2, 3, 4}));
    const int onGas = s->GetGas(0)->GetAllEventCount();
    const int onSession = s->GetLoggedEventCount();
    EXPECT_EQ(onGas + onSession, 1);
}

// Event records are taken out of the data wherever they sit: at its start, after its last word and
// several in a row; the data words stay in order and every record becomes one event.
TEST(TypeBCDLog, EventRecordsAnywhereInTheDataAreTakenOut)
{
    const std::vector<std::vector<int>> cases = {{0}, {4}, {2, 2}, {0, 0, 1, 3, 4, 4}, {1, 2, 3}};
    for (const std::vector<int>& before : cases) {
        TypeBCDImageBuilder b;
        BcdRunSpec r = GasRun({1, 2, 3, 4});
        BcdEventSpec e;
        e.code = 1; // a gas alarm of channel 1
        e.type = 1;
        e.time = BcdTime{2020, 6, 15, 12, 29, 0};
        for (int at : before)
            r.events.push_back({at, e});
        b.runs = {r};
        const Parsed p = ParseBCD(b.Build());
        ASSERT_EQ(p.log->GetSessionCount(), 1) << before.size();
        const SessionPtr s = p.log->GetSession(1);
        EXPECT_EQ(Words(s, 0), (std::vector<std::uint16_t>{1, 2, 3, 4})) << before.size();
        EXPECT_EQ(s->GetGas(0)->GetAllEventCount() + s->GetLoggedEventCount(), int(before.size()))
            << before.size();
    }
}
