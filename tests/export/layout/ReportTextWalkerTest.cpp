// The report text walker: rows and cells of the report texts the report lists print.
#include <gtest/gtest.h>

#include "export/ReportTextWalker.h"

namespace {

using Rows = QList<QStringList>;

// Builds one expected row from UTF-8 cell literals; R({""}) is a row with a single empty cell,
// which is how blank lines are expected to come back.
QStringList R(std::initializer_list<const char*> cells)
{
    QStringList r;
    for (const char* c : cells)
        r << QString::fromUtf8(c);
    return r;
}

} // namespace

// Each case splits a text into rows at CR LF, lone LF or lone CR, and into cells at tabs. Text
// after the marker on its own line starts the lower rows, as "-ALARM LEVELS-" does.
TEST(ReportTextWalker, CellsAndRowsOfTheDetailTexts)
{
    struct Case
    {
        const char* name;
        const char* text;
        Rows upper;
        Rows lower;
    } cases[] = {
        {"one TAB", "Instrument Name:\tUnit 7\r\n", {R({"Instrument Name:", "Unit 7"})}, {}},
        {"a TAB run is one step", "Average\t\t\t12.5 PPM\r\n", {R({"Average", "12.5 PPM"})}, {}},
        {"blank lines", "A\r\n\r\nB\r\n", {R({"A"}), R({""}), R({"B"})}, {}},
        {"no marker", "A\r\nB\tC\r\n", {R({"A"}), R({"B", "C"})}, {}},
        {"a star line that is not the marker", "A\r\n*LOG\tx\r\n", {R({"A"}), R({"*LOG", "x"})}, {}},
        {"the marker",
         "A\r\n\r\n*LOGGED*-ALARM LEVELS-\r\n\r\nCO\t\tNONE\r\n",
         {R({"A"}), R({""})},
         {R({"-ALARM LEVELS-"}), R({""}), R({"CO", "NONE"})}},
        {"marker at the end", "A\r\n*LOGGED*", {R({"A"})}, {R({""})}},
        {"lone LF and lone CR are one-character line ends",
         "A\nB\rC\r\n",
         {R({"A"}), R({"B"}), R({"C"})},
         {}},
        {"a last line without a line end keeps its cells", "A\tB", {R({"A", "B"})}, {}},
        {"a text ending in CR LF CR gives one empty row", "A\r\n\r", {R({"A"}), R({""})}, {}},
        {"empty text", "", {R({""})}, {}},
    };
    ReportTextOptions options;
    options.marker = QStringLiteral("*LOGGED*");
    for (const Case& c : cases) {
        const ReportTables t = WalkReportText(QString::fromUtf8(c.text), options);
        EXPECT_EQ(t.upper, c.upper) << c.name;
        EXPECT_EQ(t.lower, c.lower) << c.name;
        // markerFound is compared with whether lower rows are expected, so every marker case needs
        // at least one lower row, as "marker at the end" has with its one empty row.
        EXPECT_EQ(t.markerFound, !c.lower.isEmpty()) << c.name;
    }
}

TEST(ReportTextWalker, OptionsLeaveTheMarkerAloneAndCountEveryTab)
{
    // These options set no marker, so "*LOGGED*C" stays an upper row. Counting each tab turns
    // "A\t\tB" into three cells with an empty middle one.
    ReportTextOptions everyTab;
    everyTab.tabRunIsOneStep = false;
    const ReportTables t = WalkReportText(QStringLiteral("A\t\tB\r\n*LOGGED*C\r\n"), everyTab);
    EXPECT_EQ(t.upper, (Rows{R({"A", "", "B"}), R({"*LOGGED*C"})}));
    EXPECT_TRUE(t.lower.isEmpty());
    // Three columns, matching the three cells of the first row.
    EXPECT_EQ(t.ColumnCount(), 3);
}
