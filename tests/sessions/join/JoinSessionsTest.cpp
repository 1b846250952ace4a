// Join Sessions as a pure function: the selection and its messages, the time order, resampling to one
// interval, gaps coded as clock jumps, overlaps and the size limit refused, scaling, gap markers, the
// per-part lists and the joined session's own fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QLocale>

#include "data/model/ModelTime.h"
#include "sessions/rules/JoinSessions.h"
#include "tests/sessions/join/JoinFixtures.h"

using namespace JoinSessions;

namespace {

QStringList Msgs(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromLatin1(t);
    return out;
}

std::vector<int> JoinedValues(const Result& r)
{
    return r.joined ? Values(*r.joined->GetGas(0)->GetReadings()) : std::vector<int>{};
}

PartPlan Model5300()
{
    PartPlan p;
    p.family = 4;
    p.deviceCode = 136;
    p.readings = Ramp(5);
    return p;
}

} // namespace

TEST(JoinSessions, LoggerSessionRule)
{
    struct Case
    {
        int family, code;
        bool logger;
    } cases[] = {{7, 140, true},  {7, 133, true},  {2, 128, true}, {2, 0, true},   {2, 129, false},
                 {6, 132, false}, {7, 141, false}, {4, 10, false}, {4, 140, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsLoggerSession(c.family, c.code), c.logger) << c.family << " " << c.code;
}

TEST(JoinSessions, SelectionMessagesAndTheirOrder)
{
    PartPlan logger;
    logger.readings = Ramp(4);
    PartPlan later = logger;
    later.start = At(9, 0);
    PartPlan closed = logger;
    closed.openState = Session::NotShown;
    PartPlan toClose = logger;
    toClose.openState = Session::SavedAndClosed;
    PartPlan saved = logger;
    saved.openState = Session::ShownAndSaved;
    PartPlan odd = logger;
    odd.family = 6;
    odd.deviceCode = 150; // not a logger, and outside the gate's set

    struct Case
    {
        const char* name;
        std::vector<LogPtr> logs;
        QStringList messages;
        bool joined;
    } cases[] = {
        {"no log", {}, Msgs({kNoLoggerSessions}), false},
        {"nothing open", {MakeJoinLog({closed, toClose}, 0)}, Msgs({kNoLoggerSessions}), false},
        {"only 5300 ticked", {MakeJoinLog({Model5300(), Model5300()}, 0)}, Msgs({kNoLoggerSessions}), false},
        {"5300 in a file beside two loggers",
         {MakeJoinLog({logger, Model5300(), later}, 1)},
         Msgs({kNonLoggerDiscarded}),
         true},
        {"5300 last open in a download",
         {MakeJoinLog({logger, later, Model5300()}, 0)},
         Msgs({kNonLoggerDiscarded, kOnlyLoggerSupported}),
         false},
        {"5300 in a download, a logger after it",
         {MakeJoinLog({Model5300(), logger}, 0)},
         Msgs({kNonLoggerDiscarded}),
         true},
        {"gate from the last download log",
         {MakeJoinLog({Model5300()}, 0), MakeJoinLog({logger}, 1, QStringLiteral("F"))},
         Msgs({kNonLoggerDiscarded, kOnlyLoggerSupported}),
         false},
        {"unknown device code in a file", {MakeJoinLog({logger, odd}, 1)}, Msgs({kNonLoggerDiscarded}), true},
        {"unknown device code last in a download",
         {MakeJoinLog({logger, odd}, 0)},
         Msgs({kNonLoggerDiscarded, kOnlyLoggerSupported}),
         false},
        {"shown-and-saved counts as open", {MakeJoinLog({saved, closed}, 0)}, {}, true},
    };
    for (const Case& c : cases) {
        const Result r = Join(c.logs);
        EXPECT_EQ(r.messages, c.messages) << c.name;
        EXPECT_EQ(bool(r.joined), c.joined) << c.name;
    }
}

TEST(JoinSessions, OneSessionIsACopyOfItsGasZero)
{
    PartPlan p;
    p.readings = {3, 1, 4, 1, 5};
    p.gases = 3;
    p.serial = 4242;
    p.deviceCode = 133;
    const LogPtr log = MakeJoinLog({p});
    const SessionPtr original = log->GetSession(1);
    const Result r = Join({log});
    ASSERT_TRUE(r.joined);
    EXPECT_TRUE(r.messages.isEmpty());
    const Session& j = *r.joined;
    EXPECT_EQ(j.GetName(), QStringLiteral("Joined Session"));
    EXPECT_EQ(j.GetFlagByte(), 1);
    ASSERT_EQ(j.GetGasCount(), 1);
    const GasPtr g = j.GetGas(0);
    EXPECT_NE(g, original->GetGas(0)); // a clone: the original keeps its own
    EXPECT_NE(g->GetReadings(), original->GetGas(0)->GetReadings());
    EXPECT_EQ(Values(*g->GetReadings()), p.readings);
    EXPECT_EQ(g->GetJoinedFlag(), Gas::kJoined | Gas::kJoinedClockGaps);
    EXPECT_EQ(g->GetJoinedSampleTotal(), 5);
    EXPECT_EQ(g->GetJoinedSampleCount(), 5);
    EXPECT_EQ(g->GetStoredName(), QStringLiteral("Gas 0"));
    EXPECT_EQ(g->GetStartTime(), p.start);
    EXPECT_EQ(j.GetEndTime(), original->GetEndTime());
    EXPECT_EQ(j.GetJoinedPartSerials(), std::vector<std::uint32_t>{4242});
    EXPECT_EQ(j.GetJoinedPartDeviceCodes(), QStringList{QStringLiteral("133")});
    EXPECT_EQ(j.GetJoinedPartSampleCounts(), std::vector<std::uint16_t>{5});
    EXPECT_EQ(j.GetJoinedPartOrigins(), QStringList{p.parentFile});
    EXPECT_EQ(j.GetJoinedPartIntervals(), std::vector<std::uint16_t>{60});
    EXPECT_EQ(j.GetJoinedPartDivisors(), std::vector<std::uint16_t>{1});
    // The original session keeps its gases and state.
    EXPECT_EQ(original->GetGasCount(), 3);
    EXPECT_EQ(original->GetOpenState(), Session::Shown);
    EXPECT_FALSE(original->IsModified());
    EXPECT_FALSE(original->GetGas(0)->IsJoined());
}

TEST(JoinSessions, ResamplingToTheNextPartsInterval)
{
    struct Case
    {
        const char* name;
        std::vector<int> first;
        int a, b;
        std::vector<int> expected; // the first part's readings after conversion; empty: refused
        std::vector<std::uint16_t> intervals;
    } cases[] = {
        {"60 then 30 doubles", {10, 20, 30}, 60, 30, {10, 15, 20, 25, 30}, {30, 30}},
        {"30 then 60 keeps 2, 4, 6", {1, 2, 3, 4, 5, 6, 7}, 30, 60, {2, 4, 6}, {60, 60}},
        {"10 then 30 keeps every third", {1, 2, 3, 4, 5, 6, 7}, 10, 30, {3, 6}, {30, 30}},
        {"ratio 3 truncates the steps away", {10, 11}, 30, 10, {10, 10, 10, 11}, {10, 10}},
        {"ratio 3 downwards", {10, 7}, 30, 10, {10, 9, 8, 7}, {10, 10}},
        {"negative readings", {-10, -7}, 30, 10, {-10, -9, -8, -7}, {10, 10}},
        {"through zero toward zero", {-2, 2}, 30, 10, {-2, 0, 1, 2}, {10, 10}},
        {"equal readings repeat", {5, 5}, 40, 10, {5, 5, 5, 5, 5}, {10, 10}},
        {"equal intervals", {1, 2, 3}, 60, 60, {1, 2, 3}, {60, 60}},
        {"60 then 25 refused", {1, 2}, 60, 25, {}, {}},
        {"25 then 60 refused", {1, 2}, 25, 60, {}, {}},
        {"zero interval refused", {1, 2}, 0, 60, {}, {}},
    };
    for (const Case& c : cases) {
        PartPlan first;
        first.readings = c.first;
        first.interval = c.a;
        PartPlan second;
        second.readings = {100};
        second.interval = c.b;
        // The second part follows on one new interval after the first part's last reading kept.
        const int a = std::max(c.a, 1), q = c.a > 0 && c.b > c.a && c.b % c.a == 0 ? c.b / c.a : 1;
        const long long lastKept =
            q > 1 ? (long long)(c.first.size() / std::size_t(q)) * q - 1 : (long long)c.first.size() - 1;
        second.start = first.start + OleDateTimeSpan::fromSeconds(double(lastKept * a + std::max(c.b, 0)));
        const Result r = Join({MakeJoinLog({first, second})});
        if (c.expected.empty()) {
            EXPECT_EQ(r.messages, Msgs({kInvalidIntervals})) << c.name;
            EXPECT_FALSE(r.joined) << c.name;
            continue;
        }
        ASSERT_TRUE(r.joined) << c.name;
        std::vector<int> expected = c.expected;
        expected.push_back(100);
        EXPECT_EQ(JoinedValues(r), expected) << c.name;
        EXPECT_EQ(r.joined->GetJoinedPartIntervals(), c.intervals) << c.name;
        EXPECT_EQ(r.joined->GetGas(0)->GetJoinedSampleTotal(), int(expected.size())) << c.name;
    }
}

TEST(JoinSessions, GapsBetweenPartsAreClockJumps)
{
    // 100 readings at 60 s from 08:00 end at 09:39, the next due at 09:40; the second part starts at
    // 10:00: a gap marker with a jump of 1200 s (120 tens) in front of it, no zero readings.
    PartPlan first;
    first.readings = std::vector<int>(100, 7);
    PartPlan second;
    second.readings = std::vector<int>(30, 9);
    second.start = At(10, 0);
    const Result r = Join({MakeJoinLog({first, second})});
    ASSERT_TRUE(r.joined);
    const std::vector<int> v = JoinedValues(r);
    ASSERT_EQ(v.size(), 133u);
    EXPECT_EQ(v[99], 7);
    EXPECT_EQ((std::vector<int>(v.begin() + 100, v.begin() + 103)), (std::vector<int>{-32768, 0, 120}));
    EXPECT_EQ(v[103], 9);
    const GasPtr gas = r.joined->GetGas(0);
    EXPECT_EQ(gas->GetJoinedSampleTotal(), 130); // the readings, not the gap's words
    EXPECT_EQ(gas->GetJoinedSampleCount(), 130);
    EXPECT_EQ(r.joined->GetEndTime(), gas->GetEndTime());
    EXPECT_EQ(r.joined->GetEndTime(), At(10, 30));
    // The second part's readings at the times they were logged.
    const std::shared_ptr<const ReadingTimeline> line = gas->Timeline();
    EXPECT_TRUE(ModelTime::NearlyEqual(OleDateTime(line->TimeOf(103)), At(10, 0)));
    EXPECT_TRUE(ModelTime::NearlyEqual(OleDateTime(line->TimeOf(132)), At(10, 29)));
    EXPECT_EQ(line->ReadingCount(), 130);

    // The gap after the next slot, by seconds and interval: a marker (in 10 s units) when that
    // places the part within half an interval; under 10 s intervals the rest in zero readings.
    struct Case
    {
        int interval;
        double seconds;
        bool marker;
        long long tens, zeros;
        double placed;
    } cases[] = {
        {60, 0, false, 0, 0, 0},  {60, 30, false, 0, 0, 0},  {60, -30, false, 0, 0, 0},
        {60, 31, true, 3, 0, 30}, {60, 89, true, 9, 0, 90},  {60, 3600, true, 360, 0, 3600},
        {15, 8, true, 1, 0, 10},  {10, 5.5, true, 1, 0, 10}, {5, 12, true, 1, 0, 10},
        {2, 17, true, 1, 4, 18},  {2, 3, false, 0, 2, 4},    {1, 19, true, 1, 9, 19},
        {2, 20, true, 2, 0, 20},  {1, 0.4, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const GapFill f = FillGap(c.seconds, c.interval);
        SCOPED_TRACE(testing::Message() << c.interval << " s, " << c.seconds << " s later");
        EXPECT_FALSE(f.overlap);
        EXPECT_EQ(f.marker, c.marker);
        if (c.marker) {
            EXPECT_EQ(f.jumpTens, c.tens);
        }
        EXPECT_EQ(f.zeros, c.zeros);
        EXPECT_DOUBLE_EQ(f.placedSeconds, c.placed);
        EXPECT_LE(std::fabs(f.placedSeconds - c.seconds), c.interval / 2.0 + 0.5);
        EXPECT_LT(double(f.zeros) * c.interval, 10.0 + c.interval); // the zero padding has a bound
    }
    EXPECT_TRUE(FillGap(-31, 60).overlap);
    EXPECT_FALSE(FillGap(-30.4, 60).overlap);
}

TEST(JoinSessions, TimeOrderIsStableByStartTime)
{
    PartPlan late;
    late.readings = {3};
    late.start = At(9, 0);
    late.serial = 3;
    PartPlan early = late;
    early.readings = {1};
    early.start = At(8, 0);
    early.serial = 1;
    PartPlan middle = early;
    middle.readings = {2};
    middle.serial = 2;
    middle.start = At(8, 1);
    // Selection: late, early, middle (over two logs); time order: early, middle, late.
    const Result r = Join({MakeJoinLog({late, early}), MakeJoinLog({middle}, 1, QStringLiteral("M"))});
    ASSERT_TRUE(r.joined);
    EXPECT_EQ(r.joined->GetJoinedPartSerials(), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(JoinedValues(r), (std::vector<int>{1, 2, -32768, 0, 348, 3})); // 09:00 is 58 min after 08:02
    EXPECT_EQ(r.joined->GetGas(0)->GetStartTime(), At(8, 0));
    EXPECT_EQ(r.joined->GetEndTime(), At(9, 1));

    // Equal start times keep the selector's order: the part selected first is named first, and the
    // two overlap.
    PartPlan sameAsEarly = early;
    sameAsEarly.readings = {2};
    sameAsEarly.serial = 2;
    const Result same =
        Join({MakeJoinLog({late, early}), MakeJoinLog({sameAsEarly}, 1, QStringLiteral("M"))});
    EXPECT_FALSE(same.joined);
    ASSERT_EQ(same.messages.size(), 1);
    const QStringList lines = same.messages.front().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Log: Session 2"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Log: Session 1"))) << lines[2].toStdString();
}

