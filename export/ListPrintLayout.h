#pragma once
// The layout rules of the list printer (CListCtrlPrint) and the page loop of the print job
// (CPrinterJob), as pure functions. Lengths are device units of the printer; times are milliseconds.

#include <vector>

#include <QString>
#include <QStringList>

namespace ListPrintLayout {

// A page maximum of this value means "page count unknown": only page 1 is printed.
inline constexpr int kUnknownPageCount = 65535;
// Row slots the second list's separator, heading and column-title row take (one row pitch each).
inline constexpr int kSecondListSlots = 4;

// Rows that fit below the header band and the column-title row, above the footer text, at one row
// pitch (row height + 1) each; at least 1, however large the fonts or small the paper.
int RowsPerPage(int areaHeight, int rowHeight, int headerBand, int footerTextHeight);

// Pages for `rows` rows at `rowsPerPage` a page: rounded up, at least 1.
int PageCount(int rows, int rowsPerPage);

// Column edges from the header's raw widths: entry 0 is 0, entry i+1 the right edge of column i,
// the running sums scaled by areaWidth / sum of widths and truncated, so the last edge is areaWidth.
// Widths that add up to 0 share the width equally.
std::vector<int> ColumnEdges(const std::vector<int>& widths, int areaWidth);

// Column edges moved so that no text is cut where the print area has room: `needs` holds the width
// each column's widest text takes (its padding included). A column narrower than its need widens,
// and the room comes from columns wider than theirs, in proportion to what each can spare; where the
// spare room is short, the narrow columns share it in proportion to what they lack. Edges whose
// columns all hold their texts are returned unchanged; the last edge never moves.
std::vector<int> FitEdgesToTexts(const std::vector<int>& edges, const std::vector<int>& needs);

// The pages a run visits: from `start` in steps of `step` up to, not including, `stop`; `count`
// pages (|stop - start|). With an unknown maximum (kUnknownPageCount) the stop value stays 65535.
struct PageRun
{
    int start = 1;
    int stop = 2;
    int step = 1;
    int count = 1;
};
PageRun PageRange(int fromPage, int toPage, int minPage, int maxPage);

// The print loop goes on while the page count is known or the page is the first.
bool ContinuePrinting(int maxPage, int currentPage);

// Progress text "%d %%" of pages done out of the run's pages (integer percent).
QString PercentText(int pagesDone, int pageCount);

// Time left after `pagesDone` pages at `averageMs` a page: over a minute "m Minutes, s Seconds" (the
// two words translated); else, for runs of more than one page, "s seconds", or "??" while nothing has
// been timed; a one-page run shows nothing.
QString TimeLeftText(int pageCount, int pagesDone, unsigned averageMs);

// The global rows one page covers: [first, end).
struct PageRows
{
    int first = 0;
    int end = 0;
};
PageRows RowsOfPage(int page, int rowsPerPage, int rowsToPrint);

// Empty row slots put before the second list's separator when the first list ends in one of a page's
// last kSecondListSlots - 1 slots: the separator, heading and column-title row then open the next
// page (as when the first list ends at a page boundary) instead of running into the bottom margin.
// 0 without a second list, when they fit, or on a page of no more than kSecondListSlots rows.
int SecondListPad(int rowsPerPage, int firstCount, bool hasSecond);
// Pages of a list print: the rows to print and the pad.
int ListPageCount(int rowsToPrint, int rowsPerPage, int firstCount, bool hasSecond);
// The global rows one page of a list print covers: as RowsOfPage, except that the page holding the
// pad ends at the first list's end and the pages after it cover the rows they would without the pad.
PageRows ListRowsOfPage(int page, int rowsPerPage, int rowsToPrint, int firstCount, bool hasSecond);

// Where a global row of the print lands. `firstCount` is the first list's row count; with a second
// list the global rows [firstCount, firstCount + 4) are the slots of its separator, heading and
// column-title row. A page takes its starting list from its first global row: a page starting after
// firstCount shows the second list throughout (row = global row - firstCount - 4); a page starting at
// or before it shows the first list and switches over when it reaches firstCount, after which the row
// within the second list restarts at 0 and the page ends 4 rows earlier.
struct RowPlace
{
    int list = 0; // 0 the first list, 1 the second
    int row = 0;  // row within that list (negative: an empty row)
};
// The list whose column titles head `page`, and whether the switch happens on it.
struct PageLists
{
    int titleList = 0;         // columns of the page's title row
    bool switchesHere = false; // the page reaches the first list's end
    int end = 0;               // global row where drawing stops
};
PageLists ListsOfPage(const PageRows& rows, int firstCount, bool hasSecond);
RowPlace PlaceOfRow(int globalRow, int pageFirstRow, int firstCount, bool hasSecond);

// Device units of a margin given in millimetres at `dotsPerInch`.
int MillimetresToDevice(int millimetres, int dotsPerInch);

// printf-like substitution of "%d" and "%s" in order by the given texts, "%%" as "%": the progress
// dialog's templates and the page-number format are filled with it (never a translated text).
QString FillTemplate(const QString& pattern, const QStringList& values);

} // namespace ListPrintLayout
