// The start page's pure rules: invalid-date replacement, clock drift, calibration due, the register
// request and the reading of its replies.
#include <gtest/gtest.h>

#include "app/StartPageChecks.h"

using namespace StartPageChecks;

namespace {

// Arguments run year, month, day, hour, minute, second, the order passed to OleDateTime.
OleDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    return OleDateTime(y, mo, d, h, mi, s);
}

// A Modbus/TCP reply holding `lowBytes` as the low bytes of consecutive registers (high bytes 0xEE).
QByteArray Reply(const QByteArray& lowBytes)
{
    // Nine header bytes, then two bytes per register, so register k's low byte sits at offset 10 +
    // 2k.
    QByteArray r = QByteArray::fromHex("000000000011010300"); // 9 header bytes
    for (char c : lowBytes) {
        // The high byte is filler that is not a character under test. A reader that took the high
        // byte by mistake would return 0xEE and fail the check.
        r.append(char(0xEE));
        r.append(c);
    }
    return r;
}

} // namespace

// Family type 1 maps an invalid date to 1 January 2007, and each of the other types tried maps it
// to 1 January 1999. A valid date comes back unchanged.
TEST(StartPageChecks, InvalidDateBecomesTheFamilysFirstDay)
{
    EXPECT_EQ(ReplaceInvalidDate(OleDateTime::invalid(), 1), At(2007, 1, 1, 0, 0, 0));
    for (int type : {0, 2, 3, 4, 7})
        EXPECT_EQ(ReplaceInvalidDate(OleDateTime::invalid(), type), At(1999, 1, 1, 0, 0, 0)) << type;
    EXPECT_TRUE(ReplaceInvalidDate(OleDateTime::invalid(), 1).isValid());
    const OleDateTime valid = At(2020, 5, 6, 7, 8, 9);
    EXPECT_EQ(ReplaceInvalidDate(valid, 1), valid);
}

struct DriftCase
{
    const char* name;
    OleDateTime instrument;
    OleDateTime now;
    // A tolerance of 0 allows 30 minutes; n of 1 or more allows n hours. Seconds are not counted:
    // with tolerance 0, 30m59s passes and 31m does not; with tolerance 2, 120m59s passes and 121m
    // does not. A different day, month or year is suspect even when the times are only two minutes
    // apart and the tolerance is 24.
    int tolerance;
    bool suspect;
};

class ClockDriftTable : public ::testing::TestWithParam<DriftCase>
{
};

TEST_P(ClockDriftTable, SuspectAroundEachThreshold)
{
    const DriftCase& c = GetParam();
    EXPECT_EQ(IsClockSuspect(c.instrument, c.now, c.tolerance), c.suspect) << c.name;
}

