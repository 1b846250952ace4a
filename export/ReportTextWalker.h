#pragma once
// Turns a report text (cells separated by TAB, lines ended by CR LF) into table rows for the report
// lists that print it: the session details, the test reports, the linearity report and the K7 report.
//
// Rules: characters other than TAB, CR and LF collect into the cell; a TAB ends the cell and moves
// one column on, a run of TABs counting as one step (unless the options say otherwise); a line end
// ends the cell and starts a new row at column 0. CR LF is one line end, a lone CR or LF is a line
// end of one character. No row follows the text's last line end; a blank line gives an empty row; a
// last line without a line end keeps its cells. With a marker set, a line that begins with the marker
// (only right after a line end) loses the marker and starts the second table, whose first row is the
// rest of that line.

#include <QList>
#include <QString>
#include <QStringList>

struct ReportTextOptions
{
    QString marker;              // empty: one table only
    bool tabRunIsOneStep = true; // false: every TAB moves one column
};

struct ReportTables
{
    QList<QStringList> upper; // rows before the marker (all rows without one)
    QList<QStringList> lower; // rows from the marker line on
    bool markerFound = false;
    QString text; // the text walked, without the marker
    // The widest row of either table (cells).
    int ColumnCount() const;
};

ReportTables WalkReportText(const QString& text, const ReportTextOptions& options = {});