TEST(JoinSessions, AClockResetJoinIsTwoPartsAndOneMarker)
{
    // A unit whose clock was reset logs at 2 s from 2000-01-01 and from 2024-03-12: the years between
    // are one gap marker, not hundreds of millions of zero readings.
    PartPlan before;
    before.interval = 2;
    before.readings = Ramp(1000);
    before.start = OleDateTime(2000, 1, 1, 0, 0, 0);
    PartPlan after = before;
    after.readings = Ramp(500, 2000);
    after.start = OleDateTime(2024, 3, 12, 8, 0, 0);
    const Result r = Join({MakeJoinLog({after, before})});
    ASSERT_TRUE(r.joined);
    const GasPtr gas = r.joined->GetGas(0);
    ASSERT_EQ(gas->GetReadingCount(), 1503);
    const std::shared_ptr<const ReadingTimeline> line = gas->Timeline();
    EXPECT_EQ(line->ReadingCount(), 1500);
    EXPECT_TRUE(ModelTime::NearlyEqual(OleDateTime(line->TimeOf(999)), OleDateTime(2000, 1, 1, 0, 33, 18)));
    EXPECT_TRUE(ModelTime::NearlyEqual(OleDateTime(line->TimeOf(1003)), after.start));
    EXPECT_TRUE(ModelTime::NearlyEqual(gas->GetLastSampleTime(), OleDateTime(2024, 3, 12, 8, 16, 38)));
    EXPECT_EQ(Values(*gas->GetReadings())[1003], 2000);
    EXPECT_EQ(r.joined->GetJoinedPartSampleCounts(), (std::vector<std::uint16_t>{1000, 503}));

    // Saved and opened again, the gap is still read as a clock jump (the joined flag keeps its bit).
    QByteArray bytes;
    r.joined->WriteContainer(bytes);
    const SessionPtr back(new Session(0, QString(), 0));
    ASSERT_TRUE(back->ReadContainer(bytes, 2));
    const GasPtr reopened = back->GetGas(0);
    EXPECT_EQ(reopened->GetJoinedFlag(), gas->GetJoinedFlag());
    const std::shared_ptr<const ReadingTimeline> again = reopened->Timeline();
    EXPECT_EQ(again->ReadingCount(), 1500);
    EXPECT_TRUE(ModelTime::NearlyEqual(OleDateTime(again->TimeOf(1003)), after.start));
    EXPECT_TRUE(ModelTime::NearlyEqual(reopened->GetLastSampleTime(), gas->GetLastSampleTime()));
}

