// CDateTimeFormat: date and time patterns of exported readings.
#include <gtest/gtest.h>

#include "tables/DateTimeFormat.h"

namespace {

// A fixed US English locale keeps month names, day names and AM/PM text the same on every machine
// that runs these tests.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Each call builds a new formatter, so no value or output carries over from one case to the next.
QString Format(const OleDateTime& when, const QString& pattern)
{
    CDateTimeFormat f(kEnglish);
    f.SetDateTime(when);
    f.Format(pattern);
    return f.GetText();
}

} // namespace

TEST(DateTimeFormat, PatternTable)
{
    const OleDateTime march5(2026, 3, 5, 7, 5, 9); // a Thursday
    const OleDateTime evening(2026, 3, 5, 19, 30, 0);
    // At four minutes past midnight the 12-hour "h" gives 0, not 12, as the table's "0 00 0 00"
    // row expects.
    const OleDateTime midnight(2026, 3, 5, 0, 4, 0);
    const OleDateTime noon(2026, 3, 5, 12, 0, 0);
    const OleDateTime august(2026, 8, 20, 13, 0, 0);
    const struct
    {
        OleDateTime when;
        const char* pattern;
        const char* text;
    } cases[] = {
        {march5, "HH:mm:ss", "07:05:09"},
        {march5, "H:m:s", "7:5:9"},
        {evening, "h:mm t", "7:30 P"},
        {evening, "hh:mm tt", "07:30 PM"},
        {march5, "h tt", "7 AM"},
        {midnight, "h hh H HH", "0 00 0 00"},
        {noon, "h t", "12 P"},
        {august, "h", "1"},
        {march5, "dd/MM/yyyy", "05/03/2026"},
        {march5, "d/M/y", "5/3/2026"},
        {march5, "yy", "26"},
        {march5, "yyy", "???"},
        {march5, "yyyyy", "???"},
        {march5, "MMMM d, yyyy", "March 5, 2026"},
        {march5, "ddd MMM", "Thu Mar"},
        {march5, "dddd", "Thursday"},
        {march5, "ddddd MMMMM", "??? ???"},
        {march5, "'Date' dd", "Date 05"},
        {march5, "dd'h'", "05h"},
        {march5, "yyyy.", "2026"},
        {march5, "yyyy'.'", "2026."},
        {march5, "dd'unclosed", "05"},
        {august, "q", "3"},
        {march5, "q", "1"},
        {march5, "qq", "???"},
        {march5, "g gg ggggg dd", "   05"},
        {march5, "D Y S T dd", "D Y S T 05"},
        {march5, "", ""},
        {march5, "[-/]", ""},
        {march5, "'it''s'", "its"},
        {march5, "HHmm", "0705"},
        {march5, "mmm sss ttt hhh HHH", "??? ??? ??? ??? ???"},
    };
    // The pattern is streamed with a failure, so a mismatch names its table row.
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.when, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text)) << c.pattern;
}

TEST(DateTimeFormat, WeekOfYearStartsOnSundayWithWeekOneHoldingFirstJanuary)
{
    // 1 January 2026 is a Thursday; 4 January the first Sunday.
    EXPECT_EQ(Format(OleDateTime(2026, 1, 1, 0, 0, 0), "w"), "1");
    // 3 January is a Saturday and still in week 1; the Sunday after it opens week 2, so 31
    // December falls in week 53.
    EXPECT_EQ(Format(OleDateTime(2026, 1, 3, 0, 0, 0), "ww"), "01");
    EXPECT_EQ(Format(OleDateTime(2026, 1, 4, 0, 0, 0), "ww"), "02");
    EXPECT_EQ(Format(OleDateTime(2026, 12, 31, 0, 0, 0), "w"), "53");
    EXPECT_EQ(Format(OleDateTime(2026, 1, 1, 0, 0, 0), "www"), "???");
    // 1 January 2023 was a Sunday: 7 January is still week 1, 8 January week 2.
    EXPECT_EQ(Format(OleDateTime(2023, 1, 7, 0, 0, 0), "w"), "1");
    EXPECT_EQ(Format(OleDateTime(2023, 1, 8, 0, 0, 0), "w"), "2");
    EXPECT_EQ(CDateTimeFormat::WeekOfYear(1, 7), 1); // a Saturday 1 January
    EXPECT_EQ(CDateTimeFormat::WeekOfYear(2, 7), 2);
}