// Case names contain spaces and punctuation, which gtest rejects in parameter names, so each case
// is named by its index.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ClockDriftTable,
    ::testing::Values(
        DriftCase{"same second", At(2026, 6, 15, 12, 0, 0), At(2026, 6, 15, 12, 0, 0), 0, false},
        DriftCase{"tol0 30m59s behind", At(2026, 6, 15, 11, 29, 1), At(2026, 6, 15, 12, 0, 0), 0, false},
        DriftCase{"tol0 30m59s ahead", At(2026, 6, 15, 12, 30, 59), At(2026, 6, 15, 12, 0, 0), 0, false},
        DriftCase{"tol0 31m behind", At(2026, 6, 15, 11, 29, 0), At(2026, 6, 15, 12, 0, 0), 0, true},
        DriftCase{"tol0 31m ahead", At(2026, 6, 15, 12, 31, 0), At(2026, 6, 15, 12, 0, 0), 0, true},
        DriftCase{"tol0 1h exactly", At(2026, 6, 15, 13, 0, 0), At(2026, 6, 15, 12, 0, 0), 0, true},
        DriftCase{"tol0 1h10m (minutes 10, hours 1)", At(2026, 6, 15, 13, 10, 0), At(2026, 6, 15, 12, 0, 0),
                  0, true},
        DriftCase{"tol2 120m", At(2026, 6, 15, 14, 0, 0), At(2026, 6, 15, 12, 0, 0), 2, false},
        DriftCase{"tol2 120m59s", At(2026, 6, 15, 9, 59, 1), At(2026, 6, 15, 12, 0, 0), 2, false},
        DriftCase{"tol2 121m", At(2026, 6, 15, 14, 1, 0), At(2026, 6, 15, 12, 0, 0), 2, true},
        DriftCase{"tol1 61m", At(2026, 6, 15, 10, 59, 0), At(2026, 6, 15, 12, 0, 0), 1, true},
        DriftCase{"tol5 31m (tolerance replaces the 30 minutes)", At(2026, 6, 15, 12, 31, 0),
                  At(2026, 6, 15, 12, 0, 0), 5, false},
        DriftCase{"23:59 vs 00:01 next day", At(2026, 6, 15, 23, 59, 0), At(2026, 6, 16, 0, 1, 0), 24, true},
        DriftCase{"same time other month", At(2026, 5, 15, 12, 0, 0), At(2026, 6, 15, 12, 0, 0), 0, true},
        DriftCase{"same time other year", At(2025, 6, 15, 12, 0, 0), At(2026, 6, 15, 12, 0, 0), 0, true},
        DriftCase{"invalid instrument", OleDateTime::invalid(), At(2026, 6, 15, 12, 0, 0), 0, true}),
    [](const ::testing::TestParamInfo<DriftCase>& info) { return "case" + std::to_string(info.index); });

// The type 1 replacement date, midnight on 1 January 2007, is suspect against a present-day clock.
// Against a PC clock 20 minutes later on that same day it is not.
TEST(StartPageChecks, ReplacedClockIsSuspectUnlessThePcIsOnThatDay)
{
    const OleDateTime replaced = ReplaceInvalidDate(OleDateTime::invalid(), 1);
    EXPECT_TRUE(IsClockSuspect(replaced, At(2026, 6, 15, 12, 0, 0), 0));
    EXPECT_FALSE(IsClockSuspect(replaced, At(2007, 1, 1, 0, 20, 0), 0));
}

struct CalCase
{
    const char* name;
    OleDateTime calDate;
    bool arrivedValid;
    // 0 turns the warning off; any non-zero value turns it on.
    int setting;
    bool due;
};

class CalibrationTable : public ::testing::TestWithParam<CalCase>
{
};

// A calibration date equal to the clock is not due, only one strictly earlier. A date that arrived
// invalid is never due, even though its 1999 replacement is earlier.
TEST_P(CalibrationTable, DueOnlyWhenTheClockIsStrictlyLater)
{
    const OleDateTime clock = At(2026, 6, 15, 12, 0, 0);
    const CalCase& c = GetParam();
    EXPECT_EQ(IsCalibrationDue(clock, c.calDate, c.arrivedValid, c.setting), c.due) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, CalibrationTable,
    ::testing::Values(CalCase{"a second before the clock", At(2026, 6, 15, 11, 59, 59), true, 1, true},
                      CalCase{"equal to the clock", At(2026, 6, 15, 12, 0, 0), true, 1, false},
                      CalCase{"a second after the clock", At(2026, 6, 15, 12, 0, 1), true, 1, false},
                      CalCase{"a year ago", At(2025, 6, 15, 12, 0, 0), true, 1, true},
                      CalCase{"warning switched off", At(2025, 6, 15, 12, 0, 0), true, 0, false},
                      CalCase{"any non-zero setting", At(2025, 6, 15, 12, 0, 0), true, 7, true},
                      CalCase{"arrived invalid (replaced by 1999)", At(1999, 1, 1, 0, 0, 0), false, 1,
                              false}),
    [](const ::testing::TestParamInfo<CalCase>& info) { return "case" + std::to_string(info.index); });