TEST(JoinSessions, OverlappingPartsAreRefusedByName)
{
    // 60 readings at 60 s from 08:00; a part starting at 08:30 overlaps it; one starting at 09:00:20
    // (20 s after the next reading was due) follows on.
    PartPlan first;
    first.readings = Ramp(60);
    PartPlan second = first;
    second.readings = {1, 2};
    second.start = At(8, 30);
    const Result refused = Join({MakeJoinLog({second, first})});
    EXPECT_FALSE(refused.joined);
    ASSERT_EQ(refused.messages.size(), 1);
    const QStringList lines = refused.messages.front().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QString::fromLatin1(kPartsOverlap));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Log: Session 2 ("))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Log: Session 1 ("))) << lines[2].toStdString();

    second.start = At(9, 0, 20);
    const Result joined = Join({MakeJoinLog({first, second})});
    ASSERT_TRUE(joined.joined);
    EXPECT_EQ(JoinedValues(joined).size(), 62u); // no gap: within half an interval
}

// Parts whose gas 0 is another gas (a K7's H2S and an NX's NO2) are refused by name: the joined
// trace would show the later gas's readings under the earliest part's gas name, units and levels.
TEST(JoinSessions, PartsOfDifferentGasesAreRefusedByName)
{
    PartPlan h2s;
    h2s.readings = Ramp(10);
    h2s.sensorCode = 4;
    PartPlan no2 = h2s;
    no2.sensorCode = 5;
    no2.serial = 777;
    no2.start = At(10, 0);
    const Result refused = Join({MakeJoinLog({h2s, no2})});
    EXPECT_FALSE(refused.joined);
    ASSERT_EQ(refused.messages.size(), 1);
    const QStringList lines = refused.messages.front().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QString::fromLatin1(kDifferentGases));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Log: Session 1 ("))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Log: Session 2 ("))) << lines[2].toStdString();

    // The same gas from another unit still joins.
    no2.sensorCode = 4;
    EXPECT_TRUE(Join({MakeJoinLog({h2s, no2})}).joined);
}

