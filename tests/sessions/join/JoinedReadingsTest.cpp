// One joined session read everywhere a user meets its readings: the graph's cells, the tabulated view,
// the CSV export (whole and zoomed), the session information statistics and Copy Visible Trace. The
// session joins three parts logged at 60 s, 30 s and 10 s with a short gap and a gap of years between
// them; every reading each reader shows is checked against the part it came from: its value tells
// which reading of the part it is, and it must be shown within half an interval of when that reading
// was logged (interpolated readings are logged on the part's own line).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "chart/ChartProps.h"
#include "export/CsvExport.h"
#include "export/GraphCsvInput.h"
#include "export/GraphInfoSource.h"
#include "export/SessionInfoText.h"
#include "export/SpreadSheet.h"
#include "export/TabulatedModel.h"
#include "export/TabulatedView.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/rules/JoinSessions.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/sessions/join/JoinFixtures.h"

namespace {

constexpr int kStep = 10;                    // the joined interval: the last part's
constexpr double kDay = 86400.0;             // seconds
constexpr double kHalf = kStep / 2.0 / kDay; // half an interval, days
constexpr double kSecond = 1.0 / kDay;

// A part as logged: reading i at start + i x interval. Its words are base x 10 + i x interval (one
// decimal place), so interpolated to 10 s the readings read base + k, k counting 10 s steps.
struct Logged
{
    double base;
    int interval;
    int count;
    OleDateTime start;
    int Steps() const { return (count - 1) * interval / kStep + 1; }
};

const Logged kParts[] = {
    {100.0, 60, 20, OleDateTime(2000, 1, 1, 0, 0, 0)},  // ends 00:19:00
    {500.0, 30, 20, OleDateTime(2000, 1, 1, 0, 25, 3)}, // a gap of about six minutes; 3 s off the grid
    {900.0, 10, 30, OleDateTime(2024, 3, 12, 8, 0, 0)}, // the unit's clock was reset: a gap of years
};

PartPlan Plan(const Logged& l, std::uint64_t serial)
{
    PartPlan p;
    p.interval = l.interval;
    p.places = 1;
    p.start = l.start;
    p.serial = serial;
    p.gases = 1;
    for (int i = 0; i < l.count; ++i)
        p.readings.push_back(int(std::lround(l.base * 10.0)) + i * l.interval);
    return p;
}

SessionPtr JoinedSession()
{
    // Selected out of time order: the join sorts them.
    const JoinSessions::Result r = JoinSessions::Join(
        {MakeJoinLog({Plan(kParts[2], 3), Plan(kParts[0], 1)}), MakeJoinLog({Plan(kParts[1], 2)}, 1, "M")});
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('|')).toStdString();
    return r.joined;
}

struct Shown
{
    double time; // OLE date
    double value;
};

// Which logged reading a shown one is: its part and step, and the time it was logged.
struct Origin
{
    int part = -1;
    int step = 0;
    double logged = 0.0;
};

Origin OriginOf(double value)
{
    for (int p = 0; p < 3; ++p) {
        const double k = std::round(value - kParts[p].base);
        if (k >= 0 && k < kParts[p].Steps() && std::fabs(value - kParts[p].base - k) < 1e-6)
            return {p, int(k), kParts[p].start.value() + k * kStep * kSecond};
    }
    return {};
}

// Every shown reading comes from a part, at most half an interval from when it was logged, and no
// reading is shown twice; returns the shown readings by part and step.
std::map<std::pair<int, int>, double> Check(const std::vector<Shown>& shown, const char* reader)
{
    std::map<std::pair<int, int>, double> seen;
    for (const Shown& s : shown) {
        const Origin o = OriginOf(s.value);
        EXPECT_GE(o.part, 0) << reader << ": " << s.value << " comes from no part";
        if (o.part < 0)
            continue;
        EXPECT_LE(std::fabs(s.time - o.logged), kHalf + 1e-9)
            << reader << ": " << s.value << " shown at "
            << OleDateTime(s.time).toQDateTime().toString(Qt::ISODate).toStdString() << ", logged at "
            << OleDateTime(o.logged).toQDateTime().toString(Qt::ISODate).toStdString();
        EXPECT_TRUE(seen.emplace(std::make_pair(o.part, o.step), s.time).second)
            << reader << ": " << s.value << " twice";
    }
    return seen;
}

void CheckWhole(const std::vector<Shown>& shown, const char* reader)
{
    const auto seen = Check(shown, reader);
    int expected = 0;
    for (const Logged& l : kParts)
        expected += l.Steps();
    EXPECT_EQ(int(seen.size()), expected) << reader;
    EXPECT_EQ(int(shown.size()), expected) << reader;
}

