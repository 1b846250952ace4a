#include <gtest/gtest.h>

#include "platform/OleDateTime.h"

namespace {

struct FieldCase
{
    const char* what;
    int y, mo, d, h, mi, s;
    bool valid;
    double value; // expected stored value when valid
};

const FieldCase kFieldCases[] = {
    {"the zero date", 1899, 12, 30, 0, 0, 0, true, 0.0},
    {"1 January 1900", 1900, 1, 1, 0, 0, 0, true, 2.0},
    {"noon", 1900, 1, 1, 12, 0, 0, true, 2.5},
    {"29 Feb 2000 (divisible by 400)", 2000, 2, 29, 0, 0, 0, true, 36585.0},
    {"29 Feb 2024", 2024, 2, 29, 0, 0, 0, true, 45351.0},
    {"before 1899, time counts forward", 1899, 12, 29, 6, 0, 0, true, -1.25},
    {"before 1899, evening", 1899, 12, 29, 18, 0, 0, true, -1.75},
    {"1 January 1800", 1800, 1, 1, 0, 0, 0, true, -36522.0},
    {"first date of the range", 100, 1, 1, 0, 0, 0, true, -657434.0},
    {"last second of the range", 9999, 12, 31, 23, 59, 59, true, 2958465.0 + 86399.0 / 86400.0},
    {"31 April", 2023, 4, 31, 0, 0, 0, false, 0},
    {"29 Feb 1900 (century, not leap)", 1900, 2, 29, 0, 0, 0, false, 0},
    {"29 Feb 2023", 2023, 2, 29, 0, 0, 0, false, 0},
    {"month 13", 2023, 13, 1, 0, 0, 0, false, 0},
    {"month 0", 2023, 0, 1, 0, 0, 0, false, 0},
    {"day 0", 2023, 1, 0, 0, 0, 0, false, 0},
    {"hour 24", 2023, 1, 1, 24, 0, 0, false, 0},
    {"minute 60", 2023, 1, 1, 0, 60, 0, false, 0},
    {"second 60", 2023, 1, 1, 0, 0, 60, false, 0},
    {"negative hour", 2023, 1, 1, -1, 0, 0, false, 0},
    {"year 99", 99, 12, 31, 0, 0, 0, false, 0},
    {"year 10000", 10000, 1, 1, 0, 0, 0, false, 0},
    {"erased field (0xFFFF year, 255 month and day)", 0xFFFF, 255, 255, 0, 0, 0, false, 0},
};

} // namespace

TEST(OleDateTime, ConstructionFromFieldsTable)
{
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.what);
        const OleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(dt.isValid(), c.valid);
        if (!c.valid) {
            EXPECT_EQ(dt.value(), 0.0);
            EXPECT_EQ(dt.year(), -1);
            EXPECT_TRUE(dt.format("%Y").isEmpty());
            continue;
        }
        EXPECT_NEAR(dt.value(), c.value, 1e-9);
        int y, mo, d, h, mi, s;
        ASSERT_TRUE(dt.fields(y, mo, d, h, mi, s));
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(mo, c.mo);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(mi, c.mi);
        EXPECT_EQ(s, c.s);
    }
}

TEST(OleDateTime, SetterFailureLeavesZeroAndInvalid)
{
    OleDateTime dt(2023, 6, 15, 10, 23, 30);
    ASSERT_TRUE(dt.isValid());
    EXPECT_FALSE(dt.setDate(2023, 4, 31));
    EXPECT_EQ(dt.value(), 0.0);
    EXPECT_EQ(dt.status(), OleDateTime::Invalid);
    EXPECT_TRUE(dt.setDate(2023, 4, 30));
    EXPECT_TRUE(dt.isValid());
}