TEST(JoinSessions, AJoinPastTheLimitIsRefusedBeforeItIsBuilt)
{
    // Two parts of 30,000 readings, one logged at 3600 s and one at 1 s: the first would be
    // interpolated to over 100 million readings.
    PartPlan hourly;
    hourly.interval = 3600;
    hourly.readings = std::vector<int>(30000, 1);
    hourly.start = OleDateTime(2020, 1, 1, 0, 0, 0);
    PartPlan fast = hourly;
    fast.interval = 1;
    fast.start = OleDateTime(2024, 1, 1, 0, 0, 0);
    const Result r = Join({MakeJoinLog({hourly, fast})});
    EXPECT_FALSE(r.joined);
    ASSERT_EQ(r.messages.size(), 1);
    const QStringList lines = r.messages.front().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("50"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Log: Session 1 (")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Log: Session 2 (")));

    // Fourteen hourly parts of 1000 readings (about 3.6 million readings each at 1 s) and a 1 s part:
    // the first twelve are named in time order, the rest counted. The count takes the gap words: before
    // each part after the first a marker and its two jump words, and 9 zero readings (each gap is a whole
    // number of hours less the 1 s step, 9 s short of a whole 10 s jump).
    std::vector<PartPlan> many;
    for (int k = 0; k < 14; ++k) {
        PartPlan p = hourly;
        p.readings = std::vector<int>(1000, 1);
        p.start = OleDateTime(2010, 1, 1, 0, 0, 0) + OleDateTimeSpan::fromSeconds(k * 1001.0 * 3600.0);
        many.push_back(p);
    }
    many.push_back(fast);
    std::reverse(many.begin(), many.end());
    const Result crowd = Join({MakeJoinLog(many)});
    EXPECT_FALSE(crowd.joined);
    ASSERT_EQ(crowd.messages.size(), 1);
    const QStringList named = crowd.messages.front().split(QLatin1Char('\n'));
    ASSERT_EQ(named.size(), 14);
    const long long words = 14LL * (999 * 3600 + 1) + 14 * (3 + 9) + 30000;
    EXPECT_TRUE(named[0].contains(QLocale().toString(words))) << named[0].toStdString();
    EXPECT_TRUE(named[1].startsWith(QStringLiteral("Log: Session 15 ("))) << named[1].toStdString();
    EXPECT_TRUE(named[12].startsWith(QStringLiteral("Log: Session 4 ("))) << named[12].toStdString();
    EXPECT_EQ(named[13], QStringLiteral("and 3 more"));
}

