/*
 * Tests Gas as MakeGas builds it. The constructor sets sensor, interval, range and units, then
 * SetData gives start and end times, the reading words, decimal places and family. The family
 * passed there decides how words become values, and which places, units, names, ranges and peak
 * times the gas reports. Computed times are compared through ModelTime::NearlyEqual because they
 * are day fractions. The time-zone test changes TZ and sets it back to UTC at its end, so later
 * tests in the same process see UTC.
 */
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "data/model/Gas.h"
#include "data/model/ModelTime.h"

namespace {

// A gas of `family` with the given words, decimal places and sensor, logging every `interval` seconds
// from 12:00:00 on 1 June 2020.
GasPtr MakeGas(int family, Readings words, int places = 0, int sensor = 3, int interval = 60, int units = 0,
               std::uint16_t range = 50)
{
    // The start at 12:00:00 and end at 12:09:00 fit ten readings at the default 60 s interval,
    // which the time-to-index tests rely on.
    GasPtr g(new Gas(sensor, 0, interval, range, units, 0, 0));
    g->SetData(OleDateTime(2020, 6, 1, 12, 0, 0), OleDateTime(2020, 6, 1, 12, 9, 0),
               ReadingsPtr(new Readings(std::move(words))), places, family);
    return g;
}

OleDateTime At(int hour, int minute, int second)
{
    return OleDateTime(2020, 6, 1, hour, minute, second);
}

// Computed times are compared to within half a second (day fractions do not add up exactly).
#define EXPECT_SAME_TIME(a, b)                                                                               \
    EXPECT_TRUE(ModelTime::NearlyEqual((a), (b))) << (a).value() << " vs " << (b).value()

} // namespace

TEST(Gas, ReadingConversions)
{
    struct Case
    {
        int family, places;
        std::uint16_t word;
        float reading, scaled;
    } cases[] = {
        {2, 1, 0x0064, 10.0f, 10.0f}, {2, 1, 0xFFF6, -1.0f, -1.0f}, {2, 1, 0x8000, -3000.0f, -3276.8f},
        {1, 0, 0x00FB, 25.1f, 25.0f}, {1, 0, 0xFFF6, -1.0f, -1.0f}, {1, 0, 0xFFF1, -1.5f, -1.0f},
        {3, 2, 1234, 12.34f, 12.34f},
    };
    // Family 2 at 1 place reads words as signed tenths, so 0xFFF6 (-10) gives -1.0, while 0x8000
    // reads as -3000 but scales to -32768/10. Family 1 uses one place even when 0 is passed, so
    // 251 reads 25.1 and 0xFFF1 (-15) reads -1.5, while the scaled values come out as 25.0 and
    // -1.0.
    for (const auto& c : cases) {
        GasPtr g = MakeGas(c.family, {c.word}, c.places);
        SCOPED_TRACE(c.word);
        EXPECT_FLOAT_EQ(g->GetReadingAt(0, c.family), c.reading);
        EXPECT_FLOAT_EQ(g->GetScaledReadingAt(0), c.scaled);
    }
    GasPtr g = MakeGas(2, {5});
    // An index below 0 or past the last reading gives 0 instead of failing.
    EXPECT_EQ(g->GetReadingAt(-1, 2), 0.0f);
    EXPECT_EQ(g->GetReadingAt(1, 2), 0.0f);
    EXPECT_EQ(g->GetScaledReadingAt(1), 0.0f);
}

TEST(Gas, BatteryChannelRules)
{
    // The same battery settings switch form by reading. Readings 87 and 90 give the percent form:
    // units code 8, range 100 and no places. A reading of 412 gives volts at 2 places with range
    // 500, and a gas with no readings falls back to the percent form.
    GasPtr low = MakeGas(7, {87, 90}, 2, Gas::kBatterySensor, 60, 7, 500);
    EXPECT_FLOAT_EQ(low->GetReadingAt(0, 7), 87.0f);
    EXPECT_EQ(low->GetName(), QStringLiteral("Battery %"));
    EXPECT_EQ(low->GetUnitsText(), QStringLiteral("Battery %"));
    EXPECT_EQ(low->GetUnitsCode(), 8);
    EXPECT_EQ(low->GetRange(), 100);
    EXPECT_EQ(low->GetDecimalPlaces(), 0);

    GasPtr volts = MakeGas(7, {412}, 2, Gas::kBatterySensor, 60, 7, 500);
    EXPECT_FLOAT_EQ(volts->GetReadingAt(0, 7), 4.12f);
    EXPECT_EQ(volts->GetName(), QStringLiteral("Battery Volts"));
    EXPECT_EQ(volts->GetUnitsCode(), 7);
    EXPECT_EQ(volts->GetRange(), 500);
    EXPECT_EQ(volts->GetDecimalPlaces(), 2);

    GasPtr empty = MakeGas(7, {}, 2, Gas::kBatterySensor, 60, 7, 500);
    EXPECT_EQ(empty->GetUnitsCode(), 8);
    EXPECT_EQ(empty->GetRange(), 100);
}