// The request is 12 bytes long. The start register and the count fill its last four bytes, high
// byte first: 14 and 2 become 000e 0002, and 0x1234 and 7 become 1234 0007.
TEST(StartPageChecks, RegisterRequestBytes)
{
    EXPECT_EQ(BuildRegisterRequest(14, 2).toHex(), QByteArray("000000000006000300"
                                                              "0e0002"));
    EXPECT_EQ(BuildRegisterRequest(0x1234, 7).toHex(), QByteArray("000000000006000312"
                                                                  "340007"));
    EXPECT_EQ(BuildRegisterRequest(30, 1).size(), 12);
}

TEST(StartPageChecks, FirmwareVersionFromTheLowBytesOfRegisters14And15)
{
    // Reply("1201") puts 0x12 at offset 10 and 0x01 at offset 12. The version is (0x01 << 8) |
    // 0x12 = 0x0112 = 274, so offset 12 must exist, which takes 13 bytes.
    EXPECT_EQ(FirmwareVersionFromReply(Reply(QByteArray::fromHex("1201"))), 0x0112);
    EXPECT_EQ(FirmwareVersionFromReply(Reply(QByteArray::fromHex("1201"))), 274);
    // 13 bytes are enough; 12 are not.
    EXPECT_EQ(FirmwareVersionFromReply(Reply(QByteArray::fromHex("1201")).left(13)), 274);
    EXPECT_FALSE(FirmwareVersionFromReply(Reply(QByteArray::fromHex("1201")).left(12)));
    EXPECT_FALSE(FirmwareVersionFromReply(QByteArray()));
}

TEST(StartPageChecks, RegisterCharactersAreAllOrNothing)
{
    // Seven characters need offsets up to 10 + 2*6 = 22, so 23 bytes.
    EXPECT_EQ(RegisterCharacters(Reply("Mar0520"), 7), QStringLiteral("Mar0520"));
    // 23 bytes hold seven registers' low bytes; 22 do not, and nothing is taken then.
    EXPECT_EQ(Reply("Mar0520").left(23).size(), 23);
    EXPECT_TRUE(RegisterCharacters(Reply("Mar0520").left(23), 7));
    EXPECT_FALSE(RegisterCharacters(Reply("Mar0520").left(22), 7));
    // Reply("0") is 11 bytes, so cutting it to 10 loses the only character's byte. Asking for zero
    // registers also yields nothing.
    EXPECT_EQ(RegisterCharacters(Reply("0"), 1), QStringLiteral("0"));
    EXPECT_FALSE(RegisterCharacters(Reply("0").left(10), 1));
    EXPECT_FALSE(RegisterCharacters(Reply("0"), 0));
}

// The text is a three-letter month, a two-digit day and a four-digit year, then one separator and
// HH:MM.
TEST(StartPageChecks, FirmwareDateText)
{
    struct Case
    {
        const char* text;
        OleDateTime expected;
    };
    const Case cases[] = {
        {"Mar052010 12:30", At(2010, 3, 5, 12, 30, 0)},
        {"Dec312099-23:59", At(2099, 12, 31, 23, 59, 0)},
        {"Jan 12015 08:07", At(2015, 1, 1, 8, 7, 0)}, // a space before a digit is skipped
        {"mar052010 12:30", NoFirmwareDate()},        // the month is case-sensitive
        {"Xyz052010 12:30", NoFirmwareDate()},
        {"Feb302010 12:30", NoFirmwareDate()}, // no 30 February
        {"Mar0520", NoFirmwareDate()},         // too short: fields read as 0
        {"", NoFirmwareDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFirmwareDate(QString::fromLatin1(c.text)), c.expected) << c.text;
    // Any parse failure returns this fixed date, 2222-02-02 02:02:02, instead of an invalid one.
    EXPECT_EQ(NoFirmwareDate(), At(2222, 2, 2, 2, 2, 2));
}
