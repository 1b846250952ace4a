/*
 * Splits report text into rows of cells, switching from the upper to the lower table at the first
 * marker that begins a line. WalkReportText places every cell through PutCell, so a cell lands at
 * its column index even when earlier columns got nothing. ColumnCount measures the finished
 * tables.
 */
#include "export/ReportTextWalker.h"

#include <algorithm>

int ReportTables::ColumnCount() const
{
    int n = 0;
    for (const QStringList& r : upper)
        n = std::max(n, int(r.size()));
    for (const QStringList& r : lower)
        n = std::max(n, int(r.size()));
    return n;
}

namespace {

void PutCell(QStringList& row, int column, const QString& cell)
{
    // Pads with empty cells up to the column: a row {"a"} given column 2 becomes {"a", "", cell}.
    while (row.size() <= column)
        row.append(QString());
    row[column] = cell;
}

} // namespace

ReportTables WalkReportText(const QString& text, const ReportTextOptions& options)
{
    ReportTables t;
    QList<QStringList>* list = &t.upper;
    // The first row exists before any character is read, so list->last() always has a row; empty
    // text yields this one row, later padded to a single empty cell.
    list->append(QStringList());
    int column = 0;
    QString cell;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\t')) {
            PutCell(list->last(), column, cell);
            cell.clear();
            ++column;
            ++i;
            if (options.tabRunIsOneStep) {
                while (i < n && text[i] == QLatin1Char('\t'))
                    ++i;
            }
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            PutCell(list->last(), column, cell);
            cell.clear();
            column = 0;
            // CR LF is one line end; a lone CR or LF is one character.
            i += (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ? 2 : 1;
            if (i >= n)
                break;
            if (!options.marker.isEmpty() && !t.markerFound && text.mid(i).startsWith(options.marker)) {
                // The marker is cut from t.text at position i, while i still indexes the original
                // text that the walk keeps reading; after the first marker, markerFound stops any
                // later one from switching again.
                t.text = text.left(i) + text.mid(i + options.marker.size());
                i += int(options.marker.size());
                t.markerFound = true;
                list = &t.lower;
            }
            list->append(QStringList());
            continue;
        }
        cell += c;
        ++i;
    }
    if (!cell.isEmpty())
        PutCell(list->last(), column, cell);
    if (!t.markerFound)
        t.text = text;
    // A row that never got a cell is an empty row of one empty cell.
    for (QList<QStringList>* l : {&t.upper, &t.lower}) {
        for (QStringList& r : *l) {
            if (r.isEmpty())
                r.append(QString());
        }
    }
    return t;
}