// The graph's readings: the drawn cells of the first chart's first subset.
std::vector<Shown> GraphReadings(GraphViewFixture& f)
{
    std::vector<Shown> out;
    CChart* chart = f.view->Chart(0);
    EXPECT_TRUE(chart);
    if (!chart)
        return out;
    const int cells = f.doc->GetMaxReadingCount() + 1; // a cell per word and the closing gap
    for (int k = 0; k < cells; ++k) {
        const double y = chart->GetCellDouble(chartprop::CellY, 0, k);
        if (y != -3000.0 && !std::isnan(y))
            out.push_back({chart->GetCellDouble(chartprop::CellX, 0, k), y});
    }
    return out;
}

std::vector<Shown> TableReadings(CGraphView& view)
{
    CSpreadSheet sheet;
    TabulatedView::Collect(view, sheet);
    sheet.FillRows();
    std::vector<Shown> out;
    for (int r = 0; r < sheet.Model()->rowCount(); ++r)
        out.push_back({sheet.Model()->Times()[std::size_t(r)], sheet.Model()->CellText(r, 2).toDouble()});
    return out;
}

// The CSV rows: readings, and the times of the rows without readings (the gaps).
struct CsvRows
{
    std::vector<Shown> readings;
    std::vector<double> gaps;
    QStringList lines;
};

CsvRows CsvReadings(CGraphView& view, bool whole, const QString& path)
{
    CsvExportInput in = CsvInputFromView(view);
    in.wholeSession = whole;
    const CsvExportResult r = CsvExport::WriteCsvFile(path, false, in);
    EXPECT_TRUE(r.written);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll().mid(4);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    CsvRows rows;
    rows.lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int i = 1; i < rows.lines.size(); ++i) { // after the title row
        const QStringList cells = rows.lines[i].split(QLatin1Char(','));
        EXPECT_EQ(cells.size(), 4) << rows.lines[i].toStdString();
        if (cells.size() < 4)
            continue;
        const QDateTime at = QDateTime::fromString(cells[0] + QLatin1Char(' ') + cells[1],
                                                   QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        EXPECT_TRUE(at.isValid()) << rows.lines[i].toStdString();
        const double time = OleDateTime::fromQDateTime(at).value();
        if (cells[2].isEmpty())
            rows.gaps.push_back(time);
        else
            rows.readings.push_back({time, cells[2].toDouble()});
    }
    return rows;
}

// The readings of a gas by its own timeline, as a copy holds them.
std::vector<Shown> GasReadings(const Gas& gas)
{
    std::vector<Shown> out;
    const std::shared_ptr<const ReadingTimeline> line = gas.Timeline();
    for (const ReadingTimeline::Run& run : line->Runs())
        for (int k = run.first; k < run.first + run.count; ++k)
            out.push_back({line->TimeOf(k), gas.GetReadingAt(k, gas.GetFamily())});
    return out;
}

// The readings of `all` whose times lie in [from, to] (to excluded when `open`).
std::vector<Shown> Between(const std::vector<Shown>& all, double from, double to, bool open = false)
{
    std::vector<Shown> out;
    for (const Shown& s : all)
        if (s.time >= from - 1e-9 && (open ? s.time < to - 1e-9 : s.time <= to + 1e-9))
            out.push_back(s);
    return out;
}

void ExpectSame(const std::vector<Shown>& a, const std::vector<Shown>& b, const char* reader)
{
    ASSERT_EQ(a.size(), b.size()) << reader;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].time, b[i].time, 0.5 * kSecond) << reader << " " << i;
        EXPECT_NEAR(a[i].value, b[i].value, 1e-6) << reader << " " << i;
    }
}

double StatisticOf(const QString& text, const QString& label)
{
    const int at = text.indexOf(label);
    if (at < 0)
        return std::nan("");
    const QString rest = text.mid(at + label.size()).trimmed();
    return rest.left(rest.indexOf(QLatin1Char(' '))).toDouble();
}

class JoinedReadings : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        for (const char* key : {"Export Include Header", "Export Include Events"})
            Profile::WriteInt(QStringLiteral("Export Prefs Key"), QString::fromLatin1(key), 0);
        Profile::WriteString(QStringLiteral("Export Prefs Key"), QStringLiteral("Date Format"),
                             QStringLiteral("dd/MM/yyyy"));
        Profile::WriteString(QStringLiteral("Export Prefs Key"), QStringLiteral("Time Format"),
                             QStringLiteral("HH:mm:ss"));
        session = JoinedSession();
        ASSERT_TRUE(session);
        // As the join makes it (counted changed), or as read back unchanged: the readers then take
        // each part's reading mode.
        session->SetAsExtracted(!GetParam());
    }
    void TearDown() override { Profile::DeleteSection(QStringLiteral("Export Prefs Key")); }

    // Zooms the first trace to [from, to].
    static void Zoom(CGraphView& view, const OleDateTime& from, const OleDateTime& to)
    {
        GraphTrace* first = view.DisplayedTraces()[0];
        first->zoomLevel = 1;
        first->SetCurrentZoom(from.value(), to.value(), 0, 1000);
    }

    SessionPtr session;
    ScriptedPrompt prompt;
    QTemporaryDir dir;
};

} // namespace

