// The Type B, C and D main page's rules: interval, backlight and watchdog lists, watchdog-operation
// bits, temperature units, the minutes-and-seconds limit and what each device code hides.
#include <gtest/gtest.h>

#include <algorithm>

#include "params/pages/LoggingEstimates.h"
#include "params/pages/TypeBMainRules.h"

using namespace TypeBMainRules;

TEST(TypeBMainRules, IntervalLists)
{
    struct Case
    {
        int code;
        std::int64_t stored;
        int shown;
        std::int64_t written; // what the shown position stores
    };
    for (const Case c :
         {Case{130, 30, 2, 30}, Case{130, 1800, 8, 1800}, Case{130, 45, 0, 10}, Case{130, 1, 9, 1},
          Case{130, 2, 10, 2}, Case{133, 600, 0, 600}, Case{133, 3600, 5, 3600}, Case{133, 30, 0, 600}}) {
        const ValueTable table = IntervalTable(c.code, NeedsShortIntervals(c.code, c.stored));
        const int shown = ValueTables::IndexOfValue(table, c.stored);
        EXPECT_EQ(shown, c.shown) << c.code << " " << c.stored;
        EXPECT_EQ(ValueTables::ValueOfIndex(table, shown, c.stored), c.written) << c.code << " " << c.stored;
    }
    // No position: 10 seconds, or 10 minutes on the low-range unit.
    EXPECT_EQ(ValueTables::ValueOfIndex(IntervalTable(130, false), -1, 77), 10);
    EXPECT_EQ(ValueTables::ValueOfIndex(IntervalTable(133, false), -1, 77), 600);
    EXPECT_EQ(IntervalTable(130, false).rows.size(), 9u);
    EXPECT_EQ(IntervalTable(130, true).rows.size(), 11u);
    EXPECT_EQ(IntervalTable(133, true).rows.size(), 6u);
    EXPECT_FALSE(NeedsShortIntervals(133, 1));
    EXPECT_FALSE(NeedsShortIntervals(130, 10));

    // Opening the list: the short entries stay only while Ctrl is held.
    EXPECT_EQ(PositionAfterDropDown(130, 9, true), 9);
    EXPECT_EQ(PositionAfterDropDown(130, 10, false), 0);
    EXPECT_EQ(PositionAfterDropDown(130, 8, false), 8);
    EXPECT_EQ(PositionAfterDropDown(133, 5, false), 5);
}

TEST(TypeBMainRules, BacklightAndWatchdog)
{
    struct Case
    {
        std::int64_t stored;
        int backlight;
        std::int64_t backlightWritten;
        int watchdog;
        std::int64_t watchdogWritten;
    };
    for (const Case c : {Case{0, 0, 0, 7, 60}, Case{5, 1, 5, 0, 5}, Case{45, 7, 50, 7, 60},
                         Case{25, 7, 50, 7, 60}, Case{50, 7, 50, 6, 50}, Case{60, 8, 60, 7, 60},
                         Case{120, 10, 120, 9, 120}, Case{255, 7, 50, 7, 60}}) {
        const int b = ValueTables::IndexOfValue(BacklightTable(), c.stored);
        const int w = ValueTables::IndexOfValue(WatchdogTable(), c.stored);
        EXPECT_EQ(b, c.backlight) << c.stored;
        EXPECT_EQ(w, c.watchdog) << c.stored;
        EXPECT_EQ(ValueTables::ValueOfIndex(BacklightTable(), b, c.stored), c.backlightWritten) << c.stored;
        EXPECT_EQ(ValueTables::ValueOfIndex(WatchdogTable(), w, c.stored), c.watchdogWritten) << c.stored;
    }
    // No position chosen keeps the stored byte.
    EXPECT_EQ(ValueTables::ValueOfIndex(BacklightTable(), -1, 45), 45);
    EXPECT_EQ(ValueTables::ValueOfIndex(WatchdogTable(), -1, 25), 25);
}

