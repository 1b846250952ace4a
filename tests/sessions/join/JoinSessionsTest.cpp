// Join Sessions as a pure function: the selection and its messages, the time order, resampling,
// padding, scaling, gap markers, the per-part lists and the joined session's own fields.
#include <gtest/gtest.h>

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
    EXPECT_EQ(g->GetJoinedFlag(), 1);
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
        second.start = first.start; // equal starts: selection order, and no padding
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

TEST(JoinSessions, GapsBetweenPartsArePaddedWithZeros)
{
    // 100 readings at 60 s from 08:00 end where the next would follow at 09:40; the second part
    // starts at 10:00: 20 zero readings in front of it.
    PartPlan first;
    first.readings = std::vector<int>(100, 7);
    PartPlan second;
    second.readings = std::vector<int>(30, 9);
    second.start = At(10, 0);
    const Result r = Join({MakeJoinLog({first, second})});
    ASSERT_TRUE(r.joined);
    const std::vector<int> v = JoinedValues(r);
    ASSERT_EQ(v.size(), 150u);
    EXPECT_EQ(std::count(v.begin() + 100, v.begin() + 120, 0), 20);
    EXPECT_EQ(v[99], 7);
    EXPECT_EQ(v[120], 9);
    EXPECT_EQ(r.joined->GetGas(0)->GetJoinedSampleTotal(), 150);
    EXPECT_EQ(r.joined->GetGas(0)->GetJoinedSampleCount(), 150);
    EXPECT_EQ(r.joined->GetEndTime(), r.joined->GetGas(0)->GetEndTime());
    EXPECT_EQ(r.joined->GetEndTime(), At(10, 30));

    // Seconds are rounded, then whole intervals taken: 89 s and 91 s after the follow-on point at 60 s.
    struct Case
    {
        int gapSeconds;
        std::size_t zeros;
    } cases[] = {{0, 0}, {59, 0}, {60, 1}, {89, 1}, {120, 2}, {179, 2}, {-300, 0}};
    for (const Case& c : cases) {
        PartPlan a;
        a.readings = std::vector<int>(10, 7);
        PartPlan b;
        b.readings = {9};
        b.start = At(8, 10) + OleDateTimeSpan::fromSeconds(c.gapSeconds);
        const std::vector<int> joined = JoinedValues(Join({MakeJoinLog({a, b})}));
        EXPECT_EQ(joined.size(), 11 + c.zeros) << c.gapSeconds;
    }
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
    PartPlan sameAsEarly = early;
    sameAsEarly.readings = {2};
    sameAsEarly.serial = 2;
    sameAsEarly.start = early.start;
    // Selection: late, early, sameAsEarly (over two logs); time order: early, sameAsEarly, late.
    const Result r = Join({MakeJoinLog({late, early}), MakeJoinLog({sameAsEarly}, 1, QStringLiteral("M"))});
    ASSERT_TRUE(r.joined);
    EXPECT_EQ(r.joined->GetJoinedPartSerials(), (std::vector<std::uint32_t>{1, 2, 3}));
    const std::vector<int> v = JoinedValues(r);
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.front(), 1);
    EXPECT_EQ(v[1], 2); // equal start: after the early one, as in the selector; overlapping, appended whole
    EXPECT_EQ(v.back(), 3);
    EXPECT_EQ(r.joined->GetGas(0)->GetStartTime(), At(8, 0));
    EXPECT_EQ(r.joined->GetEndTime(), At(9, 1));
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
}

TEST(JoinSessions, TwoRunsOfOneUnitGiveFullPerPartLists)
{
    PartPlan a;
    a.readings = Ramp(70000 % 65536 + 3); // any length; counts above 65535 are held below
    a.serial = 77;
    PartPlan b = a;
    b.readings = Ramp(4);
    b.start = At(23, 0);
    const Result r = Join({MakeJoinLog({a, b})}); // the same serial and the same parent file
    ASSERT_TRUE(r.joined);
    EXPECT_EQ(r.joined->GetJoinedPartSerials(), (std::vector<std::uint32_t>{77, 77}));
    EXPECT_EQ(r.joined->GetJoinedPartOrigins(), (QStringList{a.parentFile, a.parentFile}));
    EXPECT_EQ(r.joined->GetJoinedPartDeviceCodes(),
              (QStringList{QStringLiteral("140"), QStringLiteral("140")}));
    EXPECT_EQ(r.joined->GetJoinedPartSampleCounts(),
              (std::vector<std::uint16_t>{std::uint16_t(a.readings.size()), 4}));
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
    // Each part 120 s after the last: one reading, then one zero of padding before the next.
    const std::vector<int> v = JoinedValues(r);
    ASSERT_EQ(v.size(), 599u);
    EXPECT_EQ(v[0], 99);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 98);
    EXPECT_EQ(v.back(), 0);
}
