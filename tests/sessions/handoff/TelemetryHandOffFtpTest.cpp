// A new user loads a Tlm or NX unit's day log from the telemetry FTP server: the account dialog, the
// browser, then the link hands the fetched log to the K7 parser like a download. The day log holds the
// unit's runs one after the other; each comes out as its own session, and every reading and every event
// of its CSV export stands at the time the unit logged it, however far apart the runs lie.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include "comms/link/MeridaneTrelvixLink.h"
#include "controls/ControlId.h"
#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "export/CsvExport.h"
#include "export/GraphCsvInput.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/FTPConnectDlg.h"
#include "sessions/SelectFileDlg.h"
#include "sessions/TelemetryFilesService.h"
#include "tests/data/logs5400k7/FlashLogRun.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/sessions/ftp/TlmFtpTestKit.h"
#include "tests/sim/SimUnits.h"

using namespace TlmFtpTestKit;
using namespace simunits;

namespace {

const QString kDay = QStringLiteral("dd/MM/yyyy");
const QString kTime = QStringLiteral("HH:mm:ss");

class NoUnitLink final : public MeridaneTrelvixLink
{
};

// The session selector's place: what it hears from the link.
class Selector : public QObject, public MessageReceiver
{
public:
    QStringList heard;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        heard << QStringLiteral("%1(%2,%3)").arg(RegisteredMessageName(m.id)).arg(m.wParam).arg(m.lParam);
        return 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

// A run on the unit's own clock (no time zone): `samples` readings from `start`.
RunTime Run(int day, int hour, int minute, int samples)
{
    return {QDateTime(QDate(2026, 3, day), QTime(hour, minute), Qt::UTC), samples};
}

// "dd/MM/yyyy,HH:mm:ss" of a time on the unit's clock, as the CSV writes it.
QString Stamp(const QDateTime& t)
{
    return t.toString(kDay) + QLatin1Char(',') + t.toString(kTime);
}

// A reading as the CSV writes it: the word with the channel's decimal places.
QString Reading(std::uint16_t word, int places)
{
    double value = word;
    for (int i = 0; i < places; ++i)
        value /= 10.0;
    return QString::number(value, 'f', places);
}

// The CSV of the whole session (no header): "date,time" and the first trace's cell of each row, and
// "date,time" of each event line.
struct Csv
{
    QStringList rows;  // "dd/MM/yyyy,HH:mm:ss,<reading>"
    QStringList events; // "dd/MM/yyyy,HH:mm:ss"
};

Csv ExportCsv(const SessionPtr& session, const QString& path)
{
    GraphViewFixture f(session);
    CsvExportInput in = CsvInputFromView(*f.view);
    in.wholeSession = true;
    EXPECT_TRUE(CsvExport::WriteCsvFile(path, false, in).written);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll().mid(4); // after the four start bytes
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    Csv csv;
    bool events = false;
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i) { // after the title row
        const QStringList cells = lines[i].split(QLatin1Char(','));
        if (lines[i] == QLatin1String("EVENTS:")) {
            events = true;
        } else if (events) {
            EXPECT_GE(cells.size(), 3) << lines[i].toStdString();
            if (cells.size() >= 2)
                csv.events << cells[1] + QLatin1Char(',') + cells[0]; // an event line is time, date
        } else {
            EXPECT_GE(cells.size(), 3) << lines[i].toStdString();
            if (cells.size() >= 3)
                csv.rows << cells.mid(0, 3).join(QLatin1Char(','));
        }
    }
    return csv;
}

struct Case
{
    const char* what;
    LinkModel model;
    std::vector<RunTime> runs;
    bool oneMark = false;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.what;
}

class TelemetryDayLogs : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Profile::WriteInt(QStringLiteral("Export Prefs Key"), QStringLiteral("Export Include Header"), 0);
        Profile::WriteInt(QStringLiteral("Export Prefs Key"), QStringLiteral("Export Include Events"), 1);
        Profile::WriteString(QStringLiteral("Export Prefs Key"), QStringLiteral("Date Format"), kDay);
        Profile::WriteString(QStringLiteral("Export Prefs Key"), QStringLiteral("Time Format"), kTime);
        QDir(Paths::TempFolder()).removeRecursively();
    }
    void TearDown() override
    {
        TelemetryFilesHost::Install(nullptr);
        Profile::DeleteSection(QStringLiteral("Export Prefs Key"));
    }

    // The account dialog and the browser as a user answers them: the day log of `folder` opened.
    // Returns what the link handed to the selector.
    QByteArray LoadThroughTheBrowser(FtpTestServer& server, const QString& folder, const QString& logName)
    {
        TelemetryFilesService service;
        TelemetryFilesHost::Install(&service);
        OnWindow<CFTPConnectDlg> account([&](CFTPConnectDlg* d) {
            auto* useDefault = FindControlAs<QCheckBox>(d, CFTPConnectDlg::kUseDefault);
            if (useDefault->isChecked())
                useDefault->click();
            FindControlAs<QLineEdit>(d, CFTPConnectDlg::kServerEdit)->setText(server.Server());
            FindControlAs<QLineEdit>(d, CFTPConnectDlg::kUserEdit)->setText(FtpTestServer::kUser);
            FindControlAs<QLineEdit>(d, CFTPConnectDlg::kPasswordEdit)->setText(FtpTestServer::kPassword);
            FindControlAs<QPushButton>(d, 1)->click();
        });
        OnWindow<CSelectFileDlg> browser([&](CSelectFileDlg* d) {
            auto* list = FindControlAs<QListWidget>(d, CSelectFileDlg::kList);
            d->OnListDoubleClick(list->findItems(QLatin1Char('[') + folder + QLatin1Char(']'), Qt::MatchExactly).value(0));
            const auto logs = list->findItems(logName, Qt::MatchStartsWith);
            ASSERT_EQ(logs.size(), 1);
            list->setCurrentItem(logs.front());
            FindControlAs<QPushButton>(d, CSelectFileDlg::kOpen)->click();
        });
        NoUnitLink link;
        Selector selector;
        auto target = boost::make_shared<QByteArray>();
        EXPECT_TRUE(link.LoadRemoteFiles(&selector, target, 0));
        TelemetryFilesHost::Install(nullptr);
        EXPECT_EQ(account.Count(), 1);
        EXPECT_EQ(browser.Count(), 1);
        QCoreApplication::sendPostedEvents(&selector);
        EXPECT_EQ(selector.heard, QStringList({"Comms Finished(0,0)"}));
        return *target;
    }

    ScriptedPrompt prompt; // the keyring's absence is said at OK
    QTemporaryDir dir;
};

