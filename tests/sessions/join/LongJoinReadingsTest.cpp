// A joined session whose parts follow different reading rules, one of them longer than the 65,535
// words a part's sample count can hold: every reader (the graph's cells, the tabulated view, the CSV
// export) shows every reading with the value its own part logged, at the time it was logged, as the
// join makes the session, as it reads back unchanged, and after a save and reopen.
#include <gtest/gtest.h>

#include <cmath>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "chart/ChartProps.h"
#include "data/model/SessionFile.h"
#include "export/CsvExport.h"
#include "export/GraphCsvInput.h"
#include "export/SpreadSheet.h"
#include "export/TabulatedModel.h"
#include "export/TabulatedView.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/rules/JoinSessions.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/sessions/join/JoinFixtures.h"

namespace {

constexpr int kInterval = 10; // seconds, every part
constexpr double kSecond = 1.0 / 86400.0;
constexpr int kLong = 70000; // readings: more than a 16-bit sample count

// One part as its unit logged it: reading i is word(i) at start + i x 10 s.
struct Logged
{
    int deviceCode;
    int family;
    int places; // as the gas stores them
    int count;
    int modulus;    // the words run 1, 2, ... modulus - 1 and again, so each fits the joined scale
    int hoursAfter; // its start: this many hours after the previous part's last reading
};

struct Row
{
    const char* name;
    std::vector<Logged> parts;
};

// "140": a K7, Tlm or NX unit; 128: a Type B unit; family 1: a Type A unit, whose words are tenths
// whatever places it stores.
const Row kRows[] = {
    {"a long K7 part in hundredths, then a Type B part in tenths",
     {{140, 7, 2, kLong, 30000, 0}, {128, 2, 1, 300, 3000, 1}}},
    {"Type B in units, a long K7 part in hundredths, Type B in tenths",
     {{128, 2, 0, 300, 300, 0}, {140, 7, 2, kLong, 30000, 2}, {128, 2, 1, 300, 3000, 1}}},
    {"a long Type A part storing no places, then a K7 part in tenths",
     {{1, 1, 0, kLong, 3000, 0}, {140, 7, 1, 300, 3000, 1}}},
};

struct Shown
{
    double time; // OLE date
    double value;
};

int Word(const Logged& l, int i)
{
    return 1 + i % (l.modulus - 1);
}

double Value(const Logged& l, int i)
{
    return double(Word(l, i)) / std::pow(10.0, l.family == 1 ? 1 : l.places);
}

std::vector<PartPlan> Plans(const Row& row)
{
    std::vector<PartPlan> plans;
    OleDateTime next(2024, 3, 1, 0, 0, 0);
    std::uint64_t serial = 5000;
    for (const Logged& l : row.parts) {
        PartPlan p;
        p.deviceCode = l.deviceCode;
        p.family = l.family;
        p.places = l.places;
        p.interval = kInterval;
        p.gases = 1;
        p.serial = serial++;
        p.parentFile = QStringLiteral("/data/%1.qel").arg(serial);
        p.start = next + OleDateTimeSpan::fromSeconds(double(l.hoursAfter) * 3600.0);
        for (int i = 0; i < l.count; ++i)
            p.readings.push_back(Word(l, i));
        next = p.start + OleDateTimeSpan::fromSeconds(double(l.count - 1) * kInterval);
        plans.push_back(p);
    }
    return plans;
}

// Every reading of the row as logged, in time order.
std::vector<Shown> Expected(const Row& row)
{
    std::vector<Shown> out;
    const std::vector<PartPlan> plans = Plans(row);
    for (std::size_t p = 0; p < plans.size(); ++p)
        for (int i = 0; i < row.parts[p].count; ++i)
            out.push_back({plans[p].start.value() + double(i) * kInterval * kSecond, Value(row.parts[p], i)});
    return out;
}

std::vector<Shown> GraphReadings(GraphViewFixture& f)
{
    std::vector<Shown> out;
    CChart* chart = f.view->Chart(0);
    EXPECT_TRUE(chart);
    if (!chart)
        return out;
    const int cells = f.doc->GetMaxReadingCount() + 1;
    for (int k = 0; k < cells; ++k) {
        const double y = chart->GetCellDouble(chartprop::CellY, 0, k);
        if (y != -3000.0 && !std::isnan(y))
            out.push_back({chart->GetCellDouble(chartprop::CellX, 0, k), y});
    }
    return out;
}

std::vector<Shown> TableReadings(CGraphView& view)
{
    view.State().options.statisticsScope = 1; // the whole session
    CSpreadSheet sheet;
    TabulatedView::Collect(view, sheet);
    sheet.FillRows();
    std::vector<Shown> out;
    for (int r = 0; r < sheet.Model()->rowCount(); ++r)
        out.push_back({sheet.Model()->Times()[std::size_t(r)], sheet.Model()->CellText(r, 2).toDouble()});
    return out;
}

std::vector<Shown> CsvReadings(CGraphView& view, const QString& path)
{
    CsvExportInput in = CsvInputFromView(view);
    in.wholeSession = true;
    EXPECT_TRUE(CsvExport::WriteCsvFile(path, false, in).written);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll().mid(4);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    std::vector<Shown> out;
    for (int i = 1; i < lines.size(); ++i) { // after the title row
        const QStringList cells = lines[i].split(QLatin1Char(','));
        if (cells.size() < 3 || cells[2].isEmpty())
            continue; // the row of a gap
        const QDateTime at = QDateTime::fromString(cells[0] + QLatin1Char(' ') + cells[1],
                                                   QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        out.push_back({OleDateTime::fromQDateTime(at).value(), cells[2].toDouble()});
    }
    return out;
}

// The first reading shown otherwise than logged, by index; -1 when every one is as logged.
int FirstWrong(const std::vector<Shown>& shown, const std::vector<Shown>& expected, double tolerance)
{
    const std::size_t n = std::min(shown.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(shown[i].value - expected[i].value) > tolerance ||
            std::fabs(shown[i].time - expected[i].time) > 0.5 * kSecond)
            return int(i);
    return shown.size() == expected.size() ? -1 : int(n);
}

std::string Describe(const std::vector<Shown>& shown, const std::vector<Shown>& expected, int i)
{
    auto text = [](const std::vector<Shown>& v, int k) {
        if (k < 0 || std::size_t(k) >= v.size())
            return std::string("none");
        return OleDateTime(v[std::size_t(k)].time).toQDateTime().toString(Qt::ISODate).toStdString() + " " +
               std::to_string(v[std::size_t(k)].value);
    };
    return "reading " + std::to_string(i) + " of " + std::to_string(expected.size()) + " (" +
           std::to_string(shown.size()) + " shown): " + text(shown, i) + ", logged " + text(expected, i);
}

enum class Form
{
    AsJoined,         // as the join makes it (changed)
    Unchanged,        // as a joined session that says it is unchanged
    Reopened,         // saved and opened again
    ReopenedUnchanged // saved saying unchanged, and opened again
};

const char* FormName(Form f)
{
    switch (f) {
    case Form::AsJoined:
        return "as joined";
    case Form::Unchanged:
        return "unchanged";
    case Form::Reopened:
        return "saved and reopened";
    case Form::ReopenedUnchanged:
        return "saved unchanged and reopened";
    }
    return "";
}

class LongJoinReadings : public ::testing::Test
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
    }
    void TearDown() override { Profile::DeleteSection(QStringLiteral("Export Prefs Key")); }