TEST(Gas, DecimalPlacesAndUnitsRules)
{
    // Family 1 keeps one place whether 2 or 0 is passed, with a display divisor of 10. Family 4
    // without a sensor also stores 1 place and reports units code 5 when given 0, but keeps 6.
    // Family 2 keeps 3 places with a divisor of 1000.
    GasPtr f1 = MakeGas(1, {1}, 2);
    EXPECT_EQ(f1->GetDecimalPlaces(), 1);
    EXPECT_EQ(f1->GetStoredDecimalPlaces(), 1); // the gas keeps 1
    EXPECT_EQ(f1->GetDisplayDivisor(), 10);

    GasPtr f1NoSensor = MakeGas(1, {1}, 0, 0);
    EXPECT_EQ(f1NoSensor->GetDecimalPlaces(), 1);

    GasPtr f4NoSensor = MakeGas(4, {1}, 2, 0, 60, 0);
    EXPECT_EQ(f4NoSensor->GetStoredDecimalPlaces(), 1); // SetData stores 1
    EXPECT_FLOAT_EQ(f4NoSensor->GetDivisor(), 10.0f);
    EXPECT_EQ(f4NoSensor->GetUnitsCode(), 5);
    GasPtr f4NoSensorF = MakeGas(4, {1}, 2, 0, 60, 6);
    EXPECT_EQ(f4NoSensorF->GetUnitsCode(), 6);

    GasPtr f2 = MakeGas(2, {1}, 3);
    EXPECT_EQ(f2->GetDecimalPlaces(), 3);
    EXPECT_EQ(f2->GetDisplayDivisor(), 1000);
}

TEST(Gas, SensorCodeForDisplay)
{
    // Family 3 with sensor 0 shows 31, a sensor 2 gas whose second constructor argument is 2 shows
    // 18, and sensor 3 with 0 there shows 3.
    GasPtr c = MakeGas(3, {}, 0, 0);
    EXPECT_EQ(c->GetSensorCodeForDisplay(), 31);
    GasPtr lowPeak(new Gas(2, 2, 60, 100, 2, 0, 0));
    EXPECT_EQ(lowPeak->GetSensorCodeForDisplay(), 18);
    GasPtr co(new Gas(3, 0, 60, 100, 0, 0, 0));
    EXPECT_EQ(co->GetSensorCodeForDisplay(), 3);
}

TEST(Gas, PeaksOfANoSensorGasStayZero)
{
    GasPtr g = MakeGas(2, {}, 1, 0);
    // A gas with sensor 0 ignores peak values. With sensor 3 in family 1, the peak word 55 at 1
    // place reads 5.5, and its seconds count back from the 12:09:00 end, so 90 s gives 12:07:30.
    g->SetPeakHigh(55, 10);
    g->SetPeakLow(-5, 10);
    EXPECT_EQ(g->GetPeakHighValue(), 0);
    EXPECT_EQ(g->GetPeakLowValue(), 0);

    GasPtr s = MakeGas(1, {}, 1, 3);
    s->SetPeakHigh(55, 90);
    EXPECT_FLOAT_EQ(s->GetPeakHigh(), 5.5f);
    EXPECT_SAME_TIME(s->GetPeakHighTime(), OleDateTime(2020, 6, 1, 12, 7, 30)); // end minus 90 s
}

TEST(Gas, PeakTimesOfFamily6CountFromTheStart)
{
    GasPtr g = MakeGas(6, {}, 0, 3);
    // In family 6 peak seconds count forward from the 12:00:00 start: 3725 s is 1 h 2 min 5 s,
    // giving 13:02:05, and 61 s gives 12:01:01. A gas made with 5 as its second argument puts its
    // high peak at the end time instead.
    g->SetPeakHigh(7, 3725);
    g->SetPeakLow(1, 61);
    EXPECT_SAME_TIME(g->GetPeakHighTime(), OleDateTime(2020, 6, 1, 13, 2, 5));
    EXPECT_SAME_TIME(g->GetPeakLowTime(), OleDateTime(2020, 6, 1, 12, 1, 1));
    GasPtr twa(new Gas(3, 5, 60, 100, 0, 0, 0));
    twa->SetData(At(12, 0, 0), At(12, 9, 0), ReadingsPtr(new Readings), 0, 6);
    twa->SetPeakHigh(7, 3725);
    EXPECT_EQ(twa->GetPeakHighTime(), At(12, 9, 0));
}

