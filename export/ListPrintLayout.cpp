/*
 * Pure arithmetic and text helpers for the list printer and its print job, with no painting and no
 * state of their own. RowsPerPage gives the row capacity, and the other row functions build on it.
 * ListPageCount, ListRowsOfPage, ListsOfPage and PlaceOfRow all call or assume the same
 * SecondListPad and kSecondListSlots, so a page's rows, its title list and each row's list index
 * stay consistent. PageRange, ContinuePrinting, PercentText, TimeLeftText and FillTemplate drive
 * the job's page loop and progress dialog.
 */
#include "export/ListPrintLayout.h"

#include <algorithm>
#include <cstdlib>

#include <QStringList>

#include "tables/Translation.h"

namespace ListPrintLayout {

int RowsPerPage(int areaHeight, int rowHeight, int headerBand, int footerTextHeight)
{
    // The pitch is at least 1, so a zero or negative row height can't divide by zero.
    const int pitch = std::max(1, rowHeight + 1);
    // One rowHeight is taken off for the column-title row. Example: area 1000, row 19, header 100,
    // footer 20 gives pitch 20 and (1000-19-100-20)/20 = 43 rows.
    const int rows = (areaHeight - rowHeight - headerBand - footerTextHeight) / pitch;
    return std::max(1, rows);
}

int PageCount(int rows, int rowsPerPage)
{
    rowsPerPage = std::max(1, rowsPerPage);
    // An empty print still counts as one page.
    if (rows <= 0)
        return 1;
    // Ceiling division: 101 rows at 50 a page gives (101+49)/50 = 3 pages.
    return std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);
}

std::vector<int> ColumnEdges(const std::vector<int>& widths, int areaWidth)
{
    std::vector<int> edges(widths.size() + 1, 0);
    long long total = 0;
    // Negative widths count as 0, both in the total and in the running sums below.
    for (int w : widths)
        total += std::max(0, w);
    const int n = int(widths.size());
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        if (total <= 0) {
            // When all widths are 0, the area is split by index: three columns over 100 give edges
            // 33, 66 and 100.
            edges[i + 1] = int((long long)areaWidth * (i + 1) / n);
            continue;
        }
        sum += std::max(0, widths[i]);
        // Running sums are scaled and truncated. Widths {100, 300} over 800 give total 400 and
        // edges 200 and 800.
        edges[i + 1] = int(double(sum) * (double(areaWidth) / double(total)));
    }
    return edges;
}

std::vector<int> FitEdgesToTexts(const std::vector<int>& edges, const std::vector<int>& needs)
{
    const int n = int(edges.size()) - 1;
    // Fewer than two columns, or too few needs, leave nothing to trade.
    if (n <= 1 || int(needs.size()) < n)
        return edges;
    std::vector<long long> widths(std::size_t(n), 0);
    long long lack = 0;
    long long spare = 0;
    for (int i = 0; i < n; ++i) {
        widths[std::size_t(i)] = std::max(0, edges[std::size_t(i) + 1] - edges[std::size_t(i)]);
        const long long need = std::max(0, needs[std::size_t(i)]);
        if (need > widths[std::size_t(i)])
            lack += need - widths[std::size_t(i)];
        else
            spare += widths[std::size_t(i)] - need;
    }
    // Nothing to do when every column fits, or when no column has room to give.
    if (lack == 0 || spare == 0)
        return edges;
    // Only the smaller of the two totals moves, so narrow columns gain at most what they lack and
    // wide ones never drop below their need.
    const long long moved = std::min(lack, spare);
    long long given = 0;
    long long taken = 0;
    int lastNarrow = -1;
    int roomiest = -1; // the wide column with the most room left once cut
    long long roomLeft = -1;
    for (int i = 0; i < n; ++i) {
        const long long w = widths[std::size_t(i)];
        const long long need = std::max(0, needs[std::size_t(i)]);
        if (need > w) {
            // Each column's share is proportional to its own lack or spare. Example: widths {100,
            // 200} and needs {150, 120} give lack 50, spare 80 and moved 50. Column 0 gains 50,
            // column 1 loses 80*50/80 = 50, and the edges become {0, 150, 300}.
            const long long add = (need - w) * moved / lack;
            widths[std::size_t(i)] = w + add;
            given += add;
            lastNarrow = i;
        } else {
            const long long cut = (w - need) * moved / spare;
            widths[std::size_t(i)] = w - cut;
            taken += cut;
            // Any wide column has a room of 0 or more, which beats the starting -1. So roomiest is
            // always set here when spare > 0, and lastNarrow when lack > 0, before the correction
            // below uses them.
            if (widths[std::size_t(i)] - need > roomLeft) {
                roomLeft = widths[std::size_t(i)] - need;
                roomiest = i;
            }
        }
    }
    // The truncations leave a few units over, or short: the last narrow column takes what is over,
    // the roomiest wide column gives what is short, so the columns still span the area (the last
    // edge stays where it was) and a column with room enough gets all it needs.
    if (taken > given)
        widths[std::size_t(lastNarrow)] += taken - given;
    else
        widths[std::size_t(roomiest)] -= given - taken;
    // Edges are rebuilt from edges[0] and the adjusted widths, whose total is unchanged.
    std::vector<int> out(edges.size(), 0);
    out[0] = edges[0];
    for (int i = 0; i < n; ++i)
        out[std::size_t(i) + 1] = int(out[std::size_t(i)] + widths[std::size_t(i)]);
    return out;
}