TEST(JoinSessions, ThreeIntervalsComeToOne)
{
    // The interval every part is brought to: the last part's when all are whole multiples or divisors
    // of it, else their greatest common divisor; neighbours that are not whole multiples refuse.
    struct Case
    {
        std::vector<int> intervals;
        int common;
    } cases[] = {
        {{60, 30, 10}, 10}, {{10, 30, 60}, 60}, {{20, 60, 30}, 10}, {{60, 30}, 30}, {{30, 60}, 60},
        {{60, 25}, 0},      {{60, 60, 60}, 60}, {{0, 60}, 0},       {{45}, 45},     {{0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonInterval(c.intervals), c.common) << c.intervals.size() << " " << c.intervals.front();

    // 60 s, 30 s and 10 s parts, each following on: every part at 10 s, its readings at their times.
    PartPlan a;
    a.interval = 60;
    a.readings = {0, 60};
    PartPlan b = a;
    b.interval = 30;
    b.readings = {100, 130};
    b.start = At(8, 1, 10);
    PartPlan c = a;
    c.interval = 10;
    c.readings = {7, 8};
    c.start = At(8, 1, 50);
    const Result r = Join({MakeJoinLog({c, b, a})});
    ASSERT_TRUE(r.joined);
    EXPECT_EQ(JoinedValues(r), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 100, 110, 120, 130, 7, 8}));
    EXPECT_EQ(r.joined->GetJoinedPartIntervals(), (std::vector<std::uint16_t>{10, 10, 10}));
    EXPECT_EQ(r.joined->GetGas(0)->GetLogInterval(), 10);
    EXPECT_TRUE(
        ModelTime::NearlyEqual(OleDateTime(r.joined->GetGas(0)->Timeline()->TimeOf(11)), At(8, 1, 50)));
}