TEST_P(TelemetryDayLogs, EveryReadingAndEventOfEachRunAtTheTimeTheUnitLoggedIt)
{
    const Case& c = GetParam();
    const TelemetryDayLog day = MakeTelemetryDayLog(c.model, c.runs, c.oneMark);
    const QString logName = day.folder + QStringLiteral("_0312.log");
    FtpTestServer server;
    server.Put(day.folder + QLatin1Char('/') + logName, day.bytes);
    server.Put(day.folder + QLatin1Char('/') + day.folder + QStringLiteral(".cfg"), LinkConfigFile(c.model));
    ASSERT_TRUE(server.Start()) << server.Error().toStdString();

    const QByteArray delivered = LoadThroughTheBrowser(server, day.folder, logName);
    for (const auto& call : prompt.calls())
        EXPECT_FALSE(call.text.contains("Error")) << call.text.toStdString();

    // Each run its own session, oldest first, as a download of the unit over the link gives them.
    FlashLogRun parsed(delivered, true);
    ASSERT_TRUE(parsed.started);
    ASSERT_EQ(parsed.log->GetSessionCount(), int(c.runs.size())) << parsed.messages.join("|").toStdString();
    EXPECT_TRUE(parsed.boxes.isEmpty()) << parsed.boxes.join("|").toStdString();

    for (std::size_t r = 0; r < day.runs.size(); ++r) {
        SCOPED_TRACE(r);
        const LoggedRun& run = day.runs[r];
        const SessionPtr session = parsed.Session(int(r) + 1);
        ASSERT_TRUE(session);
        // The unit logs each reading at the end of its interval: the last at the run's closing record,
        // the others one interval apart before it.
        const int n = int(run.readings.size());
        const QDateTime first = run.start.addSecs(qint64(run.secondsToEnd) - qint64(n - 1) * run.interval);
        const Csv csv = ExportCsv(session, dir.filePath(QStringLiteral("run%1.csv").arg(r)));
        QStringList expectedRows;
        for (int i = 0; i < n; ++i)
            expectedRows << Stamp(first.addSecs(qint64(i) * run.interval)) + QLatin1Char(',') +
                                Reading(run.readings[std::size_t(i)], day.places);
        ASSERT_EQ(csv.rows.size(), expectedRows.size());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(csv.rows[i], expectedRows[i]) << "row " << i;

        // Every event at the reading it was logged with: the unit switched on at the first, the alarm
        // at the reading that crossed the level.
        QStringList expectedEvents;
        for (const LoggedRun::Event& e : run.events)
            expectedEvents << Stamp(first.addSecs(e.seconds));
        QStringList shown = csv.events;
        shown.sort();
        expectedEvents.sort();
        EXPECT_EQ(shown, expectedEvents);
        for (const LoggedRun::Event& e : run.events) {
            if (e.code != 0 || e.kind != 0)
                continue; // the channel's alarm
            const int at = int(e.seconds) / run.interval;
            ASSERT_LT(at, n);
            EXPECT_GE(run.readings[std::size_t(at)], day.alarm);
            EXPECT_TRUE(csv.rows[at].startsWith(Stamp(first.addSecs(e.seconds))));
        }
        const OleDateTime start(first.date().year(), first.date().month(), first.date().day(),
                                first.time().hour(), first.time().minute(), first.time().second());
        EXPECT_EQ((session->GetStartTime() - start).totalSeconds(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TelemetryDayLogs,
    ::testing::Values(
        // An evening's run over midnight and a three-hour run two days later.
        Case{"TlmHoursApart", LinkModel::Tlm, {Run(12, 20, 30, 960), Run(15, 9, 0, 360)}},
        // Two runs on one morning, five minutes between them.
        Case{"TlmMinutesApart", LinkModel::Tlm, {Run(12, 9, 0, 120), Run(12, 10, 5, 120)}},
        Case{"NxMinutesApart", LinkModel::NX, {Run(12, 9, 0, 120), Run(12, 10, 5, 120)}},
        // Three runs, two of them written with the same page mark as the run before.
        Case{"NxOneMark", LinkModel::NX, {Run(12, 6, 0, 60), Run(12, 6, 31, 60), Run(12, 7, 2, 60)}, true}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
