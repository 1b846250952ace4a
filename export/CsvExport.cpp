/*
 * Writes a session's readings as a CSV file in UTF-16LE. WriteCsvFile reads the profile settings
 * afresh on each call, picks the columns (through MiningOrder for the mining layout), and opens a
 * QSaveFile. It then writes the start bytes straight to the file and gathers all further text in
 * an Output buffer that is flushed to the file in large pieces. RowsOf picks the reading range,
 * and the rows follow the runs of the first trace's timeline, with one empty row for each gap. The
 * file is committed only if every write succeeded. The pure helpers are public so they can be
 * checked without a window.
 */
#include "export/CsvExport.h"

#include <algorithm>
#include <charconv>

#include <QLocale>
#include <QSaveFile>
#include <QtEndian>

#include "controls/WriteFailure.h"
#include "data/model/JoinedParts.h"
#include "export/ExportPrefs.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/DateTimeFormat.h"
#include "tables/LocaleText.h"
#include "tables/Translation.h"

namespace CsvExport {

namespace {

const QString kPrefs = QStringLiteral("Export Prefs Key");
// 1 << 19 UTF-16 units is 524288 units, or 1048576 bytes on disk. maybeFlush runs only after a
// whole row, so the buffer can pass this by one row, which the 4096 units of extra reserve are
// meant to cover.
constexpr qsizetype kFlushChars = 1 << 19; // 1 MB of UTF-16 text per write

// Matched against MiningShortName's output, so two-letter gases carry a leading space here; the
// titles below differ only in " CO2", which has a leading space that its matching name "CO2" does
// not.
const char* const kMiningNames[kMiningFixed] = {"CH4", " CO", " H2", "CO2", " O2"};
const char* const kMiningTitles[kMiningFixed] = {"CH4", " CO", " H2", " CO2", " O2"};

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// Languages 1, 4 and 5 get TAB separators and the FF FE start bytes; CEmailDlg::MiningShown is the
// exact negation of this test.
bool UsesTabs(int language)
{
    return language == 1 || language == 4 || language == 5;
}

// The settings of one export, read at the call.
struct Settings
{
    QString datePattern;
    QString timePattern;
    bool events = true;
    bool header = true;
    bool split = true;
    QString separator;
    QChar point;         // the decimal character of reading cells
    QString localePoint; // the locale's decimal separator
    int language = 0;
};

// The separator is the profile's "Comma Separator n" entry, where n is "Comma Separator chosen",
// and it defaults to the first character of the locale's list separator. The decimal character is
// chosen the same way through "Decimal Separator chosen".
Settings ReadSettings()
{
    Settings s;
    const QLocale locale;
    s.datePattern = CExportPrefs::DatePattern();
    s.timePattern = CExportPrefs::TimePattern();
    s.events = Profile::GetInt(kPrefs, QStringLiteral("Export Include Events"), 1) != 0;
    s.header = Profile::GetInt(kPrefs, QStringLiteral("Export Include Header"), 1) != 0;
    s.split = Profile::GetInt(kPrefs, QStringLiteral("Export Split Date and Time"), 1) != 0;

    const QString file = QStringLiteral("File");
    s.localePoint = locale.decimalPoint();
    const int n = Profile::GetInt(file, QStringLiteral("Comma Separator chosen"), 0);
    s.separator = Profile::GetString(file, QStringLiteral("Comma Separator %1").arg(n),
                                     LocaleText::ListSeparatorOf(locale).left(1));
    const int m = Profile::GetInt(file, QStringLiteral("Decimal Separator chosen"), 0);
    const QString chosen =
        Profile::GetString(file, QStringLiteral("Decimal Separator %1").arg(m), s.localePoint.left(1));
    // For example, with locale point "," and chosen "." the point becomes '.'. When chosen equals
    // the locale point, or is empty, the locale's first character is used, and '.' is used if the
    // locale gives nothing.
    const bool replace = chosen != s.localePoint && !chosen.isEmpty();
    s.point = replace ? chosen.front() : (s.localePoint.isEmpty() ? QLatin1Char('.') : s.localePoint.front());
    s.language = Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
    // The TAB override comes after the profile lookup, so for these languages any saved comma
    // separator is ignored.
    if (UsesTabs(s.language))
        s.separator = QStringLiteral("\t");
    return s;
}

// UTF-16LE text gathered in memory and written in large pieces.
class Output
{
public:
    // The reserve adds 4096 units above the flush threshold, so a row that passes kFlushChars
    // usually does not force the string to reallocate.
    explicit Output(QSaveFile& file) : m_file(file) { m_text.reserve(kFlushChars + 4096); }

