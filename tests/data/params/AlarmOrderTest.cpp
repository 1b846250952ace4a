// The order of a channel's alarm levels: the lowest set high level against the highest set low level.
#include <gtest/gtest.h>

#include "data/params/AlarmOrder.h"

namespace {

AlarmOrder::Level L(const char* field, double value)
{
    return {QString::fromLatin1(field), value, QString::number(value, 'f', 1)};
}

TEST(AlarmOrder, TheLowestSetHighAgainstTheHighestSetLow)
{
    struct Case
    {
        const char* what;
        std::vector<AlarmOrder::Level> highs, lows;
        std::optional<std::size_t> high, low; // the pair named; none: in order
    };
    // A level of 0 or below is off and never named, and equal levels count as in order. In "second
    // high lowest" the high of 0 is off, so the lowest set high is 20 at index 1. The highest low
    // is 30 at index 1, and 20 < 30 names (1, 1). Among equal highs the first is named.
    const Case cases[] = {
        {"toxic, in order", {L("H", 50)}, {L("L", 25)}, {}, {}},
        {"oxygen: low falls, high rises", {L("H", 23.5)}, {L("L", 19.5)}, {}, {}},
        {"equal", {L("H", 25)}, {L("L", 25)}, {}, {}},
        {"inverted", {L("H", 10)}, {L("L", 25)}, 0, 0},
        {"high off", {L("H", 0)}, {L("L", 25)}, {}, {}},
        {"low off", {L("H", 10)}, {L("L", 0)}, {}, {}},
        {"negative is off", {L("H", -1)}, {L("L", 25)}, {}, {}},
        {"no levels", {}, {}, {}, {}},
        {"second high lowest", {L("H1", 40), L("H2", 20), L("H3", 0)}, {L("L1", 10), L("L2", 30)}, 1, 1},
        {"first of equal highs named", {L("H1", 20), L("H2", 20)}, {L("L1", 30), L("L2", 30)}, 0, 0},
        {"every high above every low", {L("H1", 40), L("H2", 31)}, {L("L1", 30), L("L2", 10)}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<AlarmOrder::Inversion> out = AlarmOrder::Refusal(c.highs, c.lows);
        // Fatal on a mismatch, so the expected indices below are dereferenced only when a pair was
        // expected.
        ASSERT_EQ(out.has_value(), c.high.has_value());
        if (!out)
            continue;
        EXPECT_EQ(out->high, *c.high);
        EXPECT_EQ(out->low, *c.low);
    }
    // The message quotes each level by its name and its text, so the low shows as "10.0" though
    // its value is 10.
    const auto out = AlarmOrder::Refusal({{"High Alarm", 9.9, "9.9"}}, {{"Low Alarm", 10, "10.0"}});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->message,
              "The High Alarm (9.9) is below the Low Alarm (10.0). The High Alarm must not be below the Low Alarm.");
}

} // namespace