PageRun PageRange(int fromPage, int toPage, int minPage, int maxPage)
{
    // A maximum below the minimum is raised to it, so clamp gets a valid range.
    maxPage = std::max(maxPage, minPage);
    PageRun run;
    const int end = std::clamp(toPage, minPage, maxPage);
    run.start = std::clamp(fromPage, minPage, maxPage);
    // A "to" page before the "from" page runs backwards.
    run.step = end < run.start ? -1 : 1;
    // Stop is one step past the end. Pages 1 to 3 give stop 4 and count 3; pages 5 to 2 give step
    // -1, stop 1 and count 4. An unknown end keeps stop at 65535, and ContinuePrinting ends that
    // loop after page 1.
    run.stop = end == kUnknownPageCount ? kUnknownPageCount : end + run.step;
    run.count = std::abs(run.stop - run.start);
    return run;
}

bool ContinuePrinting(int maxPage, int currentPage)
{
    // With a known count this is true on every page.
    return maxPage != kUnknownPageCount || currentPage == 1;
}

QString PercentText(int pagesDone, int pageCount)
{
    // Integer percent: 1 of 3 gives 33. A zero count gives 0 rather than dividing by zero.
    const int percent = pageCount > 0 ? 100 * pagesDone / pageCount : 0;
    return QStringLiteral("%1 %").arg(percent);
}

QString TimeLeftText(int pageCount, int pagesDone, unsigned averageMs)
{
    // The +1 counts the current page, because the job calls this after counting it as done.
    // Example: 10 pages, done 3, average 20000 ms gives 8 pages and 160 s, shown as "2 Minutes, 40
    // Seconds".
    const unsigned pagesLeft = unsigned(std::max(0, pageCount - pagesDone + 1));
    const unsigned seconds = unsigned((unsigned long long)pagesLeft * averageMs / 1000u);
    // Exactly 60 seconds still takes the seconds-only text.
    if (seconds > 60) {
        return QStringLiteral("%1 %2, %3 %4")
            .arg(seconds / 60)
            .arg(TranslateText(QStringLiteral("Minutes")))
            .arg(seconds % 60)
            .arg(TranslateText(QStringLiteral("Seconds")));
    }
    if (pageCount > 1)
        return seconds == 0 ? QStringLiteral("??") : QStringLiteral("%1 seconds").arg(seconds);
    return QString();
}

PageRows RowsOfPage(int page, int rowsPerPage, int rowsToPrint)
{
    rowsPerPage = std::max(1, rowsPerPage);
    PageRows r;
    // Pages are 1-based. Page 3 at 40 a page of 100 rows covers [80, 100). Past the last page,
    // first can exceed end.
    r.first = (page - 1) * rowsPerPage;
    r.end = std::min(page * rowsPerPage, rowsToPrint);
    return r;
}

int SecondListPad(int rowsPerPage, int firstCount, bool hasSecond)
{
    if (!hasSecond || rowsPerPage <= kSecondListSlots || firstCount <= 0)
        return 0;
    // Example: 40 rows a page and 78 first-list rows gives used 38. Then 38+4 > 40, so the pad is
    // 2. With 76 rows, 36+4 = 40 fits and the pad is 0.
    const int used = firstCount % rowsPerPage; // slots of the first list's last page
    return used > 0 && used + kSecondListSlots > rowsPerPage ? rowsPerPage - used : 0;
}

int ListPageCount(int rowsToPrint, int rowsPerPage, int firstCount, bool hasSecond)
{
    return PageCount(rowsToPrint + SecondListPad(rowsPerPage, firstCount, hasSecond), rowsPerPage);
}

PageRows ListRowsOfPage(int page, int rowsPerPage, int rowsToPrint, int firstCount, bool hasSecond)
{
    const int pad = SecondListPad(rowsPerPage, firstCount, hasSecond);
    // Pages are first cut as if the pad were real rows.
    PageRows r = RowsOfPage(page, rowsPerPage, rowsToPrint + pad);
    if (pad == 0 || r.end <= firstCount)
        return r;
    if (r.first >= firstCount + pad)
        return {r.first - pad, r.end - pad};
    r.end = firstCount; // the page of the pad
    return r;
}

// Example, continuing with 40 a page and 78 rows: page 3 starts at 78, not after it, so it keeps
// title list 0, switches here and ends at 114. The four slots [78, 82) and second-list rows 0 to
// 31 fill its 40 rows.
PageLists ListsOfPage(const PageRows& rows, int firstCount, bool hasSecond)
{
    PageLists p;
    p.end = rows.end;
    if (!hasSecond)
        return p;
    if (rows.first > firstCount) {
        p.titleList = 1;
        return p;
    }
    if (firstCount < rows.end) {
        p.switchesHere = true;
        p.end = rows.end - kSecondListSlots;
    }
    return p;
}

RowPlace PlaceOfRow(int globalRow, int pageFirstRow, int firstCount, bool hasSecond)
{
    if (!hasSecond || (pageFirstRow <= firstCount && globalRow < firstCount))
        return {0, globalRow};
    if (pageFirstRow <= firstCount)
        return {1, globalRow - firstCount};
    // On a page wholly in the second list, row 118 becomes 118-78-4 = 36, right after page 3's
    // last second-list row.
    return {1, globalRow - firstCount - kSecondListSlots};
}

int MillimetresToDevice(int millimetres, int dotsPerInch)
{
    // Rounds half up for positive values: 10 mm at 600 dpi gives 236.22, then 236.
    return int(double(millimetres) * double(dotsPerInch) / 25.4 + 0.5);
}

QString FillTemplate(const QString& pattern, const QStringList& values)
{
    QString out;
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A trailing lone '%' and unknown codes such as "%x" are copied as they stand.
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar k = pattern[i + 1];
            if (k == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (k == QLatin1Char('d') || k == QLatin1Char('s')) {
                // A placeholder with no value left still consumes its slot and adds nothing.
                // Values beyond the placeholders are ignored.
                if (next < values.size())
                    out += values[next];
                ++next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace ListPrintLayout
