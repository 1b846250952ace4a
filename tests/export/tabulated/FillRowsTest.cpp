#include <gtest/gtest.h>

#include "export/SpreadSheet.h"
#include "export/SpreadShtList.h"
#include "export/TabulatedTable.h"

namespace {

using namespace TabulatedTable;
constexpr std::int32_t M = TabulatedData::kMarker;

const OleDateTime kStart(2024, 3, 12, 8, 0, 0);

TabulatedData Table(std::vector<std::vector<std::int32_t>> columns, int rows, int decimals = 1,
                    float fullScale = 100.0f)
{
    TabulatedData d;
    for (auto& values : columns) {
        TabulatedColumn c;
        c.decimals = decimals;
        c.fullScale = fullScale;
        c.values = std::move(values);
        d.columns.push_back(std::move(c));
    }
    d.rowCount = rows;
    d.firstTime = kStart;
    d.step = OleDateTimeSpan::fromSeconds(60);
    return d;
}

// Seconds of each row after the first row time.
std::vector<long> Seconds(const TabulatedRows& rows)
{
    std::vector<long> out;
    for (double t : rows.times)
        out.push_back(std::lround((t - kStart.value()) * 86400.0));
    return out;
}

} // namespace

// Rows, their times and data indexes: plain rows, a gap marker with its jump, a marker in the last
// rows without both jump words, a column shorter than the rows.
TEST(TabulatedFillRows, TimesAndIndexes)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<std::int32_t>> columns;
        int rows;
        std::vector<long> seconds;
        std::vector<std::int32_t> index;
    } cases[] = {
        {"plain", {{10, 20, 30}}, 3, {0, 60, 120}, {0, 1, 2}},
        // Jump words 0, 3: the next row is 3 x 10 s after the marker's row time.
        {"gap", {{10, M, 0, 3, 40, 50}}, 6, {0, 90, 150}, {0, 4, 5}},
        // A jump of 65536 + 2 units.
        {"long gap", {{M, 1, 2, 7}}, 4, {(65536L + 2) * 10}, {3}},
        {"marker in the second column", {{10, 99, 0, 0, 40}, {11, M, 0, 6, 41}}, 5, {0, 120}, {0, 4}},
        {"marker without jump words ends", {{10, 20, M, 0}}, 4, {0, 60}, {0, 1}},
        {"marker as the last entry", {{10, M}}, 2, {0}, {0}},
        {"short column", {{10}}, 3, {0, 60, 120}, {0, 1, 2}},
        {"no rows", {{10, 20}}, 0, {}, {}},
    };
    for (Case& c : cases) {
        const TabulatedRows rows = FillRows(Table(c.columns, c.rows));
        EXPECT_EQ(Seconds(rows), c.seconds) << c.name;
        EXPECT_EQ(rows.index, c.index) << c.name;
    }
}

// Over-range flags sit at (row, column + 2) of the rows as listed, for every gas column, and a
// column with decimals outside 0 to 3 shows empty cells and no flag.
TEST(TabulatedFillRows, OverRangeFlagsAndCellTexts)
{
    std::vector<std::vector<std::int32_t>> columns(15, std::vector<std::int32_t>{50, M, 0, 1, 1001});
    TabulatedData d = Table(columns, 5, 1, 100.0f);
    const TabulatedRows rows = FillRows(d);
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows.overRange.shape()[1], 17u);
    for (int c = 0; c < 15; ++c) {
        EXPECT_EQ(rows.overRange[0][c + 2], 0) << c;
        EXPECT_EQ(rows.overRange[1][c + 2], 1) << c; // 100.1 > 100
    }

    struct Text
    {
        std::int32_t stored;
        int decimals;
        const char* text;
    } texts[] = {{1234, 2, "12.34"},
                 {-5, 1, "-0.5"},
                 {7, 0, "7"},
                 {0, 3, "0.000"},
                 {-1200, 3, "-1.200"},
                 {5, 4, ""},
                 {5, -1, ""},
                 {2147483647, 3, "2147483.647"},
                 {-2147483647, 0, "-2147483647"}};
    for (const Text& t : texts)
        EXPECT_EQ(CellText(t.stored, t.decimals), QString::fromLatin1(t.text))
            << t.stored << "/" << t.decimals;
    EXPECT_EQ(CellText(1234, 2, QLatin1Char(',')), QStringLiteral("12,34"));
    EXPECT_FALSE(OverRange(100000, 5, 1.0f));

    // Scaling rounds half away from zero and never gives the marker.
    EXPECT_EQ(Scale(2.5, 0), 3);
    EXPECT_EQ(Scale(-2.5, 0), -3);
    EXPECT_EQ(Scale(1.25f, 2), 125);
    EXPECT_EQ(Scale(-1e12, 3), -2147483647);
    EXPECT_EQ(Scale(1e12, 3), 2147483647);
}

// The events sort keys: by time on the first column, by the first letter elsewhere; descending
// reverses both ("GAS" before "SYSTEM" ascending).
TEST(TabulatedFillRows, EventSortKeys)
{
    EXPECT_LT(CSpreadSheet::EventSortKey(1, QStringLiteral("GAS"), 0, false),
              CSpreadSheet::EventSortKey(1, QStringLiteral("SYSTEM"), 0, false));
    EXPECT_GT(CSpreadSheet::EventSortKey(1, QStringLiteral("GAS"), 0, true),
              CSpreadSheet::EventSortKey(1, QStringLiteral("SYSTEM"), 0, true));
    EXPECT_EQ(CSpreadSheet::EventSortKey(2, QStringLiteral("Gas alarm"), 0, false),
              CSpreadSheet::EventSortKey(2, QStringLiteral("GAS"), 0, false));
    EXPECT_LT(CSpreadSheet::EventSortKey(0, QString(), 45000.1, false),
              CSpreadSheet::EventSortKey(0, QString(), 45000.2, false));
    EXPECT_GT(CSpreadSheet::EventSortKey(0, QString(), 45000.1, true),
              CSpreadSheet::EventSortKey(0, QString(), 45000.2, true));
}

// Flag tables: the last non-empty table covering a cell decides; cells outside are clear.
TEST(TabulatedFillRows, FlagTablesOfTheList)
{
    CSpreadShtList list;
    EXPECT_FALSE(list.IsFlagged(0, 0));
    list.SizeFlagTable(0, 4, 4);
    list.SetFlag(0, 1, 2, true);
    list.SetFlag(0, 9, 9, true); // outside: ignored
    EXPECT_TRUE(list.IsFlagged(1, 2));
    EXPECT_FALSE(list.IsFlagged(9, 9));
    list.SizeFlagTable(2, 2, 2); // covers (1, 1) only up to column 1
    EXPECT_TRUE(list.IsFlagged(1, 2));
    list.SetFlag(2, 1, 1, true);
    list.SetFlag(0, 1, 1, false);
    EXPECT_TRUE(list.IsFlagged(1, 1));
    list.SetFlag(0, 0, 0, true);
    EXPECT_FALSE(list.IsFlagged(0, 0)); // table 2 covers it and is clear there
}