TEST(Gas, HighPeakFromTimesUsesLocalTime)
{
    // The peak seconds depend on the local time zone, so TZ is pinned to UTC and tzset makes the C
    // library read it before any conversion.
    setenv("TZ", "UTC", 1);
    tzset();
    GasPtr g = MakeGas(2, {}, 0, 3);
    // 1 January 1970 00:00:00 local (UTC) and dates 90.7 s and 89.7 s later: rounded to the nearest.
    g->SetHighPeakFromTimes(9, std::time_t(0),
                            OleDateTime(1970, 1, 1, 0, 1, 30) + OleDateTimeSpan(0.7 / 86400));
    EXPECT_EQ(g->GetPeakHighValue(), 9);
    EXPECT_EQ(g->GetPeakHighSeconds(), 91u);
    g->SetHighPeakFromTimes(9, std::time_t(0),
                            OleDateTime(1970, 1, 1, 0, 1, 30) - OleDateTimeSpan(0.3 / 86400));
    EXPECT_EQ(g->GetPeakHighSeconds(), 90u);

    // One hour east of UTC: the moment 0 is 01:00:00 local time, so a date 90 s later is 01:01:30.
    setenv("TZ", "XXX-1", 1);
    // In POSIX TZ strings the offset sign is reversed, so XXX-1 is one hour east of UTC.
    tzset();
    g->SetHighPeakFromTimes(9, std::time_t(0), OleDateTime(1970, 1, 1, 1, 1, 30));
    EXPECT_EQ(g->GetPeakHighSeconds(), 90u);
    // EXPECT failures do not leave the test early, so this reset still runs and later tests see
    // UTC.
    setenv("TZ", "UTC", 1);
    tzset();
}

TEST(Gas, TimeToIndexSnapsToTheNearestReading)
{
    // Ten readings one minute apart run from 12:00 to 12:09. TimeToIndex takes the time by
    // reference and moves it onto the chosen sample: 12:03:20 snaps back to index 3 at 12:03,
    // 12:03:31 forward to index 4, and 11:59 before the start clamps to index 0.
    GasPtr g = MakeGas(2, Readings(10, 1));
    EXPECT_SAME_TIME(g->GetLastSampleTime(), At(12, 9, 0));
    struct Case
    {
        OleDateTime in;
        int index;
        OleDateTime out;
    } cases[] = {
        {At(11, 59, 0), 0, At(12, 0, 0)}, {At(12, 3, 20), 3, At(12, 3, 0)}, {At(12, 3, 31), 4, At(12, 4, 0)},
        {At(12, 8, 31), 9, At(12, 9, 0)}, {At(12, 0, 0), 0, At(12, 0, 0)},  {At(12, 5, 0), 5, At(12, 5, 0)},
    };
    for (const auto& c : cases) {
        OleDateTime t = c.in;
        SCOPED_TRACE(c.in.format("%H:%M:%S").toStdString());
        EXPECT_EQ(g->TimeToIndex(t), c.index);
        EXPECT_TRUE(ModelTime::NearlyEqual(t, c.out));
    }
}

TEST(Gas, TimeOffsetMovesTimesOnlyWhileSwitchedOn)
{
    GasPtr g = MakeGas(2, Readings(10, 1));
    // The offset is stored but has no effect, and GetTimeOffset reads 0, until SetHasTimeOffset
    // switches it on.
    g->SetTimeOffset(OleDateTime(1.0 / 24.0));
    EXPECT_EQ(g->GetStartTime(), At(12, 0, 0));
    EXPECT_EQ(g->GetTimeOffset().value(), 0.0);
    g->SetHasTimeOffset(true);
    // Once switched on, start, end and last sample time all move by the hour, and TimeToIndex
    // works in the moved times, so 13:03:20 snaps to index 3 at 13:03.
    EXPECT_TRUE(ModelTime::NearlyEqual(g->GetStartTime(), At(13, 0, 0)));
    EXPECT_TRUE(ModelTime::NearlyEqual(g->GetEndTime(), At(13, 9, 0)));
    EXPECT_TRUE(ModelTime::NearlyEqual(g->GetLastSampleTime(), At(13, 9, 0)));
    OleDateTime t = At(13, 3, 20);
    EXPECT_EQ(g->TimeToIndex(t), 3);
    EXPECT_TRUE(ModelTime::NearlyEqual(t, At(13, 3, 0)));
}

