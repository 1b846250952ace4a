// The linearisation's command texts, reply readings, checks and names as tables, with the worked
// examples of the procedure.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "service/production/LinearRules.h"

using namespace linear;

TEST(LinearRules, CommandTexts)
{
    EXPECT_EQ(QueryText({1}), QByteArray("#1?"));
    EXPECT_EQ(QueryText({306, 307, 302, 2}), QByteArray("#306?\r\n#307?\r\n#302?\r\n#2?"));
    EXPECT_EQ(QueryText({387, 388}, true), QByteArray("#387?\r\n#388?\r\n"));
    struct Word
    {
        int value;
        QByteArray text;
    };
    const Word words[] = {
        {25, "#317#25$\r\n#318#0$\r\n"},       {256, "#317#0$\r\n#318#1$\r\n"},
        {35000, "#317#184$\r\n#318#136$\r\n"}, {-1, "#317#-1$\r\n#318#0$\r\n"}, // the low part keeps the sign
        {-300, "#317#-44$\r\n#318#-1$\r\n"},
    };
    for (const Word& w : words)
        EXPECT_EQ(WordWrite(317, w.value), w.text) << w.value;
    const QByteArray mode = ModeText(QStringLiteral("Prepare Mode"), true);
    EXPECT_TRUE(mode.startsWith("#42#80$\r\n#43#114$\r\n#44#101$\r\n"));
    EXPECT_TRUE(mode.endsWith("#53#101$\r\n#54#0$\r\n#157#8$\r\n#158#7$\r\n"));
    EXPECT_EQ(ModeText(QString(QChar(0xE9)), false), QByteArray("#42#-23$\r\n#43#0$\r\n")); // signed codes
    EXPECT_EQ(FinalFlagsWrite(), QByteArray("#127#0$\r\n#157#88$\r\n#158#2$\r\n"));
    EXPECT_EQ(DateWrite(QDate(2024, 3, 5)), QByteArray("#397#5$\r\n#398#3$\r\n#399#25$\r\n"));
    EXPECT_EQ(DateWrite(QDate()), QByteArray("#397#-1$\r\n#398#-1$\r\n#399#-1$\r\n"));
    EXPECT_TRUE(
        FactorsWrite({35000.7f, 32768, 32768, 32768, 32768}).startsWith("#387#184$\r\n#388#136$\r\n"));
}