    SessionPtr Make(const Row& row, Form form)
    {
        std::vector<LogPtr> logs;
        int n = 0;
        for (const PartPlan& p : Plans(row)) // one log per part: each its own download
            logs.push_back(MakeJoinLog({p}, 1, QStringLiteral("L%1").arg(n++)));
        const JoinSessions::Result r = JoinSessions::Join(logs);
        EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('|')).toStdString();
        if (!r.joined)
            return {};
        if (form == Form::Unchanged || form == Form::ReopenedUnchanged)
            r.joined->SetAsExtracted(true);
        if (form == Form::AsJoined || form == Form::Unchanged)
            return r.joined;
        const QString path = dir.filePath(QStringLiteral("joined.qrg"));
        EXPECT_TRUE(SaveSessionFile(*r.joined, std::uint8_t(r.joined->GetTypeByte()), path));
        SessionPtr read(new Session(0, QString(), 0));
        EXPECT_EQ(ReadSessionFile(path, *read).result, SessionFileRead::Result::Read);
        return read;
    }

    ScriptedPrompt prompt;
    QTemporaryDir dir;
};

} // namespace

TEST_F(LongJoinReadings, EveryReadingByItsOwnPartsRule)
{
    for (const Row& row : kRows) {
        const std::vector<Shown> expected = Expected(row);
        int places = 0;
        for (const Logged& l : row.parts)
            places = std::max(places, l.family == 1 ? 1 : l.places);
        const double tolerance = 0.5 / std::pow(10.0, places) + 1e-6; // the CSV's and table's rounding
        for (Form form : {Form::AsJoined, Form::Unchanged, Form::Reopened, Form::ReopenedUnchanged}) {
            SCOPED_TRACE(std::string(row.name) + ", " + FormName(form));
            const SessionPtr session = Make(row, form);
            ASSERT_TRUE(session);
            GraphViewFixture f(session);
            const std::vector<Shown> graph = GraphReadings(f);
            int wrong = FirstWrong(graph, expected, 1e-4);
            EXPECT_EQ(wrong, -1) << "graph: " << Describe(graph, expected, wrong);
            const std::vector<Shown> table = TableReadings(*f.view);
            wrong = FirstWrong(table, expected, tolerance);
            EXPECT_EQ(wrong, -1) << "table: " << Describe(table, expected, wrong);
            const std::vector<Shown> csv = CsvReadings(*f.view, dir.filePath(QStringLiteral("joined.csv")));
            wrong = FirstWrong(csv, expected, tolerance);
            EXPECT_EQ(wrong, -1) << "csv: " << Describe(csv, expected, wrong);
        }
    }
}

// A Type A part first (read in tenths) cannot carry a later part's hundredths: refused by name before
// anything is built.
TEST_F(LongJoinReadings, TenthsFirstWithFinerLaterIsRefused)
{
    const Row row = {"", {{1, 1, 1, 20, 3000, 0}, {140, 7, 2, 20, 30000, 1}}};
    std::vector<LogPtr> logs;
    for (const PartPlan& p : Plans(row))
        logs.push_back(MakeJoinLog({p}));
    const JoinSessions::Result r = JoinSessions::Join(logs);
    EXPECT_FALSE(r.joined);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].startsWith(QString::fromLatin1(JoinSessions::kFinerThanTenths)))
        << r.messages[0].toStdString();
    EXPECT_EQ(r.messages[0].count(QLatin1Char('\n')), 2) << "one line per part";
}
