// The linearity report rules: the figures of a step, the cells and their marks, the slots a report
// reads, the title, the text form and its walk back into rows; the worked examples of the report.
#include <gtest/gtest.h>

#include "graph/LinearityReport.h"

namespace lr = linearreport;

namespace {

// Levels 10 .. 50 in slots 0 to 4 (and 5 to 9), cal step 2 reading its level: ratio 1.
lr::Input Fixture()
{
    lr::Input in;
    const float levels[5] = {10, 20, 30, 40, 50};
    const float averages[5] = {11.2f, 19.6f, 30, 40.1f, 50};
    for (int s = 0; s < 5; ++s) {
        in.record.appliedLevels[std::size_t(s)] = in.record.appliedLevels[std::size_t(5 + s)] = levels[s];
        in.averages[std::size_t(s)] = averages[s];
        in.averages[std::size_t(5 + s)] = levels[s];
    }
    in.record.calStep = 2;
    in.decimals = 1;
    in.fullScale = 100.0f;
    in.serial = 1234;
    return in;
}

} // namespace

TEST(LinearityReport, WorkedExamples)
{
    // Full scale 100, level 50: RE 7.5 %, ME 3.75.
    const lr::Step a = lr::ComputeStep(50, 50, 1.0f, 1, 100);
    EXPECT_FLOAT_EQ(a.re, 7.5f);
    EXPECT_FLOAT_EQ(a.me, 3.75f);
    // Level 20, average 19.6, ratio 1, one place: h = 0.05.
    const lr::Step b = lr::ComputeStep(20, 19.6f, 1.0f, 1, 100);
    EXPECT_NEAR(b.mid, -2.0, 1e-4);
    EXPECT_NEAR(b.errorMin, -2.25, 1e-4);
    EXPECT_NEAR(b.errorMax, -1.75, 1e-4);
    EXPECT_FLOAT_EQ(b.re, 9.0f);
    // The corrected reading is the raw average times the cal step's ratio.
    const lr::Step c = lr::ComputeStep(10, 5.6f, 2.0f, 1, 100);
    EXPECT_NEAR(c.mid, 12.0, 1e-4);
    EXPECT_NEAR(c.errorMin, 11.5, 1e-4);
    EXPECT_NEAR(c.errorMax, 12.5, 1e-4);
    EXPECT_FLOAT_EQ(c.re, 9.5f);
    EXPECT_NEAR(lr::ComputeStep(10, 10, 1.0f, 3, 100).errorMax, 0.005, 1e-6); // h = 0.0005
}

TEST(LinearityReport, CellsAndMarks)
{
    const lr::Report r = lr::Build(Fixture(), QLocale::c());
    EXPECT_EQ(r.title, QStringLiteral("Quorel 1234 - Nata Report"));
    ASSERT_EQ(r.rows.size(), 5);
    const QString pm = QString(QChar(0x00B1));
    const QList<QStringList> expected = {
        {"10.0", "11.2", "9.500%", pm + " 0.950ppm", "11.500%", "12.000%", "12.500%"},
        {"20.0", "19.6", "9.000%", pm + " 1.800ppm", "-2.250%", "-2.000%", "-1.750%"},
        {"30.0", "30.0", "8.500%", pm + " 2.550ppm", "-0.167%", "0.000%", "0.167%"},
        {"40.0", "40.1", "8.000%", pm + " 3.200ppm", "0.125%", "0.250%", "0.375%"},
        {"50.0", "50.0", "7.500%", pm + " 3.750ppm", "-0.100%", "0.000%", "0.100%"},
    };
    EXPECT_EQ(r.rows, expected);
    // Row 0 lies 12 % off, beyond its 9.5 %: all three error cells marked; the others none.
    EXPECT_EQ(r.marks[0], (std::array<bool, 3>{true, true, true}));
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(r.marks[std::size_t(k)], (std::array<bool, 3>{false, false, false})) << k;

    // The text: each cell followed by TAB, the last by CR LF instead; walked back into the rows.
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("10.0\t11.2\t9.500%\t")));
    EXPECT_TRUE(r.text.endsWith(QStringLiteral("\t0.100%\r\n")));
    EXPECT_EQ(r.text.count(QStringLiteral("\r\n")), 5);
    EXPECT_EQ(lr::SplitText(r.text), r.rows);
}

TEST(LinearityReport, OnlyTheBoundBeyondTheLimitIsMarked)
{
    lr::Input in = Fixture();
    // Row 1: level 20, RE 9 %: 21.8 gives Mid 9.000 (not above), Max 9.250 (above), Min 8.750.
    in.averages[1] = 21.8f;
    const lr::Report r = lr::Build(in, QLocale::c());
    EXPECT_EQ(r.rows[1][5], QStringLiteral("9.000%"));
    EXPECT_EQ(r.marks[1], (std::array<bool, 3>{false, false, true}));
}

TEST(LinearityReport, SlotsLevelZeroAndACalStepReadingZero)
{
    lr::Input in = Fixture();
    in.verification = true; // slots 5 to 9: every average equals its level
    lr::Report r = lr::Build(in, QLocale::c());
    EXPECT_EQ(r.rows[0][1], QStringLiteral("10.0"));
    EXPECT_EQ(r.rows[0][5], QStringLiteral("0.000%"));

    in = Fixture();
    in.record.appliedLevels[0] = 0.0f; // a zero step: no relative error
    in.averages[0] = 0.3f;
    r = lr::Build(in, QLocale::c());
    EXPECT_EQ(r.rows[0],
              (QStringList{"0.0", "0.3", "10.000%", QString(QChar(0x00B1)) + " 0.000ppm", "--", "--", "--"}));
    EXPECT_EQ(r.marks[0], (std::array<bool, 3>{false, false, false}));

    in = Fixture();
    in.averages[2] = 0.0f; // the cal step read nothing: no corrected reading
    r = lr::Build(in, QLocale::c());
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(r.rows[k][5], QStringLiteral("--")) << k;
        EXPECT_EQ(r.marks[std::size_t(k)], (std::array<bool, 3>{true, true, true})) << k;
    }
}

TEST(LinearityReport, UserLocaleAndTextWalk)
{
    const lr::Report r = lr::Build(Fixture(), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(r.rows[0][0], QStringLiteral("10,0"));
    EXPECT_EQ(r.rows[0][2], QStringLiteral("9,500%"));

    // A run of TABs moves one column; CR LF ends a row; text after the last line end is no row.
    EXPECT_EQ(lr::SplitText(QStringLiteral("a\t\t\tb\r\nc\td\r\ne")),
              (QList<QStringList>{{"a", "b"}, {"c", "d"}}));
    EXPECT_TRUE(lr::SplitText(QString()).isEmpty());
    EXPECT_EQ(lr::Title(0xFFFFFFFFu), QStringLiteral("Quorel -1 - Nata Report")); // "%d" of the field
}

TEST(LinearityReport, TheTestReportTakesTheReportOfItsOwnUnit)
{
    struct Case
    {
        const char* unit;
        bool log;
        std::uint32_t gasSerial;
        bool matches;
    };
    const Case cases[] = {
        {"QR1234", true, 1234, true},  {"QR00001234", true, 1234, true},
        {"QR1235", true, 1234, false}, {"QR1234", false, 1234, false},
        {"", true, 0, false},          {"QRabc", true, 0, false},
        {"XY77", true, 77, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lr::MatchesUnit(QString::fromLatin1(c.unit), c.log, c.gasSerial), c.matches) << c.unit;
}
