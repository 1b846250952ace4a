/*
 * Each test feeds fixed inputs to one CsvExport helper and compares the whole result with a
 * hand-written expectation; nothing is shared between tests. FormatReading alone is checked
 * against the fixture's Printf, and EventLabels takes its input from the fixture's Label builder.
 * Failure messages add the case's input so a broken row can be found.
 */
#include <utility>

#include <gtest/gtest.h>

#include "export/CsvExport.h"
#include "tests/export/csv/CsvFixture.h"

using namespace CsvExport;

TEST(CsvRules, MiningOrder)
{
    struct Case
    {
        QStringList names;
        std::vector<int> order;
    } cases[] = {
        {{" CO", " O2"}, {255, 0, 255, 255, 1}},
        {{"CO2", " CO2", "CH4", "CH4"}, {2, 255, 255, 0, 255, 1}}, // first match only; " CO2" is extra
        {{"H2", " H2", "co"}, {255, 255, 1, 255, 255, 0, 2}},
        {{}, {255, 255, 255, 255, 255}},
    };
    // The message joins the names with "|", so a failing case shows which list it was.
    for (const Case& c : cases)
        EXPECT_EQ(MiningOrder(c.names), c.order) << c.names.join('|').toStdString();
    EXPECT_EQ(MiningTitle(3), QStringLiteral(" CO2"));

    // The name tables' short names meet the mining names: two-letter names are padded to three.
    const std::pair<const char*, const char*> names[] = {
        {"CO", " CO"},  {"O2", " O2"},    {"H2", " H2"},    {"CH4", "CH4"},
        {"CO2", "CO2"}, {" CO2", " CO2"}, {"Temp", "Temp"}, {"", "   "},
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(MiningShortName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(CsvRules, QuoteCell)
{
    struct Case
    {
        const char* text;
        const char* separator;
        const char* out;
    } cases[] = {
        {"12.5", ",", "12.5"},     {"12,5", ",", "\"12,5\""},
        {"12,5", ";", "12,5"},     {"a\"b", ";", "\"a\"\"b\""},
        {"a\rb", ";", "\"a\rb\""}, {"a\nb", "\t", "\"a\nb\""},
        {"-1.0", "-", "\"-1.0\""}, {"", ",", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuoteCell(QString::fromLatin1(c.text), QString::fromLatin1(c.separator)),
                  QString::fromLatin1(c.out))
            << c.text;
}

TEST(CsvRules, FormatReadingMatchesPrintf)
{
    // Each float is widened to double before printf, so a value such as 2.675f rounds by its
    // binary value, the same way in both.
    const float values[] = {0.0f, 12.5f, -3000.0f, 0.05f, 2.675f, 1e7f, -0.04f, 99.95f};
    for (float v : values)
        for (int d = 0; d <= 3; ++d)
            EXPECT_EQ(FormatReading(v, d, QLatin1Char('.')), Printf(double(v), d)) << v << " " << d;
    EXPECT_EQ(FormatReading(12.5f, 1, QLatin1Char(',')), QStringLiteral("12,5"));
}

TEST(CsvRules, SensorDecay)
{
    // Start level 100, end 80: the last of five readings is multiplied by 1.25, the first by 1.
    EXPECT_FLOAT_EQ(ApplySensorDecay(10.0f, 1, 5, 100.0, 80.0), 10.0f);
    EXPECT_FLOAT_EQ(ApplySensorDecay(10.0f, 5, 5, 100.0, 80.0), 12.5f);
    // Reading 3 of 5 lies halfway, so its factor is 1 + 0.25 × 2/4 = 1.125, giving 11.25.
    EXPECT_FLOAT_EQ(ApplySensorDecay(10.0f, 3, 5, 100.0, 80.0), 11.25f);
    EXPECT_FLOAT_EQ(ApplySensorDecay(-5.0f, 5, 5, 100.0, 80.0), -5.0f); // negative left alone
    EXPECT_FLOAT_EQ(ApplySensorDecay(10.0f, 1, 1, 100.0, 80.0), 10.0f); // a single reading
    EXPECT_FLOAT_EQ(ApplySensorDecay(10.0f, 5, 5, 0.0, 50.0), 10.0f);   // start level 0
}

TEST(CsvRules, JoinedPartOfRow)
{
    const std::vector<std::uint16_t> counts{2, 3, 4};
    // Counts 2, 3, 4 give rows 0–1 part 0, rows 2–4 part 1 and rows 5–8 part 2; rows 9 and 10,
    // past the total of 9, stay in the last part.
    const int expected[] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2};
    for (int row = 0; row < 11; ++row)
        EXPECT_EQ(JoinedPartOfRow(counts, row), expected[row]) << row;
    EXPECT_EQ(JoinedPartOfRow({2, 0, 5}, 9), 1); // a count of 0 keeps every later row
    EXPECT_EQ(JoinedPartOfRow({}, 3), 0);
}

TEST(CsvRules, EventLabelsInTimeOrder)
{
    const std::vector<GraphLabel> labels = {Label(5, "user", 0, 0), Label(7, "A", 1, 0),
                                            Label(2, "B", 0, 1),    Label(5, "C", 0, 1),
                                            Label(5, "D", 1, 0),    Label(9, "user2", 0, 0)};
    QStringList order;
    for (const GraphLabel& l : EventLabels(labels))
        order << l.secondText;
    // "user" and "user2" set neither flag and are dropped; the rest sort by time, and at time 5
    // "D" comes before "C" although it follows it in the list.
    EXPECT_EQ(order, (QStringList{"B", "D", "C", "A"}));
}