TEST(OleDateTime, FieldsReadBackRoundedToTheNearestSecond)
{
    struct Case
    {
        const char* what;
        double value;
        int y, mo, d, h, mi, s;
    } const cases[] = {
        {"just short of midnight rounds to the next day", 0.99999999, 1899, 12, 31, 0, 0, 0},
        {"0.4 s past noon rounds down", 2.5 + 0.4 / 86400, 1900, 1, 1, 12, 0, 0},
        {"0.6 s past noon rounds up", 2.5 + 0.6 / 86400, 1900, 1, 1, 12, 0, 1},
        {"negative value: integer part back, fraction forward", -1.25, 1899, 12, 29, 6, 0, 0},
        {"negative value just short of the next midnight", -1.99999999, 1899, 12, 30, 0, 0, 0},
        {"between -1 and 0 reads as day 0", -0.5, 1899, 12, 30, 12, 0, 0},
        {"a day of 2023", 45092.43298611111, 2023, 6, 15, 10, 23, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OleDateTime dt(c.value);
        EXPECT_EQ(dt.year(), c.y);
        EXPECT_EQ(dt.month(), c.mo);
        EXPECT_EQ(dt.day(), c.d);
        EXPECT_EQ(dt.hour(), c.h);
        EXPECT_EQ(dt.minute(), c.mi);
        EXPECT_EQ(dt.second(), c.s);
    }
}

TEST(OleDateTime, ValuesOutsideTheCalendarRangeGiveNoFields)
{
    int y, mo, d, h, mi, s;
    EXPECT_FALSE(OleDateTime(2958466.0).fields(y, mo, d, h, mi, s)) << "1 January 10000";
    EXPECT_FALSE(OleDateTime(-657435.0).fields(y, mo, d, h, mi, s)) << "31 December 99";
    EXPECT_FALSE(OleDateTime(1e300).fields(y, mo, d, h, mi, s));
    EXPECT_FALSE(OleDateTime(std::nan("")).fields(y, mo, d, h, mi, s));
    EXPECT_EQ(OleDateTime(2958466.0).year(), -1);
    EXPECT_FALSE(OleDateTime(2.0, OleDateTime::Invalid).fields(y, mo, d, h, mi, s));
}

TEST(OleDateTime, DayOfWeekAndDayOfYear)
{
    EXPECT_EQ(OleDateTime(1899, 12, 30, 0, 0, 0).dayOfWeek(), 7) << "a Saturday";
    EXPECT_EQ(OleDateTime(1899, 12, 24, 0, 0, 0).dayOfWeek(), 1) << "a Sunday before 1899";
    EXPECT_EQ(OleDateTime(2023, 6, 15, 0, 0, 0).dayOfWeek(), 5) << "a Thursday";
    EXPECT_EQ(OleDateTime(2000, 12, 31, 0, 0, 0).dayOfYear(), 366);
    EXPECT_EQ(OleDateTime(2023, 1, 1, 0, 0, 0).dayOfYear(), 1);
    EXPECT_EQ(OleDateTime::invalid().dayOfWeek(), -1);
}

TEST(OleDateTime, ComparisonsOrderByInstantAndAreFalseWithAnInvalidDate)
{
    const OleDateTime morning(-1.0); // 29 Dec 1899 00:00
    const OleDateTime later(-1.25);  // 29 Dec 1899 06:00
    EXPECT_TRUE(later > morning);
    EXPECT_FALSE(later < morning);
    EXPECT_TRUE(OleDateTime(-2.0) < later);
    EXPECT_TRUE(later < OleDateTime(0.0));
    EXPECT_TRUE(OleDateTime(-1.25) == later);
    EXPECT_TRUE(morning <= morning && morning >= morning);

    const OleDateTime bad = OleDateTime::invalid();
    const OleDateTime good(100.0);
    EXPECT_FALSE(bad == good);
    EXPECT_FALSE(bad < good);
    EXPECT_FALSE(bad > good);
    EXPECT_FALSE(bad <= good);
    EXPECT_FALSE(good >= bad);
    EXPECT_FALSE(bad == bad);
    EXPECT_TRUE(bad != good);
}

TEST(OleDateTime, ArithmeticAcrossTheZeroDate)
{
    struct Case
    {
        const char* what;
        double start;
        double spanDays;
        double expected;
    } const cases[] = {
        {"forward within the day before the zero date", -1.0, 0.25, -1.25},
        {"back over midnight of the zero date", 0.25, -0.5, -1.75},
        {"forward over the zero date", -1.75, 0.5, 0.25},
        {"back a whole day from day -1", -1.25, -1.0, -2.25},
        {"over the zero date from 28 December", -2.75, 1.5, 0.25},
        {"positive dates add plainly", 2.5, 1.25, 3.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OleDateTime r = OleDateTime(c.start) + OleDateTimeSpan(c.spanDays);
        ASSERT_TRUE(r.isValid());
        EXPECT_NEAR(r.value(), c.expected, 1e-9);
        // Subtracting the span goes back to the start, and the difference is the span.
        EXPECT_NEAR((r - OleDateTimeSpan(c.spanDays)).value(), c.start, 1e-9);
        EXPECT_NEAR((r - OleDateTime(c.start)).days(), c.spanDays, 1e-9);
    }
    const OleDateTimeSpan d = OleDateTime(1900, 1, 1, 0, 0, 0) - OleDateTime(1899, 12, 29, 6, 0, 0);
    EXPECT_NEAR(d.days(), 2.75, 1e-9);

    EXPECT_FALSE((OleDateTime::invalid() + OleDateTimeSpan(1.0)).isValid());
    EXPECT_FALSE((OleDateTime(9999, 12, 31, 0, 0, 0) + OleDateTimeSpan(1.0)).isValid()) << "past 9999";
    EXPECT_EQ((OleDateTime::invalid() - OleDateTime(5.0)).days(), 0.0);

    OleDateTime t(2023, 12, 31, 23, 59, 30);
    t += OleDateTimeSpan::fromSeconds(45);
    EXPECT_EQ(t.format("%Y-%m-%d %H:%M:%S"), "2024-01-01 00:00:15");
}

TEST(OleDateTimeSpan, PartsAndTotals)
{
    struct Case
    {
        const char* what;
        OleDateTimeSpan span;
        long days;
        int h, m, s;
        double totalSeconds;
    } const cases[] = {
        {"from seconds", OleDateTimeSpan::fromSeconds(90061), 1, 1, 1, 1, 90061},
        {"from parts", OleDateTimeSpan(2, 3, 4, 5), 2, 3, 4, 5, 2 * 86400 + 3 * 3600 + 4 * 60 + 5},
        {"rounds to the next day", OleDateTimeSpan(0.99999999), 1, 0, 0, 0, 86400},
        {"negative span, negative parts", OleDateTimeSpan::fromSeconds(-3661), 0, -1, -1, -1, -3661},
        {"zero", OleDateTimeSpan(), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.span.getDays(), c.days);
        EXPECT_EQ(c.span.getHours(), c.h);
        EXPECT_EQ(c.span.getMinutes(), c.m);
        EXPECT_EQ(c.span.getSeconds(), c.s);
        EXPECT_EQ(c.span.totalSeconds(), c.totalSeconds);
    }
    EXPECT_DOUBLE_EQ(OleDateTimeSpan(1.5).totalHours(), 36.0);
    EXPECT_DOUBLE_EQ(OleDateTimeSpan(0.5).totalMinutes(), 720.0);
    EXPECT_TRUE(OleDateTimeSpan(1.0) > OleDateTimeSpan::fromSeconds(3600));
    EXPECT_EQ((OleDateTimeSpan(1.0) - OleDateTimeSpan(0.25)).days(), 0.75);
    EXPECT_EQ((-OleDateTimeSpan(0.25)).days(), -0.25);
}

TEST(OleDateTime, Format)
{
    const OleDateTime dt(2023, 6, 15, 14, 5, 9);
    struct Case
    {
        const char* pattern;
        const char* expected;
    } const cases[] = {
        {"%d/%m/%Y %H:%M:%S", "15/06/2023 14:05:09"},
        {"%y %j", "23 166"},
        {"%a %A %b %B", "Thu Thursday Jun June"},
        {"%I:%M %p", "02:05 PM"},
        {"%#d/%#m %#H", "15/6 14"},
        {"100%% %q", "100% %q"},
        {"trailing %", "trailing %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dt.format(c.pattern), QString::fromUtf8(c.expected)) << c.pattern;
    EXPECT_EQ(OleDateTime(1899, 12, 29, 6, 0, 0).format("%d %b %Y %H:%M %p"), "29 Dec 1899 06:00 AM");
    EXPECT_TRUE(OleDateTime::invalid().format("%Y").isEmpty());
}

TEST(OleDateTime, QDateTimeIsLocalWallClock)
{
    const QDateTime local(QDate(2023, 1, 15), QTime(8, 30, 15), Qt::LocalTime);
    const OleDateTime dt = OleDateTime::fromQDateTime(local);
    ASSERT_TRUE(dt.isValid());
    EXPECT_EQ(dt.format("%Y-%m-%d %H:%M:%S"), "2023-01-15 08:30:15");
    EXPECT_EQ(dt.toQDateTime(), local);
    EXPECT_FALSE(OleDateTime::fromQDateTime(QDateTime()).isValid());
    EXPECT_FALSE(OleDateTime::invalid().toQDateTime().isValid());

    const OleDateTime now = OleDateTime::currentTime();
    ASSERT_TRUE(now.isValid());
    EXPECT_EQ(now.toQDateTime().time().msec(), 0) << "whole seconds";
}