TEST_P(JoinedReadings, EveryReaderShowsEveryReadingWhenItWasLogged)
{
    GraphViewFixture f(session);
    CGraphView& view = *f.view;

    // The graph.
    const std::vector<Shown> graph = GraphReadings(f);
    CheckWhole(graph, "graph");

    // The tabulated view of the whole session.
    view.State().options.statisticsScope = 1;
    const std::vector<Shown> table = TableReadings(view);
    CheckWhole(table, "table");
    ExpectSame(table, graph, "table against graph");

    // The whole CSV: every reading, and one row without readings at each gap, one step after the
    // reading before it.
    const CsvRows csv = CsvReadings(view, true, dir.filePath(QStringLiteral("whole.csv")));
    CheckWhole(csv.readings, "csv");
    ExpectSame(csv.readings, graph, "csv against graph");
    ASSERT_EQ(csv.gaps.size(), 2u);
    const double afterFirst = kParts[0].start.value() + 19 * 60 * kSecond + kStep * kSecond;
    EXPECT_NEAR(csv.gaps[0], afterFirst, 0.5 * kSecond);
    EXPECT_NEAR(csv.gaps[1], OleDateTime(2000, 1, 1, 0, 34, 40).value(), 0.5 * kSecond);
    for (const QString& line : csv.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("-3000"))) << line.toStdString();

    // Zoomed across the short gap (first and last row: the readings nearest the window's ends).
    const OleDateTime from(2000, 1, 1, 0, 10, 4), to(2000, 1, 1, 0, 30, 1);
    Zoom(view, from, to);
    view.State().options.statisticsScope = 0;
    const CsvRows zoomed = CsvReadings(view, false, dir.filePath(QStringLiteral("zoomed.csv")));
    Check(zoomed.readings, "zoomed csv");
    ASSERT_FALSE(zoomed.readings.empty());
    EXPECT_NEAR(zoomed.readings.front().time, OleDateTime(2000, 1, 1, 0, 10, 0).value(), 0.5 * kSecond);
    EXPECT_NEAR(zoomed.readings.back().time, OleDateTime(2000, 1, 1, 0, 30, 0).value(), 0.5 * kSecond);
    ExpectSame(zoomed.readings, Between(graph, zoomed.readings.front().time, zoomed.readings.back().time),
               "zoomed csv against graph");
    EXPECT_EQ(zoomed.gaps.size(), 1u);
    ExpectSame(TableReadings(view), zoomed.readings, "zoomed table against zoomed csv");

    // The session information statistics of the zoom window: the readings from its start up to, not
    // including, its end (gap words no readings).
    GraphInfoSource source(view);
    const QString text = SessionInfo::BuildText(source, 0);
    const std::vector<Shown> window =
        Between(graph, zoomed.readings.front().time, zoomed.readings.back().time, true);
    ASSERT_FALSE(window.empty());
    double sum = 0.0, lo = window.front().value, hi = window.front().value;
    for (const Shown& s : window) {
        sum += s.value;
        lo = std::min(lo, s.value);
        hi = std::max(hi, s.value);
    }
    EXPECT_NEAR(StatisticOf(text, QStringLiteral("Average Value:")), sum / double(window.size()), 0.05)
        << text.toStdString();
    EXPECT_NEAR(StatisticOf(text, QStringLiteral("Minimum Value:")), lo, 0.05);
    EXPECT_NEAR(StatisticOf(text, QStringLiteral("Maximum Value:")), hi, 0.05);

    // Copy Visible Trace across the gap of years.
    const OleDateTime copyFrom(2000, 1, 1, 0, 30, 2), copyTo(2024, 3, 12, 8, 2, 0);
    Zoom(view, copyFrom, copyTo);
    const bool copied = view.CopyVisibleTrace(0);
    if (!GetParam()) {
        // An unchanged joined session is not copied (the user is told to copy its parts).
        EXPECT_FALSE(copied);
        return;
    }
    ASSERT_TRUE(copied);
    ASSERT_TRUE(f.host.copied);
    const std::vector<Shown> copy = GasReadings(*f.host.copied);
    Check(copy, "copy");
    ASSERT_FALSE(copy.empty());
    EXPECT_NEAR(copy.front().time, OleDateTime(2000, 1, 1, 0, 30, 0).value(), 0.5 * kSecond);
    EXPECT_NEAR(copy.back().time, copyTo.value(), 0.5 * kSecond);
    ExpectSame(copy, Between(graph, copy.front().time, copy.back().time), "copy against graph");
}

INSTANTIATE_TEST_SUITE_P(UnchangedAndAsJoined, JoinedReadings, ::testing::Bool());
