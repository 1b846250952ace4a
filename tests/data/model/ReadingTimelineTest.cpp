// When each reading was logged: the runs between gaps of both codings, the times of readings and gap
// words, the reading nearest a time and the one shown at a time, and the words of a copy.
#include <gtest/gtest.h>

#include <limits>

#include "data/model/Gas.h"
#include "data/model/ModelTime.h"
#include "data/model/ReadingTimeline.h"

namespace {

constexpr std::uint16_t M = 0x8000;
constexpr double kMinute = 60.0 / 86400.0;
constexpr double kStart = 1000.0; // an OLE date

using Coding = ReadingTimeline::GapCoding;

ReadingTimeline Line(const Readings& words, Coding coding = Coding::ClockJump, double countScale = 10.0)
{
    return ReadingTimeline(words.data(), words.size(), kStart, kMinute, coding, countScale);
}

// Minutes after the start, as the timeline's days.
double Min(double minutes)
{
    return kStart + minutes * kMinute;
}

} // namespace

// Which words are readings and when each was logged, for both codings and the broken ends.
TEST(ReadingTimeline, ReadingsAndTimesOfEachCoding)
{
    struct Case
    {
        const char* name;
        Readings words;
        Coding coding;
        std::vector<double> minutes; // per word: the reading's time, or -1 for a gap word
    } cases[] = {
        {"no gap", {5, 6, 7}, Coding::ClockJump, {0, 1, 2}},
        // The marker takes the next slot (2 min); the clock jumps 0, 3 tens (30 s).
        {"clock jump", {5, 6, M, 0, 3, 7, 8}, Coding::ClockJump, {0, 1, -1, -1, -1, 2.5, 3.5}},
        // hi 1: 65536 tens of seconds.
        {"long jump", {5, M, 1, 0, 7}, Coding::ClockJump, {0, -1, -1, -1, 1 + 655360.0 / 60.0}},
        {"two markers", {5, M, 0, 6, M, 0, 6, 7}, Coding::ClockJump, {0, -1, -1, -1, -1, -1, -1, 3}},
        {"marker first", {M, 0, 6, 7}, Coding::ClockJump, {-1, -1, -1, 1}},
        {"marker without its words", {5, 6, M, 0}, Coding::ClockJump, {0, 1, -1, -1}},
        {"marker as the last word", {5, M}, Coding::ClockJump, {0, -1}},
        // 16 + 256 x 1 = 272 readings missing: the next one 273 steps after the one before.
        {"step count", {5, M, 16, 1, 0, 0, 7}, Coding::StepCount, {0, -1, -1, -1, -1, -1, 273}},
        {"step count cut short", {5, M, 16, 1}, Coding::StepCount, {0, -1, -1, -1}},
        // A count of 0: the next reading follows on.
        {"step count of nothing", {5, M, 0, 0, 0, 0, 7}, Coding::StepCount, {0, -1, -1, -1, -1, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadingTimeline line = Line(c.words, c.coding);
        int readings = 0;
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            const bool reading = c.minutes[k] >= 0;
            readings += reading ? 1 : 0;
            EXPECT_EQ(line.IsReading(int(k)), reading) << k;
            if (reading) {
                EXPECT_NEAR(line.TimeOf(int(k)), Min(c.minutes[k]), 1e-9) << k;
            }
        }
        EXPECT_EQ(line.ReadingCount(), readings);
        EXPECT_EQ(line.WordCount(), int(c.words.size()));
        EXPECT_EQ(line.ReadingsBetween(0, int(c.words.size())), readings);
    }
    // The count words are read in tenths times the scale: with no decimal places (scale 1) a word
    // of 160 is a count of 16; truncated toward zero.
    const ReadingTimeline tenths = Line({5, M, 165, 10, 0, 0, 7}, Coding::StepCount, 1.0);
    EXPECT_NEAR(tenths.TimeOf(6), Min(1 + 16 + 256), 1e-9);
    // A gap word's time is the slot the marker took.
    const ReadingTimeline jump = Line({5, 6, M, 0, 3, 7});
    EXPECT_NEAR(jump.TimeOf(3), Min(2), 1e-9);
    EXPECT_EQ(jump.ReadingAtOrAfter(2), 5);
    EXPECT_EQ(jump.ReadingAtOrBefore(4), 1);
    EXPECT_EQ(Line({M, 0}).ReadingAtOrAfter(0), -1);
}

// A step-count gap whose length is no count of 0 to 2^32 - 1 ends the readings at its marker (and says
// where), whatever the count scale: no wrap, no clamp to the largest length, no conversion out of range.
TEST(ReadingTimeline, AStepCountThatIsNoCountEndsTheReadings)
{
    const std::uint16_t minus1 = 0xFFF6; // -1.0 in tenths
    struct Case
    {
        const char* name;
        Readings words;
        double countScale;
        int cutAt;          // -1: the gap is a length
        int readings;       // before it
        double lastMinutes; // the time of the last reading
    } cases[] = {
        {"the largest count", {5, M, 255, 255, 255, 255, 7}, 10.0, -1, 2, 4294967296.0},
        {"a top byte of 256", {5, M, 0, 0, 0, 256, 7}, 10.0, 1, 1, 0},
        {"a low word past 2^32 - 1 at 10 places", {5, M, 5, 0, 0, 0, 7}, 1e10, 1, 1, 0},
        {"16 places", {5, M, 1, 0, 0, 0, 7}, 1e16, 1, 1, 0},
        {"47 places", {5, 6, M, 1, 0, 0, 0, 7}, 1e47, 2, 2, 1},
        {"a negative count word", {5, M, minus1, 0, 0, 0, 7}, 10.0, 1, 1, 0},
        {"a negative word against a positive", {5, M, minus1, 1, 0, 0, 7}, 10.0, 1, 1, 0},
        {"a scale that is no number",
         {5, M, 1, 0, 0, 0, 7},
         std::numeric_limits<double>::infinity(),
         1,
         1,
         0},
        {"a second gap past it", {5, M, 1, 0, 0, 0, 7, M, 0, 0, 0, 300, 8}, 10.0, 7, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadingTimeline line = Line(c.words, Coding::StepCount, c.countScale);
        EXPECT_EQ(line.CutAt(), c.cutAt);
        const int last = int(c.words.size()) - 1;
        EXPECT_EQ(line.IsReading(last), c.cutAt < 0);
        EXPECT_NEAR(line.LastTime(), Min(c.lastMinutes), 1e-6);
        if (c.cutAt >= 0) {
            for (int k = c.cutAt; k <= last; ++k)
                EXPECT_FALSE(line.IsReading(k)) << k;
        }
        EXPECT_EQ(line.ReadingCount(), c.readings);
    }
    // A clock-jump gas has no such gap.
    EXPECT_EQ(Line({5, M, 0xFFFF, 0xFFFF, 7}).CutAt(), -1);
}

// The reading nearest a time (of two equally near the later), and the one shown at a time: within
// half a step of it, else none (a gap).
TEST(ReadingTimeline, NearestAndShownReadings)
{
    // Readings at 0, 1 min; the marker's slot at 2; the clock jumps 10 minutes: 7 at 12, 8 at 13.
    const ReadingTimeline line = Line({5, 6, M, 0, 60, 7, 8});
    struct Case
    {
        double minutes;
        int nearest;
        int shown;
    } cases[] = {
        {-5, 0, -1},  {0, 0, 0},  {0.49, 0, 0},  {0.5, 1, 1},   {1.4, 1, 1},
        {1.5, 1, -1}, {6, 1, -1}, {6.5, 5, -1},  {11.5, 5, 5},  {12, 5, 5},
        {12.5, 6, 6}, {13, 6, 6}, {13.49, 6, 6}, {13.5, 6, -1}, {400, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        double snapped = 0.0;
        EXPECT_EQ(line.Nearest(Min(c.minutes), &snapped), c.nearest);
        EXPECT_NEAR(snapped, line.TimeOf(c.nearest), 1e-12);
        EXPECT_EQ(line.ShownAt(Min(c.minutes)), c.shown);
    }
    EXPECT_EQ(Line({}).Nearest(Min(1)), -1);
    EXPECT_EQ(Line({M, 0, 1}).Nearest(Min(1)), -1);
}

// A copy's words: the readings of the range with each gap between two of them as a clock jump.
TEST(ReadingTimeline, CopiesCodeGapsAsClockJumps)
{
    // 272 steps missing at 60 s are 16320 s: 1632 tens.
    const Readings joined = {5, 6, M, 16, 1, 0, 0, 7, 8};
    const ReadingTimeline line = Line(joined, Coding::StepCount);
    EXPECT_EQ(line.ClockJumpWords(joined, 0, 8), (Readings{5, 6, M, 0, 1632, 7, 8}));
    EXPECT_EQ(line.ClockJumpWords(joined, 1, 7), (Readings{6, M, 0, 1632, 7}));
    EXPECT_EQ(line.ClockJumpWords(joined, 7, 8), (Readings{7, 8}));
    // The copy reads as the original did.
    const Readings copy = line.ClockJumpWords(joined, 0, 8);
    const ReadingTimeline again = Line(copy);
    EXPECT_NEAR(again.TimeOf(5), line.TimeOf(7), 1e-9);
    // A clock-jump gas copies its own words.
    const Readings logged = {5, 6, M, 0, 3, 7};
    EXPECT_EQ(Line(logged).ClockJumpWords(logged, 0, 5), logged);
}

// The gas's own rule: TimeToIndex and the last sample time honour gaps, and a joined gas is read by
// the coding its joined flag names.
TEST(ReadingTimeline, GasTimesHonourGaps)
{
    GasPtr g(new Gas(3, 0, 60, 100, 0, 0, 0));
    const OleDateTime start(2020, 6, 1, 12, 0, 0);
    g->SetData(start, start + OleDateTimeSpan::fromSeconds(3600),
               ReadingsPtr(new Readings{5, 6, M, 0, 60, 7, 8}), 1, 2);
    EXPECT_TRUE(ModelTime::NearlyEqual(g->GetLastSampleTime(), OleDateTime(2020, 6, 1, 12, 13, 0)));
    OleDateTime t(2020, 6, 1, 12, 11, 40);
    EXPECT_EQ(g->TimeToIndex(t), 5);
    EXPECT_TRUE(ModelTime::NearlyEqual(t, OleDateTime(2020, 6, 1, 12, 12, 0)));
    t = OleDateTime(2020, 6, 1, 12, 5, 0); // in the gap, nearer the reading before it
    EXPECT_EQ(g->TimeToIndex(t), 1);
    EXPECT_FLOAT_EQ(g->GetValueAtTime(OleDateTime(2020, 6, 1, 12, 5, 0)), Gas::kMarkerValue);
    EXPECT_FLOAT_EQ(g->GetValueAtTime(OleDateTime(2020, 6, 1, 12, 12, 10)), 0.7f);

    // Joined by an earlier join: four count words (0, 60, 0, 0 is 60 missing, read in tenths at one
    // decimal place). Joined by this program's join: clock jumps, as logged.
    g->SetJoined(Gas::kJoined);
    g->SetReadings({5, 6, M, 60, 0, 0, 0, 7});
    EXPECT_EQ(g->Timeline()->ReadingCount(), 3);
    EXPECT_TRUE(
        ModelTime::NearlyEqual(OleDateTime(g->Timeline()->TimeOf(7)), OleDateTime(2020, 6, 1, 13, 2, 0)));
    g->SetJoined(Gas::kJoined | Gas::kJoinedClockGaps); // the marker, 60 and 0 are its gap; 0, 0, 7 read
    EXPECT_EQ(g->Timeline()->ReadingCount(), 5);
    EXPECT_FALSE(g->Timeline()->IsReading(4));
    EXPECT_TRUE(g->Timeline()->IsReading(5));
    // Another step (a joined session's part interval) makes another timeline.
    EXPECT_NEAR(g->Timeline(30)->TimeOf(1) - g->Timeline(30)->TimeOf(0), 30.0 / 86400.0, 1e-9);
}