    // Bytes go straight to the file, skipping the text buffer, so raw must be called before any
    // text is gathered or the two would come out of order. Because of the short-circuit on m_ok,
    // nothing more is written once a write has failed.
    void raw(const QByteArray& bytes) { m_ok = m_ok && m_file.write(bytes) == bytes.size(); }
    QString& text() { return m_text; }
    void maybeFlush()
    {
        if (m_text.size() >= kFlushChars)
            flush();
    }
    bool flush()
    {
        // After a failure, buffered text is thrown away instead of written, and the stored failure
        // is reported again.
        if (!m_ok || m_text.isEmpty()) {
            m_text.clear();
            return m_ok;
        }
        const qsizetype bytes = m_text.size() * 2;
        // This is chosen at compile time. Big-endian hosts swap each code unit into a separate
        // buffer, and little-endian hosts write the QString's own storage, which is already
        // UTF-16LE.
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            QByteArray le(bytes, Qt::Uninitialized);
            qToLittleEndian<char16_t>(m_text.utf16(), m_text.size(), le.data());
            m_ok = m_file.write(le) == bytes;
        } else {
            m_ok = m_file.write(reinterpret_cast<const char*>(m_text.utf16()), bytes) == bytes;
        }
        m_text.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QSaveFile& m_file;
    QString m_text;
    // Sticky: it starts true and only ever turns false, so one short write makes raw, flush and
    // ok() report failure for the rest of the export.
    bool m_ok = true;
};

bool NeedsQuotes(const QString& text, const QString& separator)
{
    for (QChar c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    // An empty separator never forces quoting, because only a non-empty separator is searched for.
    return !separator.isEmpty() && text.contains(separator);
}

void Failed(const QString& path, const QString& why)
{
    Prompt::current().warning(WriteFailureText(path, why), QStringLiteral("Trelvix"));
}

} // namespace

// Example: for names {" CO", "Temp", "CH4"} the result is {2, 0, 255, 255, 255, 1}. CH4 and CO
// fill slots 0 and 1, H2, CO2 and O2 are absent, and "Temp" is appended. A second trace with a
// fixed name gets no entry, because the first loop keeps only the first match and the second loop
// skips every fixed name.
std::vector<int> MiningOrder(const QStringList& shortNames)
{
    std::vector<int> order(kMiningFixed, kNoTrace);
    for (int p = 0; p < kMiningFixed; ++p)
        for (int t = 0; t < shortNames.size(); ++t)
            if (shortNames[t] == QLatin1String(kMiningNames[p])) {
                order[std::size_t(p)] = t;
                break;
            }
    for (int t = 0; t < shortNames.size(); ++t) {
        bool fixed = false;
        for (const char* name : kMiningNames)
            fixed = fixed || shortNames[t] == QLatin1String(name);
        if (!fixed)
            order.push_back(t);
    }
    return order;
}

QString MiningShortName(const QString& shortName)
{
    // Example: "CO" becomes " CO" and "CH4" stays "CH4"; an empty name becomes three spaces.
    return shortName.size() < 3 ? shortName.rightJustified(3, QLatin1Char(' ')) : shortName;
}

QString MiningTitle(int position)
{
    // Any position outside 0..4 gets an empty title.
    return position >= 0 && position < kMiningFixed ? QString::fromLatin1(kMiningTitles[position])
                                                    : QString();
}

QString QuoteCell(const QString& text, const QString& separator)
{
    if (!NeedsQuotes(text, separator))
        return text;
    QString out = text;
    // Example: a"b becomes "a""b", with the inner quote doubled and the whole cell wrapped in
    // quotes.
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString FormatReading(float value, int decimals, QChar point)
{
    char buffer[64];
    // Decimals are clamped to 0..20. The widest finite float has 39 integer digits, so sign,
    // digits, point and 20 decimals fit in the 64-byte buffer.
    decimals = std::clamp(decimals, 0, 20);
    // The float widened to double, as printf receives it.
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    return text;
}

float ApplySensorDecay(float value, int n, int count, double startLevel, double endLevel)
{
    if (value < 0.0f || count <= 1 || startLevel == 0.0)
        return value;
    // The gain g works out to startLevel / endLevel. For example, with start 100 and end 50, r =
    // 0.5 and g = 2: reading 1 keeps its value, the last reading is doubled, and the middle
    // reading (fraction 0.5) is multiplied by 1.5.
    const float r = float((startLevel - endLevel) / startLevel);
    if (r == 1.0f)
        return value; // an end level of 0: no finite gain
    const float g = 1.0f / (1.0f - r);
    const float fraction = float(n - 1) / float(count - 1);
    return value * (1.0f + (g - 1.0f) * fraction);
}

int JoinedPartOfRow(const std::vector<std::uint16_t>& counts, int row)
{
    return JoinedParts::PartOfIndex(counts, row);
}

std::vector<GraphLabel> EventLabels(const std::vector<GraphLabel>& labels)
{
    std::vector<GraphLabel> collected;
    for (const GraphLabel& label : labels) {
        if (!label.IsEventLabel()) {
            collected.push_back(label);
            continue;
        }
        auto at = std::find_if(collected.begin(), collected.end(),
                               [&](const GraphLabel& l) { return l.xValue >= label.xValue; });
        collected.insert(at, label);
    }
    // Marked labels go in before the first collected label at or after their time, so a later
    // marked label at an equal time comes first. For example, two events at x = 4 come out in
    // reverse input order. Unmarked labels only steer where marked ones are placed and are then
    // dropped.
    std::vector<GraphLabel> out;
    for (GraphLabel& label : collected)
        if (label.IsEventLabel())
            out.push_back(std::move(label));
    return out;
}

OleDateTimeSpan RowStep(const CSessionDoc& doc)
{
    // A joined session takes its first part's interval only when it has a list of part intervals;
    // every other case takes gas 0's interval.
    const int interval = doc.IsJoined() && !doc.GetJoinedPartIntervals().empty()
                             ? doc.GetJoinedPartIntervals().front()
                             : doc.GetGasLogInterval(0);
    return OleDateTimeSpan(CGraphView::StepDays(interval));
}

ExportRows RowsOf(const CsvExportInput& in, CsvExportResult& result)
{
    const CSessionDoc& doc = *in.doc;
    ExportRows rows;
    rows.time = doc.GetStartTime();
    // With no traces the range stays first 0, last -1, so no rows are written and the start time
    // is the document's.
    if (in.traces.empty())
        return rows;
    const int gas0 = in.traces.front().gasIndex;
    const std::shared_ptr<const ReadingTimeline> line = doc.GetGasTimeline(gas0);
    if (in.wholeSession) {
        rows.last = doc.GetGasReadingCount(gas0) - 1;
        // The index of the first real reading. When it is negative (none), the row time stays the
        // document's start time.
        const int first = line->ReadingAtOrAfter(0);
        if (first >= 0)
            rows.time = OleDateTime(line->TimeOf(first));
    } else if (doc.GetGasReadingCount(gas0) > 0) {
        OleDateTime start(in.zoomXMin);
        OleDateTime end(in.zoomXMax);
        const OleDateTime gasStart = doc.GetGasStartTime(gas0);
        const OleDateTime gasEnd = doc.GetGasEndTime(gas0);
        // The zoom window is clamped to the gas's own span, and each clamp is reported so the
        // caller can move the window's visible range to match.
        if (gasStart > start) {
            start = gasStart;
            result.visibleStartSet = true;
            result.visibleStart = start;
        }
        if (end > gasEnd) {
            end = gasEnd;
            result.visibleEndSet = true;
            result.visibleEnd = end;
        }
        // If the gas has no readings in zoom mode, this branch is skipped and the empty range
        // 0..-1 is returned.
        rows.first = doc.GasTimeToIndex(gas0, start);
        rows.last = doc.GasTimeToIndex(gas0, end);
        rows.time = start; // snapped to its reading
    }
    return rows;
}

CsvExportResult WriteCsvFile(const QString& path, bool mining, const CsvExportInput& in)
{
    CsvExportResult result;
    const Settings s = ReadSettings();
    const CSessionDoc& doc = *in.doc;
    const QString& sep = s.separator;

    // The columns: trace positions (kNoTrace for an absent mining gas).
    std::vector<int> columns;
    // The mining layout keeps hidden traces and can hold kNoTrace slots. The plain layout drops
    // hidden traces only when exporting the zoom window.
    if (mining) {
        QStringList shortNames;
        for (const CsvTrace& t : in.traces)
            shortNames << MiningShortName(doc.GetGasShortName(t.gasIndex));
        columns = MiningOrder(shortNames);
    } else {
        for (std::size_t t = 0; t < in.traces.size(); ++t)
            if (in.wholeSession || !in.traces[t].hidden)
                columns.push_back(int(t));
    }

    const bool joined = doc.IsJoined();
    const bool modified = doc.IsSessionModified();

    // QSaveFile writes to a temporary file and replaces the target only on commit, so any failure
    // before commit leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Failed(path, WriteFailureReason(file, path));
        return result;
    }
    Output out(file);
    QString& text = out.text();
    const QString crlf = QStringLiteral("\r\n");
    // Every title and data cell is followed by the separator, the last one on the line included,
    // which is part of the file format.
    auto cell = [&](const QString& value) {
        text += QuoteCell(value, sep);
        text += sep;
    };

    // Start bytes.
    if (UsesTabs(s.language))
        out.raw(QByteArray("\xFF\xFE", 2));
    else
        out.raw(QByteArray(",,,\r", 4));

    // Instrument details.
    if (s.header) {
        // Header lines, unlike cells, end with CR LF straight after the value, with no trailing
        // separator.
        const auto line = [&](const char* label, const QString& value) {
            text += T(label) + sep + QuoteCell(value, sep) + crlf;
        };
        text += T("INSTRUMENT DETAILS:-") + crlf;
        // A session made by Join Sessions counts as changed (its gas was put in) and holds no serial
        // of its own: its header names the first part's unit rather than "00000000".
        const bool joinedSerial = joined && !doc.GetJoinedPartSerials().empty() &&
                                  (!modified || std::uint32_t(doc.GetSerialNumber()) == 0);
        // The serial is cut to 32 bits and printed with eight zero-padded digits; for example,
        // 1234 gives "00001234".
        const std::int32_t serial = joinedSerial ? std::int32_t(doc.GetJoinedPartSerials().front())
                                                 : std::int32_t(std::uint32_t(doc.GetSerialNumber()));
        line("Serial Number:", QString::asprintf("%08d", serial));
        line("Instrument Range: 0 to", LocaleText::Number(doc.GetGasRangeMax(0), 1));
        line("Session No:", doc.GetSessionName());
        line("Session Name:", doc.GetDisplayName());
        // rightJustified pads with leading spaces up to 30 characters and leaves longer text as it
        // is.
        line("Session Start:",
             LocaleText::DateTimeText(doc.GetStartTime()).rightJustified(30, QLatin1Char(' ')));
        line("Session End:", LocaleText::DateTimeText(doc.GetEndTime()).rightJustified(30, QLatin1Char(' ')));
    }

    // Row range.
    const ExportRows range = RowsOf(in, result);
    const int first = range.first;
    const int last = range.last;
    // With no traces, an empty timeline stands in, and since it has no runs the row loop writes
    // nothing.
    const std::shared_ptr<const ReadingTimeline> rowLine =
        in.traces.empty() ? std::make_shared<const ReadingTimeline>()
                          : doc.GetGasTimeline(in.traces.front().gasIndex);

    // Title row.
    if (s.split) {
        cell(T("Date"));
        cell(T("Time"));
    } else {
        cell(T("Date/Time"));
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const int t = columns[c];
        // A kNoTrace column can only sit in MiningOrder's first five positions, so c is always a
        // valid fixed position here.
        if (t == kNoTrace) {
            cell(MiningTitle(int(c)));
        } else if (mining) {
            cell(in.traces[std::size_t(t)].name);
        } else {
            const int units = doc.GetGasUnitsCode(in.traces[std::size_t(t)].gasIndex);
            // A units code outside the table gives an empty unit, for example the title "Name ()".
            const QString unitsText =
                units >= 0 && units < in.unitsTexts.size() ? in.unitsTexts[units] : QString();
            cell(QStringLiteral("%1 (%2)").arg(in.traces[std::size_t(t)].name, unitsText));
        }
    }
    text += crlf;

    // Per column: what each reading needs, looked up once.
    struct Column
    {
        // A gas of -1 marks an absent mining gas, and each of its data cells is written as "--".
        int gas = -1;
        int decimals = 0;
        int family = 0;
        int count = 0;
        bool decay = false;
        std::shared_ptr<const ReadingTimeline> line; // set when its gaps are not the row gas's
    };
    std::vector<Column> cols;
    for (int t : columns) {
        Column c;
        if (t != kNoTrace) {
            c.gas = in.traces[std::size_t(t)].gasIndex;
            c.decimals = doc.GetGasDecimalPlaces(c.gas);
            c.family = int(doc.GetGasFamily(c.gas));
            c.count = doc.GetGasReadingCount(c.gas);
            c.decay = in.sensorDecay && !doc.IsGasNoSensor(c.gas);
            const std::shared_ptr<const ReadingTimeline> own = doc.GetGasTimeline(c.gas);
            // Timelines are compared by pointer. A gas sharing the row timeline, or one with no
            // gaps, is read at every row index, and only a separate timeline with gaps can blank
            // cells.
            if (own != rowLine && own->HasGaps())
                c.line = own;
        }
        cols.push_back(c);
    }
    // Negative readings are raised to zero only when asked for and only for averaged data or when
    // gas 0's family is 1.
    const bool suppress = in.negativeSuppress && (doc.IsAveragedData() || doc.GetGasFamily(0) == 1);
    // An earlier join read back unchanged is read part by part; any other gas by its own rule.
    const bool partScaling =
        !mining && joined && JoinedParts::ReadByPart(doc.GetGas(0)->GetJoinedFlag(), modified);
    JoinedParts::ModeCursor parts(doc.GetJoinedPartSampleCounts(), doc.GetJoinedPartDeviceCodes());

    CDateTimeFormat dateFormat;
    CDateTimeFormat timeFormat;
    // Split date and time in a whole-session export use the profile patterns, while a zoom export
    // uses locale text. An unsplit cell always joins the two patterns with a space.
    auto dateCells = [&](const OleDateTime& time) {
        if (s.split) {
            if (in.wholeSession) {
                dateFormat.SetDateTime(time);
                dateFormat.Format(s.datePattern);
                timeFormat.SetDateTime(time);
                timeFormat.Format(s.timePattern);
                cell(dateFormat.GetText());
                cell(timeFormat.GetText());
            } else {
                cell(LocaleText::DateText(time));
                cell(LocaleText::TimeText(time));
            }
        } else {
            dateFormat.SetDateTime(time);
            dateFormat.Format(s.datePattern);
            timeFormat.SetDateTime(time);
            timeFormat.Format(s.timePattern);
            cell(dateFormat.GetText() + QLatin1Char(' ') + timeFormat.GetText());
        }
    };
    // Rows: every reading of the row gas in the range at the time it was logged. A gap between two of
    // them (its marker and length words are no readings) is one row at the time of the first missing
    // reading with its reading cells empty: the block of rows stays whole for a spreadsheet, a chart
    // of it breaks there and its sums and averages skip it.
    bool any = false;
    // Only read once a run has been written, for the gap row that comes before the next written
    // run.
    double missing = 0.0; // the time of the first reading missing after the last run written
    for (const ReadingTimeline::Run& run : rowLine->Runs()) {
        // Each run is clipped to the export range. For example, a run with first 10 and count 5
        // against the range 12..20 writes indexes 12 to 14, and runs entirely outside the range
        // are skipped.
        const int from = std::max(first, run.first);
        const int to = std::min(last, run.first + run.count - 1);
        if (to < from)
            continue;
        // A gap row is written only between two written runs, never before the first one or after
        // the last one.
        if (any && out.ok()) {
            dateCells(OleDateTime(missing));
            for (std::size_t c = 0; c < cols.size(); ++c)
                cell(QString());
            text += crlf;
        }
        // This is the end of the run's whole span, even when the run was clipped. For example,
        // start S, count 5 and step d give S + 5d.
        missing = run.start + double(run.count) * rowLine->Step();
        for (int k = from; k <= to && out.ok(); ++k) {
            // Row time is the run start plus whole steps; for example, index run.first + 2 is
            // logged at run.start + 2 × step.
            dateCells(OleDateTime(run.start + double(k - run.first) * rowLine->Step()));
            // When scaling by part, every column of the row uses the mode of the joined part
            // holding row k; otherwise each column uses its own gas family.
            const int partFamily = partScaling ? parts.ModeAt(k) : 1;
            for (const Column& c : cols) {
                if (c.gas < 0) {
                    cell(QStringLiteral("--"));
                    continue;
                }
                // This column's gas has no reading at this index, so its cell stays empty while
                // the other columns are filled.
                if (c.line && !c.line->IsReading(k)) {
                    cell(QString());
                    continue;
                }
                float value = doc.GetReading(c.gas, k, partScaling ? partFamily : c.family);
                if (c.decay)
                    value = ApplySensorDecay(value, k + 1, c.count, in.decayStartLevel, in.decayEndLevel);
                if (suppress && value < 0.0f)
                    value = 0.0f;
                cell(FormatReading(value, c.decimals, s.point));
            }
            text += crlf;
            // Only data rows are counted; gap rows are not.
            ++result.rows;
            out.maybeFlush();
        }
        any = true;
    }

    // Events.
    if (s.events) {
        // Each event line holds the time, then the date (the opposite order to the data rows),
        // then the label's second text, always in locale format.
        text += T("EVENTS") + QStringLiteral(":") + crlf;
        for (const GraphLabel& label : EventLabels(in.chartLabels)) {
            const OleDateTime at(label.xValue);
            cell(LocaleText::TimeText(at));
            cell(LocaleText::DateText(at));
            cell(label.secondText);
            text += crlf;
        }
    }

    // Because of the short-circuit, commit is not tried after a failed flush. The failure reason
    // is read before cancelWriting drops the temporary file, and the target file stays as it was.
    if (!out.flush() || !file.commit()) {
        const QString why = WriteFailureReason(file, path);
        file.cancelWriting();
        Failed(path, why);
        return result;
    }
    // Set only after a successful commit, so true means the target file now holds the whole
    // export.
    result.written = true;
    return result;
}

} // namespace CsvExport