TEST(JoinSessions, MixedDecimalPlacesTakeTheLargest)
{
    PartPlan none;
    none.readings = {12, -3, 4000};
    none.places = 0;
    PartPlan one = none;
    one.readings = {125};
    one.places = 1;
    one.start = At(8, 3);
    PartPlan two = none;
    two.readings = {1234};
    two.places = 2;
    two.start = At(8, 4);
    {
        const Result r = Join({MakeJoinLog({none, one})});
        ASSERT_TRUE(r.joined);
        EXPECT_EQ(JoinedValues(r), (std::vector<int>{120, -30, 32767, 125}));
        EXPECT_EQ(r.joined->GetGas(0)->GetDecimalPlaces(), 1);
        EXPECT_EQ(r.joined->GetJoinedPartDivisors(), (std::vector<std::uint16_t>{1, 10}));
    }
    {
        const Result r = Join({MakeJoinLog({none, one, two})});
        ASSERT_TRUE(r.joined);
        EXPECT_EQ(JoinedValues(r), (std::vector<int>{1200, -300, 32767, 1250, 1234}));
        EXPECT_EQ(r.joined->GetGas(0)->GetDecimalPlaces(), 2);
        EXPECT_EQ(r.joined->GetJoinedPartDivisors(), (std::vector<std::uint16_t>{1, 10})); // no entry for 2
    }
    // The scaling never makes a gap marker: large negatives stop at -32767.
    EXPECT_EQ(Values(Scale(Words({-4000, -32767}), 1)), (std::vector<int>{-32767, -32767}));
}

TEST(JoinSessions, GapMarkersPassOnlyAtRatioOne)
{
    const std::vector<int> marked = {5, -32768, 0, 3, 6, 7};
    PartPlan gapped;
    gapped.readings = marked;
    PartPlan next;
    next.readings = {8};
    next.start = At(9, 0);
    next.places = 1; // the first part is scaled by 10, its marker and jump words are not

    const Result same = Join({MakeJoinLog({gapped, next})});
    ASSERT_TRUE(same.joined);
    std::vector<int> v = JoinedValues(same);
    v.resize(6);
    EXPECT_EQ(v, (std::vector<int>{50, -32768, 0, 3, 60, 70}));

    for (int nextInterval : {30, 120}) {
        next.interval = nextInterval;
        const Result refused = Join({MakeJoinLog({gapped, next})});
        EXPECT_FALSE(refused.joined);
        EXPECT_EQ(refused.messages, QStringList{QString::fromLatin1(kGapNotResampled)});
    }
    // The last part is never resampled: its marker passes.
    next.interval = 60;
    gapped.start = At(9, 30);
    const Result last = Join({MakeJoinLog({next, gapped})});
    ASSERT_TRUE(last.joined);
    EXPECT_TRUE(HasGapMarker(*last.joined->GetGas(0)->GetReadings()));

    // Gap words before a part's first reading or after its last are left out (a marker first, with a
    // jump of 60 s: readings at 08:01 and 08:02; a marker cut short at the end): the join's own gap
    // takes their place and every reading keeps its time.
    PartPlan edged;
    edged.readings = {-32768, 0, 6, 5, 6, -32768, 0};
    PartPlan after;
    after.readings = {9};
    after.start = At(9, 0);
    const Result r = Join({MakeJoinLog({edged, after})});
    ASSERT_TRUE(r.joined);
    EXPECT_EQ(JoinedValues(r), (std::vector<int>{5, 6, -32768, 0, 342, 9})); // 08:03 to 09:00
    const GasPtr gas = r.joined->GetGas(0);
    EXPECT_TRUE(ModelTime::NearlyEqual(gas->GetStartTime(), At(8, 1)));
    EXPECT_TRUE(ModelTime::NearlyEqual(OleDateTime(gas->Timeline()->TimeOf(5)), At(9, 0)));
    EXPECT_EQ(gas->GetJoinedSampleCount(), 3);
}