TEST(TypeBMainRules, WatchdogOperationBits)
{
    // Every low nibble with the byte's other bits set: the position read, and that position written
    // back gives the canonical bits while bits 7-4 and 2 stay.
    struct Case
    {
        std::uint8_t bits; // bits 3, 1, 0
        int position;
    };
    for (const Case c : {Case{0x00, -1}, Case{0x01, 2}, Case{0x02, 3}, Case{0x03, -1}, Case{0x08, 1},
                         Case{0x09, 0}, Case{0x0A, 3}, Case{0x0B, 0}}) {
        const std::uint8_t flags = std::uint8_t(0xF4 | c.bits);
        EXPECT_EQ(WatchdogOperationPosition(flags), c.position) << int(c.bits);
        const std::uint8_t written = WithWatchdogOperation(flags, c.position);
        EXPECT_EQ(written & 0xF4, 0xF4) << int(c.bits);
        if (c.position < 0)
            EXPECT_EQ(written, flags) << int(c.bits);
        else
            EXPECT_EQ(WatchdogOperationPosition(written), c.position) << int(c.bits);
    }
    EXPECT_EQ(WithWatchdogOperation(0x00, 0), 0x09);
    EXPECT_EQ(WithWatchdogOperation(0xFF, 1), 0xF4 | 0x08);
    EXPECT_EQ(WithWatchdogOperation(0xFF, 2), 0xF4 | 0x01);
    EXPECT_EQ(WithWatchdogOperation(0x00, 3), 0x02);
    EXPECT_EQ(WithWatchdogOperation(0x5A, 4), 0x5A);
    EXPECT_STREQ(WatchdogOperationTexts(true)[0], "White LEDs - Short Beep");
    EXPECT_STREQ(WatchdogOperationTexts(false)[1], "Blue LEDs - No Beep");
    EXPECT_STREQ(WatchdogOperationTexts(false)[3], "Red LEDs - Long Beep");
}

TEST(TypeBMainRules, TemperatureUnits)
{
    EXPECT_EQ(TemperatureRadio(5 << 2), 0);
    EXPECT_EQ(TemperatureRadio(std::uint8_t(0xC3 | (6 << 2))), 1);
    EXPECT_EQ(TemperatureRadio(0), -1);
    EXPECT_EQ(TemperatureRadio(7 << 2), -1);
    // Bits 0-1 and 6-7 stay; an unknown code with no radio chosen is written back as read.
    EXPECT_EQ(WithTemperatureRadio(0xC3, 1), 0xC3 | (6 << 2));
    EXPECT_EQ(WithTemperatureRadio(std::uint8_t(0xC3 | (6 << 2)), 0), 0xC3 | (5 << 2));
    EXPECT_EQ(WithTemperatureRadio(std::uint8_t(0x80 | (9 << 2)), -1), 0x80 | (9 << 2));
}

TEST(TypeBMainRules, MinutesAndSecondsInterval)
{
    EXPECT_EQ(JoinInterval(2, 5), std::optional<std::uint16_t>(125));
    EXPECT_EQ(JoinInterval(1092, 15), std::optional<std::uint16_t>(65535));
    EXPECT_EQ(JoinInterval(0, 65535), std::optional<std::uint16_t>(65535));
    EXPECT_EQ(JoinInterval(1092, 16), std::nullopt);
    EXPECT_EQ(JoinInterval(99999, 0), std::nullopt);
    EXPECT_EQ(JoinInterval(0, 0), std::optional<std::uint16_t>(0));
}

TEST(TypeBMainRules, HiddenByDeviceCode)
{
    const auto hides = [](int code, int id) {
        const std::vector<int> ids = HiddenControls(code);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    EXPECT_TRUE(hides(128, 1036));  // no watchdog interval
    EXPECT_FALSE(hides(128, 1044)); // the list gives way to the edits elsewhere
    EXPECT_TRUE(hides(129, 1044));  // no logging
    EXPECT_TRUE(hides(129, 1123));  // no key lock
    EXPECT_TRUE(hides(130, 1302));
    EXPECT_FALSE(hides(130, 1041));
    EXPECT_TRUE(hides(133, 1041)); // no display
    EXPECT_TRUE(HiddenControls(131).empty());
    EXPECT_EQ(HiddenControls(129).size(), 15u);
}

TEST(TypeBMainRules, EstimateWorkedExample)
{
    // Rolling, no temperature, no STEL/TWA, 30 seconds, 64 KB: 10 days 16 hours 0 minutes.
    const auto span = LoggingEstimates::Split(LoggingEstimates::TypeBDays(131, false, 0, false, false, 30));
    EXPECT_EQ(span.days, 10);
    EXPECT_EQ(span.hours, 16);
    EXPECT_EQ(span.minutes, 0);
    // Stop mode with more points in use than the memory holds: negative parts.
    const auto negative =
        LoggingEstimates::Split(LoggingEstimates::TypeBDays(131, true, 30000, false, false, 30));
    EXPECT_LT(negative.days, 0);
}