TEST(Gas, ValueAtTimeFollowsTheClockJumpOfAGap)
{
    // 1 decimal place; the marker's jump words 0, 6 make 60 s whatever the divisor.
    GasPtr g = MakeGas(2, {100, 200, 0x8000, 0, 6, 300, 400, 500}, 1);
    // Samples fall at 100 at 12:00, 200 at 12:01 and the 0x8000 gap marker at 12:02. Its two jump
    // words take no sample slot and move the clock 60 s, so 300, 400 and 500 fall at 12:03, 12:04
    // and 12:05. Times snap to the nearest sample, so 12:02:50 reads 30 and 12:04:40 reads 50.
    // Times before the start or after the last sample read 0, even with the end time set to 13:00.
    g->SetEndTime(At(13, 0, 0));
    struct Case
    {
        OleDateTime t;
        float value;
    } cases[] = {
        {At(12, 0, 0), 10.0f},  {At(12, 1, 0), 20.0f}, {At(12, 1, 20), 20.0f}, {At(12, 2, 10), -3000.0f},
        {At(12, 2, 50), 30.0f}, {At(12, 3, 0), 30.0f}, {At(12, 4, 0), 40.0f},  {At(12, 4, 40), 50.0f},
        {At(11, 59, 0), 0.0f},  {At(12, 8, 0), 0.0f}, // after the last sample time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t.format("%H:%M:%S").toStdString());
        EXPECT_FLOAT_EQ(g->GetValueAtTime(c.t), c.value);
    }
}

TEST(Gas, ValueAtTimeInAGapThatEndsTheLogIsTheGapNotAJumpWord)
{
    // The log ends with a marker and its jump words (0, 6 make 60 s): no reading follows the gap, so a
    // time after the marker shows the gap, never a jump word read as a value.
    GasPtr g = MakeGas(2, {100, 200, 0x8000, 0, 6}, 1);
    // Every time from the marker on reads the marker's -3000, including 12:03 and 12:04, where the
    // jump words would sit if they were read as samples.
    struct Case
    {
        OleDateTime t;
        float value;
    } cases[] = {
        {At(12, 1, 20), 20.0f},   {At(12, 2, 0), -3000.0f}, {At(12, 2, 40), -3000.0f},
        {At(12, 3, 0), -3000.0f}, {At(12, 4, 0), -3000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t.format("%H:%M:%S").toStdString());
        EXPECT_FLOAT_EQ(g->GetValueAtTime(c.t), c.value);
    }
}

TEST(Gas, EventsAreCountedAsAlarmsOrEvents)
{
    GasPtr g = MakeGas(2, {});
    // Alarms and plain events are counted apart, yet GetEvent indexes them in the order added, so
    // index 1 is the code 9 event.
    g->AddEvent(EventPtr(new Event(1, 0, At(12, 0, 0), 2))); // alarm
    g->AddEvent(EventPtr(new Event(9, 0, At(12, 0, 0), 2))); // plain event
    EXPECT_EQ(g->GetAlarmCount(), 1);
    EXPECT_EQ(g->GetEventCount(), 1);
    EXPECT_EQ(g->GetEvent(1)->GetCode(), 9);
    // An index past either end returns a default event rather than null: the checks see code 14,
    // type 14 and an invalid time.
    EXPECT_EQ(g->GetEvent(2)->GetCode(), 14); // the default event
    EXPECT_EQ(g->GetEvent(-1)->GetType(), 14);
    EXPECT_FALSE(g->GetEvent(5)->GetTime().isValid());
}

