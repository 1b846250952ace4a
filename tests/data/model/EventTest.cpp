/*
 * Checks how Event turns its two packed instrument words into a time, type and code, and how it
 * packs them back through SetTime and Pack. It also covers the alarm and system-event rules, which
 * depend on family, code and type, and the description texts chosen by the same three. Events are
 * built either from the two words plus a family, or from code, type, time and family, and the
 * round-trip test shows that both routes decode alike.
 */
#include <gtest/gtest.h>

#include "data/model/Event.h"
#include "tables/NameTables.h"

namespace {

// Packs calendar fields into the two instrument words (year given as bits, as the instrument stores it).
Event::Words Words(int second, int day, int type, int code, int hour, int yearBits, int month, int minute)
{
    // Word a holds the second in the low byte, the day from bit 8, the type from bit 16, the code
    // from bit 20 and the hour from bit 24. Word b holds the year bits, the month from bit 8 and
    // the minute from bit 16. Nothing is masked here, so each argument must already fit its field.
    Event::Words w;
    w.a = std::uint32_t(second) | std::uint32_t(day) << 8 | std::uint32_t(type) << 16 |
          std::uint32_t(code) << 20 | std::uint32_t(hour) << 24;
    w.b = std::uint32_t(yearBits) | std::uint32_t(month) << 8 | std::uint32_t(minute) << 16;
    return w;
}

} // namespace

TEST(Event, YearBaseByFamilyFromTheSameWords)
{
    // The year bits 5 read as 2012 in family 1, 2005 in family 4 and 2004 in families 2, 3 and 7,
    // so only the year base changes with family while the other fields decode the same. Type 10
    // with code 0 counts as an alarm.
    const Event::Words w = Words(30, 15, 10, 0, 14, 5, 3, 32);
    struct Case
    {
        int family;
        int year;
    } cases[] = {{1, 2012}, {4, 2005}, {2, 2004}, {3, 2004}, {7, 2004}};
    for (const auto& c : cases) {
        Event e(w.a, w.b, c.family);
        SCOPED_TRACE(c.family);
        ASSERT_TRUE(e.GetTime().isValid());
        EXPECT_EQ(e.GetTime(), OleDateTime(c.year, 3, 15, 14, 32, 30));
        EXPECT_EQ(e.GetType(), 10);
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.IsAlarm());
    }
}

TEST(Event, MonthZeroGivesAnInvalidTimeButKeepsTypeAndCode)
{
    // Month 0 makes no calendar date, so the time is invalid, but type and code still decode from
    // their own bits.
    const Event::Words w = Words(0, 1, 14, 3, 0, 5, 0, 0);
    Event e(w.a, w.b, 2);
    EXPECT_FALSE(e.GetTime().isValid());
    EXPECT_EQ(e.GetType(), 14);
    EXPECT_EQ(e.GetCode(), 3);
}

TEST(Event, AlarmRules)
{
    struct Case
    {
        int code, type, family;
        bool alarm;
    } cases[] = {
        {0, 15, 2, true},  {1, 15, 2, true}, {3, 15, 2, false}, {2, 15, 1, false}, {5, 15, 3, false},
        {3, 14, 2, true},  {5, 0, 2, true},  {6, 0, 2, false},  {7, 3, 2, false},  {7, 15, 1, false},
        {15, 0, 2, false}, {7, 15, 6, true}, {12, 3, 6, true},
    };
    // Each row is code, type, family and the expected answer. In family 2 with type 15, codes 0
    // and 1 are alarms and code 3 is not. Code 7 with type 15 is an alarm only in family 6.
    for (const auto& c : cases) {
        Event e(c.code, c.type, OleDateTime(2020, 1, 1, 0, 0, 0), c.family);
        EXPECT_EQ(e.IsAlarm(), c.alarm) << "code " << c.code << " type " << c.type << " family " << c.family;
    }
}

TEST(Event, SystemEventRules)
{
    struct Case
    {
        int type, family;
        bool system;
    } cases[] = {{14, 2, true}, {15, 3, true}, {14, 4, true}, {13, 4, false}, {14, 1, false},
                 {15, 1, true}, {15, 7, true}, {0, 6, true},  {14, 7, false}};
    // Type and family decide together: type 14 is a system event in families 2 and 4 but not in 1
    // or 7, and type 15 is one in families 1, 3 and 7.
    for (const auto& c : cases) {
        Event e(0, c.type, OleDateTime(), c.family);
        EXPECT_EQ(e.IsSystemEvent(), c.system) << "type " << c.type << " family " << c.family;
    }
}