TEST(JoinSessions, TwoRunsOfOneUnitGiveFullPerPartLists)
{
    PartPlan a;
    a.readings = Ramp(70000 % 65536 + 3); // any length; counts above 65535 are held below
    a.serial = 77;
    PartPlan b = a;
    b.readings = Ramp(4);
    b.start = a.start + OleDateTimeSpan::fromSeconds(double(a.readings.size()) * 60.0 + 3600.0);
    const Result r = Join({MakeJoinLog({a, b})}); // the same serial and the same parent file
    ASSERT_TRUE(r.joined);
    EXPECT_EQ(r.joined->GetJoinedPartSerials(), (std::vector<std::uint32_t>{77, 77}));
    EXPECT_EQ(r.joined->GetJoinedPartOrigins(), (QStringList{a.parentFile, a.parentFile}));
    EXPECT_EQ(r.joined->GetJoinedPartDeviceCodes(),
              (QStringList{QStringLiteral("140"), QStringLiteral("140")}));
    // The words each part takes in the joined gas: the second's gap marker and jump words with it.
    EXPECT_EQ(r.joined->GetJoinedPartSampleCounts(),
              (std::vector<std::uint16_t>{std::uint16_t(a.readings.size()), 4 + 3}));
    EXPECT_EQ(r.joined->GetJoinedPartIntervals(), (std::vector<std::uint16_t>{60, 60}));

    PartPlan huge;
    huge.readings = std::vector<int>(70000, 1);
    const Result big = Join({MakeJoinLog({huge})});
    ASSERT_TRUE(big.joined);
    EXPECT_EQ(big.joined->GetJoinedPartSampleCounts(), std::vector<std::uint16_t>{65535});
    EXPECT_EQ(big.joined->GetGas(0)->GetJoinedSampleTotal(), 70000);
}

TEST(JoinSessions, ThreeHundredOneReadingParts)
{
    std::vector<PartPlan> plans;
    for (int i = 0; i < 300; ++i) {
        PartPlan p;
        p.readings = {i % 100};
        p.serial = std::uint64_t(1000 + i);
        p.start =
            At(0, 0) + OleDateTimeSpan::fromSeconds(double(299 - i) * 120.0); // selection runs backwards
        p.gases = 1;
        plans.push_back(p);
    }
    const Result r = Join({MakeJoinLog(plans)});
    ASSERT_TRUE(r.joined);
    EXPECT_EQ(r.joined->GetJoinedPartSerials().size(), 300u);
    EXPECT_EQ(r.joined->GetJoinedPartSerials().front(), 1299u);
    EXPECT_EQ(r.joined->GetJoinedPartSerials().back(), 1000u);
    // Each part 120 s after the last: one reading, then a gap of one reading (the next due 60 s after
    // it, a jump of 60 s) before the next.
    const std::vector<int> v = JoinedValues(r);
    ASSERT_EQ(v.size(), 300u + 299u * 3u);
    EXPECT_EQ((std::vector<int>(v.begin(), v.begin() + 5)), (std::vector<int>{99, -32768, 0, 6, 98}));
    EXPECT_EQ(v.back(), 0);
    EXPECT_EQ(r.joined->GetGas(0)->GetJoinedSampleTotal(), 300);
}

