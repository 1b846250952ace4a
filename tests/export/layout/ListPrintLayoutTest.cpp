// The list printer's layout rules: rows per page, page counts, column edges, page runs, time left,
// and where each global row of a two-list print lands.
#include <gtest/gtest.h>

#include "export/ListPrintLayout.h"

using namespace ListPrintLayout;

TEST(ListPrintLayout, RowsPerPageUseTheRowPitchAndNeverFallBelowOne)
{
    struct Case
    {
        int area, rowHeight, header, footer, expected;
    } cases[] = {
        {1000, 19, 40, 0, 47},                      // (1000 - 19 - 40) / 20
        {1000, 19, 40, 15, 46},                     // the footer text height counts
        {120, 19, 40, 0, 3},    {50, 19, 40, 0, 1}, // large fonts on small paper: still one row
        {10, 100, 200, 30, 1},                      // negative room
        {0, -1, 0, 0, 1},                           // a zero pitch cannot divide by zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowsPerPage(c.area, c.rowHeight, c.header, c.footer), c.expected)
            << c.area << " " << c.rowHeight;
}

TEST(ListPrintLayout, PageCountRoundsUpAndIsAtLeastOne)
{
    EXPECT_EQ(PageCount(25, 10), 3);
    EXPECT_EQ(PageCount(20, 10), 2);
    EXPECT_EQ(PageCount(1, 10), 1);
    EXPECT_EQ(PageCount(0, 10), 1);
    EXPECT_EQ(PageCount(7, 0), 7); // rows per page guarded to 1
}

TEST(ListPrintLayout, ColumnEdgesSpanThePrintArea)
{
    EXPECT_EQ(ColumnEdges({100, 50, 50}, 1000), (std::vector<int>{0, 500, 750, 1000}));
    EXPECT_EQ(ColumnEdges({1, 1, 1}, 100), (std::vector<int>{0, 33, 66, 100})); // truncated
    EXPECT_EQ(ColumnEdges({0, 0}, 100), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(ColumnEdges({}, 100), (std::vector<int>{0}));
}

TEST(ListPrintLayout, EdgesMoveSoThatNoTextIsCutWhereTheRowHasRoom)
{
    struct Case
    {
        const char* name;
        std::vector<int> edges, needs, expected;
    } cases[] = {
        {"every text fits: unchanged", {0, 600, 800, 1000}, {100, 150, 150}, {0, 600, 800, 1000}},
        {"a wide first column gives room to a long alarm level",
         {0, 600, 800, 1000},
         {100, 350, 150},
         {0, 463, 813, 1000}},
        {"two columns short, room from the first in proportion",
         {0, 600, 800, 1000},
         {200, 300, 300},
         {0, 400, 700, 1000}},
        {"not enough room: the short columns share what there is",
         {0, 100, 200, 300},
         {90, 200, 140},
         {0, 90, 197, 300}},
        {"nothing to spare: unchanged", {0, 100, 200}, {150, 150}, {0, 100, 200}},
        {"one column or none: unchanged", {0, 100}, {500}, {0, 100}},
        {"needs missing: unchanged", {0, 100, 200}, {}, {0, 100, 200}},
    };
    for (const Case& c : cases) {
        const std::vector<int> edges = FitEdgesToTexts(c.edges, c.needs);
        EXPECT_EQ(edges, c.expected) << c.name;
        EXPECT_EQ(edges.back(), c.edges.back()) << c.name;
    }
}

TEST(ListPrintLayout, PageRangeStepsForwardsBackwardsAndStopsAtUnknownCount)
{
    struct Case
    {
        int from, to, min, max;
        PageRun expected;
    } cases[] = {
        {1, 3, 1, 3, {1, 4, 1, 3}},
        {3, 1, 1, 3, {3, 0, -1, 3}}, // backwards
        {0, 9, 1, 5, {1, 6, 1, 5}},  // clamped into [min, max]
        {2, 2, 1, 5, {2, 3, 1, 1}},
        {1, 65535, 1, 65535, {1, 65535, 1, 65534}}, // unknown count: stop stays 65535
        {1, 1, 1, 0, {1, 2, 1, 1}},                 // maximum raised to the minimum
    };
    for (const Case& c : cases) {
        const PageRun r = PageRange(c.from, c.to, c.min, c.max);
        EXPECT_EQ(r.start, c.expected.start) << c.from << ".." << c.to;
        EXPECT_EQ(r.stop, c.expected.stop) << c.from << ".." << c.to;
        EXPECT_EQ(r.step, c.expected.step) << c.from << ".." << c.to;
        EXPECT_EQ(r.count, c.expected.count) << c.from << ".." << c.to;
    }
    EXPECT_TRUE(ContinuePrinting(5, 3));
    EXPECT_TRUE(ContinuePrinting(kUnknownPageCount, 1));
    EXPECT_FALSE(ContinuePrinting(kUnknownPageCount, 2));
}

TEST(ListPrintLayout, TimeLeftText)
{
    struct Case
    {
        int pages, done;
        unsigned average;
        const char* expected;
    } cases[] = {
        {5, 1, 0, "??"},           // nothing timed yet on the first page
        {5, 2, 2000, "8 seconds"}, // (5 - 2 + 1) x 2 s
        {5, 2, 20000, "1 Minutes, 20 Seconds"},
        {3, 3, 30000, "30 seconds"},
        {3, 2, 30000, "60 seconds"}, // exactly a minute is not over one
        {1, 1, 5000, ""},            // a one-page run shows nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeLeftText(c.pages, c.done, c.average), QString::fromLatin1(c.expected));
    EXPECT_EQ(PercentText(2, 5), QStringLiteral("40 %"));
}

TEST(ListPrintLayout, SecondListTakesOverOnItsPageAndFromThePageFirstRowAfterIt)
{
    // First list 12 rows, second list 9: 12 + 4 + 9 = 25 global rows at 10 a page.
    const int first = 12, rows = 25, perPage = 10;
    const PageRows p1 = RowsOfPage(1, perPage, rows);
    const PageRows p2 = RowsOfPage(2, perPage, rows);
    const PageRows p3 = RowsOfPage(3, perPage, rows);
    EXPECT_EQ(p3.first, 20);
    EXPECT_EQ(p3.end, 25);

    const PageLists l1 = ListsOfPage(p1, first, true);
    EXPECT_EQ(l1.titleList, 0);
    EXPECT_FALSE(l1.switchesHere);
    EXPECT_EQ(l1.end, 10);
    const PageLists l2 = ListsOfPage(p2, first, true);
    EXPECT_EQ(l2.titleList, 0);
    EXPECT_TRUE(l2.switchesHere);
    EXPECT_EQ(l2.end, 16); // the page ends 4 rows earlier
    const PageLists l3 = ListsOfPage(p3, first, true);
    EXPECT_EQ(l3.titleList, 1); // taken from the page's first row, also when printed alone or backwards
    EXPECT_FALSE(l3.switchesHere);

    struct Case
    {
        int global, pageFirst, list, row;
    } cases[] = {
        {11, 10, 0, 11}, {12, 10, 1, 0}, {15, 10, 1, 3}, // the switching page restarts at row 0
        {20, 20, 1, 4},  {24, 20, 1, 8},                 // later pages: global - (12 + 4)
    };
    for (const Case& c : cases) {
        const RowPlace p = PlaceOfRow(c.global, c.pageFirst, first, true);
        EXPECT_EQ(p.list, c.list) << c.global;
        EXPECT_EQ(p.row, c.row) << c.global;
    }
    // Rows run on without a gap: the switching page shows second-list rows 0..3, page 3 from row 4.
    EXPECT_EQ(PlaceOfRow(l2.end - 1, p2.first, first, true).row + 1,
              PlaceOfRow(p3.first, p3.first, first, true).row);
}

TEST(ListPrintLayout, FirstListEndingAtAPageBoundarySwitchesAtTheTopOfTheNextPage)
{
    const int first = 10, rows = 10 + 4 + 3, perPage = 10;
    const PageRows p2 = RowsOfPage(2, perPage, rows);
    const PageLists l2 = ListsOfPage(p2, first, true);
    EXPECT_EQ(l2.titleList, 0); // the first list's column titles head the page
    EXPECT_TRUE(l2.switchesHere);
    EXPECT_EQ(PlaceOfRow(10, 10, first, true).list, 1);
    EXPECT_EQ(PlaceOfRow(10, 10, first, true).row, 0);
    // Without a second list nothing switches, whatever the row count says.
    EXPECT_FALSE(ListsOfPage(p2, first, false).switchesHere);
    EXPECT_EQ(PlaceOfRow(12, 10, first, false).list, 0);
}

// A first list ending in a page's last three slots leaves them empty: the separator, heading and
// column titles open the next page, and the pages after it cover the rows they would without the pad.
TEST(ListPrintLayout, SecondListHeadingThatDoesNotFitOpensTheNextPage)
{
    const int perPage = 10;
    struct Case
    {
        int first;
        int pad;
    } pads[] = {{6, 0}, {7, 3}, {8, 2}, {9, 1}, {10, 0}, {17, 3}, {0, 0}, {3, 0}};
    for (const Case& c : pads) {
        EXPECT_EQ(SecondListPad(perPage, c.first, true), c.pad) << c.first;
        EXPECT_EQ(SecondListPad(perPage, c.first, false), 0) << c.first;
    }
    EXPECT_EQ(SecondListPad(4, 3, true), 0); // a page of four rows cannot hold them anyway

    // First list 8 rows, second 9: 8 + 4 + 9 = 21 rows and a pad of 2 make 3 pages.
    const int first = 8, rows = 21;
    EXPECT_EQ(ListPageCount(rows, perPage, first, true), 3);
    EXPECT_EQ(ListPageCount(rows, perPage, first, false), 3);
    EXPECT_EQ(ListPageCount(rows - 1, perPage, first, false), 2);
    const PageRows p1 = ListRowsOfPage(1, perPage, rows, first, true);
    const PageRows p2 = ListRowsOfPage(2, perPage, rows, first, true);
    const PageRows p3 = ListRowsOfPage(3, perPage, rows, first, true);
    EXPECT_EQ(p1.first, 0);
    EXPECT_EQ(p1.end, 8); // the first list only: no switch on page 1
    EXPECT_FALSE(ListsOfPage(p1, first, true).switchesHere);
    EXPECT_EQ(p2.first, 8);
    EXPECT_EQ(p2.end, 18);
    const PageLists l2 = ListsOfPage(p2, first, true);
    EXPECT_TRUE(l2.switchesHere); // at the top, as at a page boundary
    EXPECT_EQ(l2.end, 14);        // second-list rows 0..5 under the four slots
    EXPECT_EQ(p3.first, 18);
    EXPECT_EQ(p3.end, 21);
    EXPECT_EQ(ListsOfPage(p3, first, true).titleList, 1);
    EXPECT_EQ(PlaceOfRow(l2.end - 1, p2.first, first, true).row + 1,
              PlaceOfRow(p3.first, p3.first, first, true).row);
    EXPECT_EQ(PlaceOfRow(p3.end - 1, p3.first, first, true).row, 8); // the second list's last row
    // Without a pad the rows are those of RowsOfPage.
    const PageRows plain = ListRowsOfPage(2, perPage, 25, 12, true);
    EXPECT_EQ(plain.first, 10);
    EXPECT_EQ(plain.end, 20);
}

TEST(ListPrintLayout, FillTemplateAndMargins)
{
    EXPECT_EQ((FillTemplate(QStringLiteral("Page %d of %d"),
                            QStringList{QStringLiteral("2"), QStringLiteral("5")})),
              QStringLiteral("Page 2 of 5"));
    EXPECT_EQ(
        (FillTemplate(QStringLiteral("%d %% %s %s"), QStringList{QStringLiteral("1"), QStringLiteral("a")})),
        QStringLiteral("1 % a "));
    EXPECT_EQ(MillimetresToDevice(10, 254), 100);
    EXPECT_EQ(MillimetresToDevice(10, 1200), 472);
}
