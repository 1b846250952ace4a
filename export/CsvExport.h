#pragma once
// The CSV export of a graph window's session ("Export as Csv", "Export as Mining Csv", the CSV
// attachments of e-mail): an optional instrument-details block, one title row, one row per logged
// sample (date/time part, one reading per column) and an optional events list.
//
// The writer reads the session only through the document's accessors and the window's state through
// CsvExportInput, which the graph window fills (GraphCsvInput.h); so it runs, is tested and is
// benchmarked without a window.
//
// File layout (every byte is part of the format; spreadsheets read it):
//   start bytes   FF FE and TAB separators for languages 1, 4 and 5; otherwise the four single bytes
//                 2C 2C 2C 0D, then UTF-16LE text without a byte-order mark
//   text          UTF-16LE code units, lines ending CR LF; every title and data cell, the last of a
//                 line included, is followed by the separator; header lines have none after the value
// A cell holding the separator, a double quote, CR or LF is quoted (RFC 4180: in double quotes,
// inner quotes doubled); no other cell text is altered.
// Rows: one per reading of the first trace's gas, at the time its timeline gives it (the session's
// one rule, CSessionDoc::GetGasTimeline): the gap marker and its length words are no rows, and a gap
// between two written readings is one row at the time of the first reading missing with every
// reading cell empty (the rows stay one block for a spreadsheet; a chart of them breaks at the gap;
// sums and averages skip it). A column whose gas has no reading at a row is empty there.
//
// Settings are read from the profile at every call ("Export Prefs Key", "File", "Miscellaneous").
// The file is written through QSaveFile: a file that cannot be written gives "Could not write to
// file!" and an existing file stays as it was. Thread rule: user-interface thread only.

#include <vector>

#include <QString>
#include <QStringList>

#include "graph/records/GraphLabel.h"
#include "platform/OleDateTime.h"

class CSessionDoc;

// One displayed trace, in display order.
struct CsvTrace
{
    int gasIndex = 0; // the gas of the session it shows
    QString name;     // the trace's name text
    bool hidden = false;
};

// What the writer reads of the graph window.
struct CsvExportInput
{
    const CSessionDoc* doc = nullptr;
    std::vector<CsvTrace> traces;
    // Set: every stored reading; clear: only the first trace's current zoom window.
    bool wholeSession = true;
    bool negativeSuppress = false;
    bool sensorDecay = false;
    double decayStartLevel = 0.0;
    double decayEndLevel = 50.0;
    // The first trace's current zoom entry, OLE dates.
    double zoomXMin = 0.0;
    double zoomXMax = 0.0;
    QStringList unitsTexts; // by units code, translated
    // The labels of the traces of the current chart, trace by trace, label by label.
    std::vector<GraphLabel> chartLabels;
};

// What the writer reports back.
struct CsvExportResult
{
    bool written = false;
    // A zoom window clamped to the first gas's start or end sets the window's visible range.
    bool visibleStartSet = false;
    bool visibleEndSet = false;
    OleDateTime visibleStart;
    OleDateTime visibleEnd;
    int rows = 0;
};

// The readings an export covers, by index into the first trace's gas, both ends included.
struct ExportRows
{
    int first = 0;
    int last = -1;
    OleDateTime time; // of the first row
};

namespace CsvExport {

// The fixed mining columns and the short names they match (leading spaces included).
inline constexpr int kMiningFixed = 5;
inline constexpr int kNoTrace = 255;

// Writes the file at `path` (created, or replaced whole on success). A failure is shown to the user
// and answered with written = false.
CsvExportResult WriteCsvFile(const QString& path, bool mining, const CsvExportInput& input);

// The step between rows: gas 0's logging interval, or a joined session's first part's.
OleDateTimeSpan RowStep(const CSessionDoc& doc);
// The rows of the whole session (every word of the first trace's gas, from its first reading), or of
// the first trace's zoom window clamped to its gas (a clamp is reported in `result`), from the
// reading nearest the window start to the one nearest its end (CSessionDoc::GasTimeToIndex).
ExportRows RowsOf(const CsvExportInput& in, CsvExportResult& result);

// Pure rules.
// The mining column order: entries 0..4 the first displayed trace whose short name is "CH4", " CO",
// " H2", "CO2", " O2" (kNoTrace when none), then every other displayed trace in display order.
std::vector<int> MiningOrder(const QStringList& shortNames);
// A gas's short name as the mining columns name their gases: a name of fewer than three characters
// right-aligned in three (the name tables hold "CO", the mining columns " CO"); longer ones unchanged.
QString MiningShortName(const QString& shortName);
// The title of fixed mining column `position` when no trace has its gas.
QString MiningTitle(int position);
// `text` quoted when it holds `separator`, a double quote, CR or LF.
QString QuoteCell(const QString& text, const QString& separator);
// A reading: "%1.*f" in the C locale, "." as `point`.
QString FormatReading(float value, int decimals, QChar point);
// The sensor-decay correction of reading `n` (1-based) of `count` between the start and end levels:
// a gain growing linearly from 1 at the first reading to start/end at the last; negative readings,
// a start level of 0 and a single reading are left alone.
float ApplySensorDecay(float value, int n, int count, double startLevel, double endLevel);
// The joined part of row `row`: parts end at the running total of their counts; a part of count 0
// keeps every later row; the last part keeps the rest.
int JoinedPartOfRow(const std::vector<std::uint16_t>& counts, int row);
// The event labels in export order: unmarked labels appended, marked ones inserted before the first
// collected label at or after their time; then only the marked ones.
std::vector<GraphLabel> EventLabels(const std::vector<GraphLabel>& labels);

} // namespace CsvExport