TEST(DateTimeFormat, HeldValue)
{
    CDateTimeFormat f(kEnglish);
    f.Format("dd/MM/yyyy HH:mm:ss");
    EXPECT_EQ(f.GetText(), "30/12/1899 00:00:00"); // the value at construction
    // The invalid value after this one is ignored, so the formatter keeps 5 March 2026.
    f.SetDateTime(OleDateTime(2026, 3, 5, 7, 5, 9));
    f.SetDateTime(OleDateTime::invalid()); // ignored
    f.Format("dd/MM/yyyy");
    EXPECT_EQ(f.GetText(), "05/03/2026");
    f.Format("");
    EXPECT_EQ(f.GetText(), ""); // each Format replaces the output
}

TEST(DateTimeFormat, ValueOutsideTheCalendarGivesMinusOne)
{
    CDateTimeFormat f(kEnglish);
    // 1.0e9 days lies outside the calendar: each number field prints -1, "t" prints "A" and "dddd"
    // prints nothing.
    f.SetDateTime(OleDateTime(1.0e9)); // valid status, no calendar fields
    f.Format("dd/MM/yyyy yy HH:mm q t dddd");
    EXPECT_EQ(f.GetText(), "-1/-1/-1 -1 -1:-1 -1 A ");
}

TEST(DateTimeFormat, OutputIsCutAt127Characters)
{
    const QString longLiteral(200, u'x');
    // The 200-character literal fills the output by itself, so the day never appears in it.
    const QString text = Format(OleDateTime(2026, 3, 5, 7, 5, 9), "'" + longLiteral + "' dd");
    EXPECT_EQ(text.size(), CDateTimeFormat::kMaxText);
    EXPECT_EQ(text, QString(127, u'x'));
    // 60 + 2 + 80 + 4 = 146 characters are wanted; only 127 are kept.
    EXPECT_EQ(Format(OleDateTime(2026, 3, 5, 7, 5, 9), QString(60, u'-') + "dd" + QString(80, u'-') + "yyyy")
                  .size(),
              127);
}

TEST(DateTimeFormat, LocalePatternsInThisPatternLanguage)
{
    // Qt's AP and ap become tt; ".zzz t", with its milliseconds and zone, is dropped along with
    // the dot and space before it.
    const struct
    {
        const char* qt;
        const char* pattern;
    } cases[] = {
        {"h:mm:ss AP", "h:mm:ss tt"},   {"h:mm:ss ap t", "h:mm:ss tt"}, {"HH:mm:ss", "HH:mm:ss"},
        {"h:mm:ss", "H:mm:ss"}, // without a designator Qt's h is the 24-hour clock
        {"HH:mm:ss.zzz t", "HH:mm:ss"}, {"dd.MM.yy", "dd.MM.yy"},       {"d 'de' MMMM", "d 'de' MMMM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDateTimeFormat::PatternFromQtFormat(QString::fromLatin1(c.qt)),
                  QString::fromLatin1(c.pattern))
            << c.qt;
    // The German short date pattern passes through unchanged.
    EXPECT_EQ(CDateTimeFormat::LocaleDatePattern(QLocale(QLocale::German, QLocale::Germany)), "dd.MM.yy");
    EXPECT_FALSE(CDateTimeFormat::LocaleTimePattern(kEnglish).isEmpty());
    EXPECT_LE(CDateTimeFormat::LocaleTimePattern(kEnglish).size(), 90);
}