TEST(Gas, CloneCopiesReadingsAndIdentityButNotPeaksOrEvents)
{
    GasPtr g = MakeGas(3, {1, 2, 3}, 1, 4, 30, 1, 200);
    g->SetGasName(QStringLiteral("H2S"));
    g->SetOriginText(QStringLiteral("a.qrg"));
    g->SetPeakHigh(9, 5);
    g->SetAlarmLevels(1, 2, 3, 4);
    g->AddEvent(EventPtr(new Event(1, 0, At(12, 0, 0), 3)));
    // The clone gets its own readings array with equal words, and it carries sensor, interval,
    // range, places, family, name, origin and start time. Its peaks, alarm levels and events stay
    // at zero, and it reports format version 15.
    GasPtr c = g->Clone();
    EXPECT_NE(c->GetReadings(), g->GetReadings());
    EXPECT_EQ(*c->GetReadings(), *g->GetReadings());
    EXPECT_EQ(c->GetSensorCode(), 4);
    EXPECT_EQ(c->GetLogInterval(), 30);
    EXPECT_EQ(c->GetStoredRange(), 200);
    EXPECT_EQ(c->GetStoredDecimalPlaces(), 1);
    EXPECT_EQ(c->GetFamily(), 3);
    EXPECT_EQ(c->GetStoredName(), QStringLiteral("H2S"));
    EXPECT_EQ(c->GetOriginText(), QStringLiteral("a.qrg"));
    EXPECT_EQ(c->GetStartTime(), g->GetStartTime());
    EXPECT_EQ(c->GetPeakHighValue(), 0);
    EXPECT_EQ(c->GetHighNonLatchingAlarm(), 0);
    EXPECT_EQ(c->GetAlarmCount(), 0);
    EXPECT_EQ(c->GetFormatVersion(), 15);
}

// A gas made with its readings holds that array (a parser's split, adopted again by SetData); a gas made
// without has an empty array of its own, which SetReadings fills in place without touching another gas's.
TEST(Gas, MadeWithItsReadingsOrAnEmptyArrayOfItsOwn)
{
    const ReadingsPtr words(new Readings{5, 6, 7});
    // A readings pointer passed to the constructor is held as given, and SetData with that same
    // pointer keeps it; the word 7 at 1 place reads 0.7.
    GasPtr made(new Gas(3, 0, 10, 50, 0, 0, 0, words));
    EXPECT_EQ(made->GetReadings(), words);
    made->SetData(At(12, 0, 0), At(12, 0, 20), words, 1, 3);
    EXPECT_EQ(made->GetReadings(), words);
    EXPECT_EQ(made->GetReadingCount(), 3);
    EXPECT_FLOAT_EQ(made->GetReadingAt(2, 3), 0.7f);

    // Without a pointer, or with nullptr, each gas gets a separate empty array. SetReadings fills
    // that array in place, so a pointer taken earlier sees the new words while the other gas and
    // the first array stay unchanged.
    GasPtr a(new Gas(3, 0, 10, 50, 0, 0, 0));
    GasPtr b(new Gas(3, 0, 10, 50, 0, 0, 0, nullptr));
    ASSERT_TRUE(a->GetReadings());
    ASSERT_TRUE(b->GetReadings());
    EXPECT_NE(a->GetReadings(), b->GetReadings());
    const ReadingsPtr held = a->GetReadings();
    a->SetReadings(Readings{1, 2});
    EXPECT_EQ(*held, (Readings{1, 2}));
    EXPECT_TRUE(b->GetReadings()->empty());
    EXPECT_EQ(*words, (Readings{5, 6, 7}));
}

TEST(Gas, NamesByFamily)
{
    // Family 6 uses the stored gas name for both name and trace label, and family 3 with sensor 0
    // is named Battery Volts. Sensor 2 shows LEL or VOL for units code 2 or 1, with an
    // Instantaneous trace label. Family 4 at format version 20 takes its units text and name from
    // the stored %LEL name.
    GasPtr stored = MakeGas(6, {}, 0, 3);
    stored->SetGasName(QStringLiteral("CO ppm"));
    EXPECT_EQ(stored->GetName(), QStringLiteral("CO ppm"));
    EXPECT_EQ(stored->GetTraceLabel(), QStringLiteral("CO ppm"));
    GasPtr c = MakeGas(3, {}, 0, 0);
    EXPECT_EQ(c->GetName(), QStringLiteral("Battery Volts"));
    GasPtr lel = MakeGas(3, {}, 0, 2, 60, 2);
    EXPECT_EQ(lel->GetUnitsText(), QStringLiteral("LEL"));
    EXPECT_EQ(lel->GetTraceLabel(), QStringLiteral("LEL - Instantaneous"));
    GasPtr vol = MakeGas(3, {}, 0, 2, 60, 1);
    EXPECT_EQ(vol->GetTraceLabel(), QStringLiteral("VOL - Instantaneous"));
    GasPtr f4 = MakeGas(4, {}, 0, 2);
    f4->SetGasName(QStringLiteral("%LEL"));
    f4->SetFormatVersion(20);
    EXPECT_EQ(f4->GetUnitsText(), QStringLiteral("%LEL"));
    EXPECT_TRUE(f4->GetName().startsWith(QStringLiteral("%LEL - ")));
}