TEST(Event, UserEventDescriptionOfTypeBAndC)
{
    // Family 2 type 14 shows a numbered user event while the stored description still comes from
    // the event text table. Family 1 type 2 takes its event name instead, and family 4 type 14
    // switches to the extended text.
    Event e(3, 14, OleDateTime(2010, 5, 6, 7, 8, 9), 2);
    EXPECT_EQ(e.GetDescription(), QStringLiteral("User Event #3"));
    EXPECT_EQ(e.GetStoredDescription(), GetEventText(3, 2, false));

    Event plain(3, 2, OleDateTime(2010, 5, 6, 7, 8, 9), 1);
    EXPECT_EQ(plain.GetDescription(), GetEventName(3, 1));
    Event family4(3, 14, OleDateTime(2010, 5, 6, 7, 8, 9), 4);
    EXPECT_TRUE(family4.UsesExtendedText());
    EXPECT_EQ(family4.GetDescription(), GetEventText(3, 4, true));
}

TEST(Event, SetTimePacksTheWordsAgain)
{
    Event e1(2, 9, OleDateTime(2015, 6, 7, 8, 9, 10), 1);
    e1.SetTime(OleDateTime(2030, 1, 1, 0, 0, 0));
    // Repacking stores the year against the family's base: 2030 becomes 23 in family 1 and 31 in
    // family 2, matching the bases in the decode test. The type and code bits stay as they were.
    EXPECT_EQ(e1.GetWordB() & 0x3F, 23u);
    EXPECT_EQ((e1.GetWordB() >> 8) & 0x0F, 1u);
    EXPECT_EQ((e1.GetWordA() >> 16) & 0x0F, 9u); // type kept
    EXPECT_EQ((e1.GetWordA() >> 20) & 0x0F, 2u); // code kept

    Event e2(2, 9, OleDateTime(2015, 6, 7, 8, 9, 10), 2);
    e2.SetTime(OleDateTime(2030, 1, 1, 0, 0, 0));
    EXPECT_EQ(e2.GetWordB() & 0x3F, 31u);
    EXPECT_EQ(e2.GetTime(), OleDateTime(2030, 1, 1, 0, 0, 0));
}

TEST(Event, PackingRoundTripsThroughTheWords)
{
    const OleDateTime t(2021, 11, 30, 23, 59, 58);
    Event e(5, 3, t, 7);
    // Decoding the words that the code, type and time constructor produced gives back the same
    // time, code and type.
    Event back(e.GetWordA(), e.GetWordB(), 7);
    EXPECT_EQ(back.GetTime(), t);
    EXPECT_EQ(back.GetCode(), 5);
    EXPECT_EQ(back.GetType(), 3);
}

TEST(Event, InvalidTimePacksEveryFieldAs255Masked)
{
    // An invalid time packs 255 into every calendar field, and the field widths cut it to 63, 31,
    // 31, 15 and 63, while type 4 and code 2 keep their own bits.
    const Event::Words w = Event::Pack(OleDateTime::invalid(), 4, 2, 1);
    EXPECT_EQ(w.a & 0x3F, 63u);
    EXPECT_EQ((w.a >> 8) & 0x1F, 31u);
    EXPECT_EQ((w.a >> 24) & 0x1F, 31u);
    EXPECT_EQ((w.b >> 8) & 0x0F, 15u);
    EXPECT_EQ((w.b >> 16) & 0x3F, 63u);
    EXPECT_EQ((w.a >> 16) & 0x0F, 4u);
    EXPECT_EQ((w.a >> 20) & 0x0F, 2u);
    // Bits outside the fields stay 0.
    EXPECT_EQ(w.a & ~0x1FFF3F3Fu, 0u);
    // These masks cover exactly the packed fields, so any stray bit outside them fails the check.
    EXPECT_EQ(w.b & ~0x003F0F3Fu, 0u);
}

TEST(Event, Family6AsksTheEventEntry)
{
    // In family 6, type 7 is flagged as the type-seven case and code 40 of type 0 takes the
    // extended text, while the same type 7 in family 2 is not flagged.
    Event type7(3, 7, OleDateTime(2020, 1, 1, 0, 0, 0), 6);
    EXPECT_TRUE(type7.IsFamily6TypeSeven());
    Event hidden(40, 0, OleDateTime(2020, 1, 1, 0, 0, 0), 6);
    EXPECT_TRUE(hidden.UsesExtendedText());
    Event other(3, 7, OleDateTime(2020, 1, 1, 0, 0, 0), 2);
    EXPECT_FALSE(other.IsFamily6TypeSeven());
}