TEST(LinearRules, FlatLinearEntry)
{
    struct Case
    {
        QString entry;
        std::optional<QByteArray> command;
    };
    const Case cases[] = {
        {QStringLiteral("FLT#300#1$\r\n#301#0$\r\n"), QByteArray("#300#1$\r\n#301#0$\r\n")},
        {QStringLiteral("FLT\r\n#300#1$"), QByteArray("#300#1$")},
        {QStringLiteral("FLT#300#-2$"), QByteArray("#300#-2$")},
        {QString(), std::nullopt},                             // missing
        {QStringLiteral("FLT"), std::nullopt},                 // label only
        {QStringLiteral("FLT#1?"), std::nullopt},              // a query
        {QStringLiteral("FLT#300#1$\n#301#0$"), std::nullopt}, // a bare LF
        {QStringLiteral("XFLT#300#1$"), std::nullopt},         // not the entry
        {QStringLiteral("FLT#300#1$junk"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlatLinearCommand(c.entry), c.command) << c.entry.toStdString();
}

TEST(LinearRules, CountsAndDecimalPlaces)
{
    // The cal gas is rounded like the points: 0.29 at two places is 29 (truncation gave 28).
    EXPECT_EQ(ToCounts(2.5f, 1), 25);
    EXPECT_EQ(ToCounts(255.6f, 0), 256);
    EXPECT_EQ(ToCounts(0.29f, 2), 29);
    EXPECT_EQ(FromCounts(25, 1), 2.5f);
    // Values beyond int are held at its ends; not a number is 0.
    EXPECT_EQ(ToCounts(1e12f, 0), std::numeric_limits<int>::max());
    EXPECT_EQ(ToCounts(-1e12f, 0), std::numeric_limits<int>::min());
    EXPECT_EQ(ToCounts(std::nanf(""), 2), 0);
    EXPECT_TRUE(CountsFit(655.35f, 2));
    EXPECT_FALSE(CountsFit(655.36f, 2));
    EXPECT_FALSE(CountsFit(-0.01f, 2));
    EXPECT_FALSE(CountsFit(std::nanf(""), 0));
    EXPECT_EQ(DecimalPlaces(0x80, 0), 2);
    EXPECT_EQ(DecimalPlaces(0x80, 0x36), 0);
    EXPECT_EQ(DecimalPlaces(0xC0, 0x35), 0);
    const auto overflow = ReadOverflowReply(QByteArray("\xE8\x03\x80\x00", 4));
    ASSERT_TRUE(overflow);
    EXPECT_EQ(overflow->decimals, 2);
    EXPECT_FLOAT_EQ(overflow->overflow, 10.0f);
    EXPECT_FALSE(ReadOverflowReply(QByteArray("\xE8\x03\x80", 3))); // short
    const QByteArray values = ValuesWrite(2.5f, {0, 2.5f, 5, 7.5f, 10}, {185, 180, 180, 180, 180}, 1);
    EXPECT_TRUE(values.startsWith("#317#25$\r\n#318#0$\r\n#377#0$\r\n"));
    EXPECT_TRUE(values.contains("#147#185$\r\n#148#0$\r\n"));
    EXPECT_EQ(values.count("\r\n"), 22);
}

TEST(LinearRules, PrepareEntryChecks)
{
    struct Case
    {
        float calGas;
        std::array<float, 5> points;
        float overflow;
        const char* error; // "" passes
    };
    const Case cases[] = {
        {10.0f, {0, 2, 5, 8, 10}, 10.0f, ""},
        {10.01f, {0, 2, 5, 8, 10.01f}, 10.0f, "Incorrect Cal Gas Level"},
        {0.0f, {0, 2, 5, 8, 10}, 10.0f, "Incorrect Cal Gas Level"},
        {5.0f, {-1, 2, 5, 8, 10}, 10.0f, "Linearisation Points must be positive"},
        {2.0f, {1, 2, 2, 3, 4}, 10.0f, "Linearisation Points cannot be equal"},
        {2.0f, {1, 3, 2, 4, 5}, 10.0f, "Linearisation Points cannot be equal"},
        {4.5f, {0, 2, 5, 8, 10}, 10.0f, "One Linearisation Point must equal"},
        // What the unit's 16-bit words can take (one place: 6553.5): a point typed beyond it is refused
        // before anything is sent (it went out as "#384#-8388608$").
        {10.0f, {0, 2, 10, 6553, 6553.5f}, 10.0f, ""},
        {10.0f, {0, 2, 10, 6553, 6553.6f}, 10.0f, "Linearisation Points must be within the range"},
        {10.0f, {0, 2, 10, 6553, 1e12f}, 10.0f, "Linearisation Points must be within the range"},
        {10.0f, {0, 2, 10, 6553, 3.4e38f}, 10.0f, "Linearisation Points must be within the range"},
    };
    for (const Case& c : cases) {
        const QString error = PrepareInputError(c.calGas, c.points, c.overflow, 1);
        const QString want = QString::fromLatin1(c.error);
        EXPECT_EQ(error.left(want.isEmpty() ? error.size() : want.size()).toStdString(), want.toStdString())
            << c.calGas;
    }
}

TEST(LinearRules, UnitRepliesAndPhase)
{
    // Cal gas 25 counts, points 0, 25, 50, 75, 100, one decimal place, prepared, type byte 0.
    QByteArray reply("\x19\x00\x00\x00\x19\x00\x32\x00\x4B\x00\x64\x00\x40\x01\x00", 15);
    auto points = ReadPointsReply(reply);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->calGas, 2.5f);
    EXPECT_EQ(points->levels[4], 10.0f);
    EXPECT_TRUE(PointsValid(*points));
    reply[14] = 0x36; // no decimal places
    points = ReadPointsReply(reply);
    EXPECT_EQ(points->calGas, 25.0f);
    reply[13] = 0; // not prepared
    EXPECT_FALSE(PointsValid(*ReadPointsReply(reply)));
    EXPECT_FALSE(ReadPointsReply(reply.left(14)));

    const QByteArray flat("\x00\x80\x00\x80\x00\x80\x00\x80\x00\x80", 10);
    EXPECT_EQ(PhaseOf(*ReadFactorsReply(flat)), 0);
    QByteArray corrected = flat;
    corrected[6] = 0x01;
    EXPECT_EQ(PhaseOf(*ReadFactorsReply(corrected)), 1);
    EXPECT_EQ(PhaseName(0), QStringLiteral("Second Phase"));
    EXPECT_EQ(PhaseName(1), QStringLiteral("Final Phase"));
}

TEST(LinearRules, FilingNamesAndWindowMaths)
{
    EXPECT_EQ(IncompleteName(QStringLiteral("/p/"), 1234),
              QStringLiteral("/p/Incomplete/Incomplete_1234.mlg"));
    EXPECT_EQ(CompleteName(QStringLiteral("/p/"), QDate(2024, 3, 5), 1234),
              QStringLiteral("/p/Complete/20240305_1234.mlg"));
    EXPECT_EQ(SerialPartOf(QStringLiteral("Incomplete_1234.mlg")), QStringLiteral("1234"));
    EXPECT_EQ(SerialPartOf(QStringLiteral("Incomplete_12_34.mlg")), QStringLiteral("12_34"));
    EXPECT_EQ(SerialPartOf(QStringLiteral("Incomplete.mlg")), QString());
    EXPECT_EQ(SecondsBetween(0.0, 1.5 / 86400.0), 2); // halves away from zero
    EXPECT_EQ(SecondsBetween(0.0, 1.49 / 86400.0), 1);
    // A damaged record's window start: none for a time that is not a number, held within +-2e9 s
    // for one decades away; the window after such a start reads no readings.
    EXPECT_FALSE(SecondsBetween(0.0, std::nan("")).has_value());
    EXPECT_FALSE(SecondsBetween(0.0, HUGE_VAL).has_value());
    EXPECT_EQ(SecondsBetween(45000.0, 45000.0 + 68 * 365.25), 2000000000);
    EXPECT_EQ(SecondsBetween(45000.0, 45000.0 - 68 * 365.25), -2000000000);
    EXPECT_EQ(WindowAverage(std::vector<float>(10, 2.0f), 2000000000), 0.0f);
    EXPECT_EQ(WindowAverage(std::vector<float>(10, 2.0f), std::numeric_limits<int>::max()), 0.0f);
    EXPECT_EQ(WindowAverage(std::vector<float>(10, 2.0f), 0), 1.0f); // missing readings count as 0
    EXPECT_TRUE(AverageInTolerance(8.0f, 10.0f));
    EXPECT_FALSE(AverageInTolerance(7.9f, 10.0f));
    EXPECT_NEAR(FactorOf(12.1f, 10.0f), 39649.28, 0.01);
    EXPECT_FALSE(FactorInLimits(FactorOf(12.1f, 10.0f)));
    EXPECT_EQ(FactorOf(3.0f, 0.0f), 32768.0); // a zero level: flat factor
    EXPECT_FALSE(FactorInLimits(std::nan("")));
}