// An earlier join's gas codes each gap as the marker and four count words: joined again (alone or with
// a later part), its gaps become the clock jumps the new joined gas reads, so that every reading keeps
// the time it has in its part, no count word becomes a reading and no reading is placed late.
TEST(JoinSessions, AnEarlierJoinsGapsKeepEveryReadingsTime)
{
    constexpr int M = -32768;
    struct Case
    {
        const char* name;
        int interval;
        int places;
        std::vector<int> readings;
        bool withLater;   // a plain part logged a day later joins it
        double tolerance; // seconds: the 10 s jump of a gap that is no whole number of tens
    } cases[] = {
        // 16 + 256 x 1 = 272 readings missing (count words in tenths at one place: 16, 1).
        {"272 missing at 60 s", 60, 1, {50, 51, M, 16, 1, 0, 0, 52, 53}, false, 0.5},
        // No places: each count word is ten times its count (30 is 3).
        {"3 missing at 10 s", 10, 0, {5, M, 30, 0, 0, 0, 7, 8}, false, 0.5},
        // Two places: a word is a tenth of its count (2 is 20, 1 is 10): 20 + 2560 missing, then 1.
        {"two gaps at 30 s", 30, 2, {500, M, 2, 1, 0, 0, 501, M, 1, 0, 0, 0, 502}, false, 0.5},
        // One reading missing at 15 s: a jump of 15 s is coded as 20 s.
        {"one missing at 15 s", 15, 1, {5, M, 1, 0, 0, 0, 7, 8}, false, 5.01},
        // Three such gaps: the rounding of one is not carried into the next.
        {"three odd gaps at 15 s",
         15,
         1,
         {5, M, 1, 0, 0, 0, 7, M, 1, 0, 0, 0, 9, M, 1, 0, 0, 0, 11},
         false,
         5.01},
        {"with a later part", 60, 1, {50, M, 16, 1, 0, 0, 52}, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartPlan earlier;
        earlier.interval = c.interval;
        earlier.places = c.places;
        earlier.readings = c.readings;
        earlier.gases = 1;
        const SessionPtr part = MakePart(earlier);
        part->GetGas(0)->SetJoined(Gas::kJoined); // an earlier join: gaps as step counts
        LogPtr log(new Log(QStringLiteral("L"), QStringLiteral("/data/L.qel"), 1));
        log->AddSession(part);
        SessionPtr later;
        if (c.withLater) {
            PartPlan next;
            next.interval = c.interval;
            next.places = c.places;
            next.readings = {60, 61};
            next.gases = 1;
            next.start = earlier.start + OleDateTimeSpan::fromSeconds(86400.0);
            next.serial = 2000;
            later = MakePart(next, 2);
            log->AddSession(later);
        }
        const Result r = Join({log});
        ASSERT_TRUE(r.joined) << r.messages.join(QLatin1Char('|')).toStdString();
        const GasPtr joined = r.joined->GetGas(0);
        const std::shared_ptr<const ReadingTimeline> line = joined->Timeline();

        // Every reading of the parts, in order, with its time and value.
        std::vector<std::pair<double, float>> logged;
        for (const SessionPtr& s : {part, later}) {
            if (!s)
                continue;
            const GasPtr g = s->GetGas(0);
            const std::shared_ptr<const ReadingTimeline> own = g->Timeline();
            for (const ReadingTimeline::Run& run : own->Runs())
                for (int k = run.first; k < run.first + run.count; ++k)
                    logged.push_back({own->TimeOf(k), g->GetReadingAt(k, g->GetFamily())});
        }
        std::vector<std::pair<double, float>> shown;
        for (const ReadingTimeline::Run& run : line->Runs())
            for (int k = run.first; k < run.first + run.count; ++k)
                shown.push_back({line->TimeOf(k), joined->GetReadingAt(k, joined->GetFamily())});
        ASSERT_EQ(shown.size(), logged.size());
        EXPECT_EQ(joined->GetJoinedSampleCount(), int(logged.size()));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i].first, logged[i].first, c.tolerance / 86400.0)
                << "reading " << i << ": "
                << OleDateTime(shown[i].first).toQDateTime().toString(Qt::ISODate).toStdString()
                << ", logged "
                << OleDateTime(logged[i].first).toQDateTime().toString(Qt::ISODate).toStdString();
            EXPECT_FLOAT_EQ(shown[i].second, logged[i].second) << "reading " << i;
        }
    }
}
