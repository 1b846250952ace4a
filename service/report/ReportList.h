#pragma once
// What the two test report dialogs share about their two-column report list (a CSpreadShtList over
// a model of its own, columns with empty titles): filling it from a report text, reading its rows,
// the clipboard and CSV texts, copying the selected rows and writing the CSV file.
// Thread rule: user-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>

class CSpreadShtList;
class QWidget;

namespace ReportList {

// A two-column list with grid lines, whole-row selection, no editing and no column titles; the
// list owns its model.
CSpreadShtList* Make(QWidget* parent, int id);
// The rows of a report text (cells split at TAB runs, rows at line ends).
void Fill(CSpreadShtList& list, const QString& text);
QList<QStringList> Rows(const CSpreadShtList& list);
int RowCount(const CSpreadShtList& list);
// Pure: CR LF, then per row column 0, TAB, column 1, TAB, CR LF.
QString CopyText(const QList<QStringList>& rows);
// Pure: per row column 0, a comma, column 1, CR LF; a cell holding a comma, a double quote, CR or
// LF is quoted (RFC 4180).
QString CsvText(const QList<QStringList>& rows);
// The selected rows in list order to the clipboard as Unicode text; "No items were selected!" when
// none is.
void CopySelected(const CSpreadShtList& list);
// Asks for a CSV file (proposing `name` made safe as a file name) and writes `text` to it as UTF-16
// little-endian without a byte-order mark, whole or not at all; "Could not write to file!" when it
// cannot be written. Cancel writes nothing.
void SaveCsv(const QString& text, const QString& name);

} // namespace ReportList
