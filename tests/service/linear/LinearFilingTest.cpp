// The completion's filing in a temporary linearisation folder, with session windows offscreen and
// sessions written by the session document: the analysed run saved as the incomplete log after the
// factors were written, the final join (shift, slots 5 to 9), the complete name, the delete after the
// copy, and the refusals and failures that keep the incomplete log.
#include <cmath>
#include <functional>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comms/CommsBase.h"
#include "data/model/Gas.h"
#include "data/model/SessionHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/ScriptedPrompt.h"
#include "service/production/CompleteLinearisation.h"
#include "service/production/LinearisationHost.h"
#include "tables/AppMessages.h"
#include "tables/ProductionFolders.h"
#include "tests/graph/FakeGraphHost.h"

using production::LinearOutcome;

namespace {

constexpr std::uint32_t kSerial = 1234;

// A connected unit that takes every text command at once.
class InstantComms final : public CCommsBase
{
public:
    InstantComms() { SetMode(comms::COMMSMODE_CONNECTED); }
    QString serialText = QStringLiteral("QR1234");
    QList<QByteArray> written;
    QString GetSerialNumberText() override { return serialText; }
    bool WriteCommand(QObject* requester, const QByteArray& text) override
    {
        written << text;
        return PostRegisteredMessage(requester, msg::CommsFinished);
    }
};

// Session windows offscreen; closing one runs its save rule.
class Shell final : public LinearisationHost, public SessionHost
{
public:
    Shell() { m_previous = SessionHost::install(this); }
    ~Shell() override
    {
        windows.clear();
        SessionHost::install(m_previous);
    }
    struct Window
    {
        std::unique_ptr<CSessionDoc> doc;
        std::unique_ptr<CGraphView> view;
    };
    std::vector<Window> windows;
    InstantComms unit;
    FakeGraphHost graph;
    QDate today{2024, 3, 5};
    QStringList opened;

    CGraphView& Show(const SessionPtr& session, const QString& path = {})
    {
        Window w{std::make_unique<CSessionDoc>(), nullptr};
        w.doc->SetSession(session);
        if (!path.isEmpty() && !w.doc->OnOpenDocument(path))
            throw std::runtime_error("open failed");
        w.view = std::make_unique<CGraphView>(w.doc.get());
        w.view->resize(900, 600);
        w.view->show();
        w.view->OnInitialUpdate();
        session->SetView(w.view.get());
        windows.push_back(std::move(w));
        return *windows.back().view;
    }

    CCommsBase* Comms() override { return &unit; }
    boost::shared_ptr<Gas> CopiedTrace() override { return graph.copied; }
    void OpenSessionWindow(const SessionPtr& session) override { Show(session); }
    bool OpenSessionFile(const SessionPtr& session, const QString& path) override
    {
        opened << path;
        try {
            Show(session, path);
        } catch (const std::runtime_error&) {
            return false;
        }
        return true;
    }
    bool OpenSessionFile(const SessionPtr& session, const QString& path, bool) override
    {
        return OpenSessionFile(session, path);
    }
    QDate Today() override { return today; }
    void Pause(int) override {}
    bool CloseFrame(QObject* view) override
    {
        for (auto it = windows.begin(); it != windows.end(); ++it) {
            if (it->view.get() != view)
                continue;
            if (!it->view->SaveModified())
                return false;
            windows.erase(it);
            return true;
        }
        return true;
    }
    void RemoveFromWindowList(QObject*) override {}

private:
    SessionHost* m_previous = nullptr;
};

// A Type D run: gas 0 logs every second from `start`; readings step through five levels of 100 s
// each from second 100 (level k: 10 x (k + 1) counts, 0.1 display units each).
SessionPtr LinearRun(const OleDateTime& start, int seconds = 700)
{
    SessionPtr s(new Session(1, QStringLiteral("Linearisation"), 0));
    s->SetFamily(2);
    s->SetTypeByte(133);
    s->SetSerialNumber(kSerial);
    s->SetStartTime(start);
    GasPtr gas(new Gas(3, 0, 1, 100, 0, 0, 0));
    Readings words(std::size_t(seconds), 0);
    for (int i = 100; i < seconds; ++i)
        words[std::size_t(i)] = std::uint16_t(10 * std::min(5, (i - 100) / 100 + 1));
    gas->SetData(start, start + OleDateTimeSpan::fromSeconds(seconds), ReadingsPtr(new Readings(words)), 0,
                 2);
    gas->SetSerialWord(kSerial);
    s->AddGas(gas, Session::kAppendPosition);
    s->SetEndTime(start + OleDateTimeSpan::fromSeconds(seconds));
    s->SetAsExtracted(true);
    return s;
}

// The analysis the graph window would have made: windows 20 s into each level, levels equal to the
// readings there, the cal step 2.
void Analyse(CGraphView& view)
{
    SSNLinearParamsBlock& r = view.State().linear;
    const double start = view.GetDocument()->GetStartTime().value();
    for (int s = 0; s < 5; ++s) {
        const std::size_t i = std::size_t(s);
        r.windowStarts[i] = start + (120.0 + 100.0 * s) / 86400.0;
        r.windowEnds[i] = r.windowStarts[i] + 20.0 / 86400.0;
        r.appliedLevels[i] = view.GetDocument()->GetReading(0, 130 + 100 * s, 0);
        r.lowLines[i] = r.appliedLevels[i] * 0.8;
        r.highLines[i] = r.appliedLevels[i] * 1.2;
        r.stepIntervals[i] = 100;
        r.labelIndexes[i] = std::uint16_t(s);
    }
    r.calStep = 2;
    r.calGas = r.appliedLevels[2];
    r.labelCount = 5;
}

class Filing : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString folder;
    ScriptedPrompt prompt;
    std::unique_ptr<Shell> shell;

    void SetUp() override
    {
        folder = root.path() + QStringLiteral("/linear/");
        ProductionFolders::Store(ProductionFolders::Kind::Linearisation, folder);
        shell = std::make_unique<Shell>();
    }
    void TearDown() override
    {
        shell.reset();
        ProductionFolders::Store(ProductionFolders::Kind::Linearisation, QString());
    }
    QString Incomplete() const { return folder + QStringLiteral("Incomplete/Incomplete_1234.mlg"); }
    QString Complete() const { return folder + QStringLiteral("Complete/20240305_1234.mlg"); }
    // A saved file opened in a window (the window reads the linearisation record of its graph data).
    SessionPtr Load(const QString& path)
    {
        SessionPtr s(new Session(0, QString(), 0));
        EXPECT_NO_THROW(shell->Show(s, path)) << path.toStdString();
        return s;
    }
    // The second phase's write and save, as the write prompt's OK runs it.
    void FileIncomplete()
    {
        CGraphView& view = shell->Show(LinearRun(OleDateTime(2024, 3, 4, 9, 0, 0)));
        Analyse(view);
        ASSERT_EQ(production::CompleteLinearisation(view, *shell), LinearOutcome::Done);
    }
};

} // namespace

TEST_F(Filing, TheWrittenRunIsSavedAsTheIncompleteLog)
{
    FileIncomplete();
    // Factors: average / level x 32768, normalised on the cal step: all flat here; then the date.
    ASSERT_EQ(shell->unit.written.size(), 2);
    EXPECT_TRUE(shell->unit.written[0].startsWith("#387#0$\r\n#388#128$\r\n"));
    EXPECT_EQ(shell->unit.written[1], QByteArray("#397#5$\r\n#398#3$\r\n#399#25$\r\n"));
    ASSERT_TRUE(QFile::exists(Incomplete()));
    const SessionPtr saved = Load(Incomplete());
    EXPECT_NE(saved->GetLinearisationFlag(), 0);
    ASSERT_EQ(saved->GetGasCount(), 1);
    EXPECT_EQ(saved->GetGas(0)->GetSerialWord(), kSerial);
    EXPECT_GT(saved->GetGas(0)->GetReadingCount(), 600); // the visible part: the whole run
    EXPECT_EQ(saved->GetLinearParams().calStep, 2);
    EXPECT_EQ(saved->GetLinearParams().labelCount, 5);
}

TEST_F(Filing, ChecksRefuseBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        std::function<void(CGraphView&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"another unit", [this](CGraphView&) { shell->unit.serialText = QStringLiteral("QR999"); },
         "SerialNumber mismatch"},
        {"outside tolerance", [](CGraphView& v) { v.State().linear.appliedLevels[3] *= 1.3f; },
         "Linearisation log is outside"},
        {"no analysis", [](CGraphView& v) { v.State().linear.windowStarts.fill(-1.0); },
         "Linearisation log is outside"},
        // A record from a damaged file: a start that is not a number, one 68 years on (the window
        // holds no readings, so it is outside tolerance), a level that is not a number.
        {"a window start that is not a number",
         [](CGraphView& v) { v.State().linear.windowStarts[2] = std::nan(""); },
         "The linearisation record saved with this session is damaged"},
        {"a window start 68 years on", [](CGraphView& v) { v.State().linear.windowStarts[2] += 68 * 365.25; },
         "Linearisation log is outside"},
        {"a level that is not a number",
         [](CGraphView& v) { v.State().linear.appliedLevels[1] = std::nanf(""); },
         "The linearisation record saved with this session is damaged"},
    };
    for (const Case& c : cases) {
        shell->unit.serialText = QStringLiteral("QR1234");
        prompt.clear();
        CGraphView& view = shell->Show(LinearRun(OleDateTime(2024, 3, 4, 9, 0, 0)));
        Analyse(view);
        c.spoil(view);
        EXPECT_EQ(production::CompleteLinearisation(view, *shell), LinearOutcome::Refused) << c.name;
        ASSERT_EQ(prompt.calls().size(), 1u) << c.name;
        EXPECT_TRUE(prompt.calls()[0].text.startsWith(QString::fromLatin1(c.message))) << c.name;
    }
    EXPECT_TRUE(shell->unit.written.isEmpty());
    EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(Filing, TheFinalRunJoinsTheIncompleteLogWhichBecomesComplete)
{
    FileIncomplete();
    const SessionPtr before = Load(Incomplete());
    const double incompleteEnd = before->GetGas(0)->GetEndTime().value();

    prompt.clear();
    CGraphView& verification = shell->Show(LinearRun(OleDateTime(2024, 3, 5, 14, 30, 0)));
    Analyse(verification);
    const SSNLinearParamsBlock analysis = verification.State().linear;
    ASSERT_EQ(production::FileFinalLinearisation(verification, *shell), LinearOutcome::Done);

    EXPECT_FALSE(QFile::exists(Incomplete())); // deleted after the copy
    ASSERT_TRUE(QFile::exists(Complete()));
    EXPECT_EQ(shell->opened, QStringList({Incomplete(), Complete()}));
    EXPECT_EQ(prompt.texts(), QStringList({"1234", "1234", Incomplete(), "Linearisation Complete!"}));

    const SessionPtr joined = Load(Complete());
    ASSERT_EQ(joined->GetGasCount(), 2);
    const GasPtr run = joined->GetGas(1);
    EXPECT_EQ(run->GetSerialWord(), kSerial);
    // 60 s after the incomplete log's gas 0 ends, the length kept.
    const double newStart = incompleteEnd + 60.0 / 86400.0;
    EXPECT_NEAR(run->GetStartTime().value(), newStart, 1e-6);
    EXPECT_NEAR(run->GetEndTime().value() - run->GetStartTime().value(), 700.0 / 86400.0, 1e-6);
    const double shift = OleDateTime(2024, 3, 5, 14, 30, 0).value() - newStart;
    const SSNLinearParamsBlock& r = joined->GetLinearParams();
    for (std::size_t s = 0; s < 5; ++s) {
        EXPECT_NEAR(r.windowStarts[s + 5], analysis.windowStarts[s] - shift, 1e-6);
        EXPECT_NEAR(r.windowEnds[s + 5], analysis.windowEnds[s] - shift, 1e-6);
        EXPECT_EQ(r.appliedLevels[s + 5], analysis.appliedLevels[s]);
        EXPECT_EQ(r.stepIntervals[s + 5], 100);
        EXPECT_EQ(r.windowStarts[s], before->GetLinearParams().windowStarts[s]); // slots 0 to 4 kept
    }
}

TEST_F(Filing, WithoutAMatchingIncompleteLogNothingIsMovedOrDeleted)
{
    FileIncomplete();
    const QByteArray kept = [&] {
        QFile f(Incomplete());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    struct Case
    {
        const char* name;
        std::function<void(CGraphView&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no onset", [](CGraphView& v) { v.State().linear.windowStarts[0] = -1.0; }, "No gas onset"},
        {"another serial", [](CGraphView& v) { v.GetDocument()->GetSession()->SetSerialNumber(77); },
         "No incomplete linearisation log"},
    };
    for (const Case& c : cases) {
        prompt.clear();
        CGraphView& view = shell->Show(LinearRun(OleDateTime(2024, 3, 5, 14, 30, 0)));
        Analyse(view);
        c.spoil(view);
        EXPECT_EQ(production::FileFinalLinearisation(view, *shell), LinearOutcome::Refused) << c.name;
        ASSERT_FALSE(prompt.calls().empty());
        EXPECT_TRUE(prompt.calls().back().text.startsWith(QString::fromLatin1(c.message))) << c.name;
    }
    // A session of the right name that is no linearisation log.
    QFile::remove(Incomplete());
    {
        CSessionDoc doc;
        doc.SetSession(LinearRun(OleDateTime(2024, 3, 4, 9, 0, 0)));
        ASSERT_TRUE(doc.OnSaveDocument(Incomplete()));
    }
    prompt.clear();
    CGraphView& view = shell->Show(LinearRun(OleDateTime(2024, 3, 5, 14, 30, 0)));
    Analyse(view);
    EXPECT_EQ(production::FileFinalLinearisation(view, *shell), LinearOutcome::Refused);
    EXPECT_TRUE(prompt.calls().back().text.startsWith(QStringLiteral("This file is not the incomplete")));
    EXPECT_TRUE(QFile::exists(Incomplete()));
    EXPECT_FALSE(QFile::exists(Complete()));
    (void)kept;
}

TEST_F(Filing, AnUnwritableCompleteFolderKeepsTheIncompleteLog)
{
    FileIncomplete();
    // "Complete" is a file: the folder cannot be made.
    QFile blocker(folder + QStringLiteral("Complete"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompt.clear();
    CGraphView& view = shell->Show(LinearRun(OleDateTime(2024, 3, 5, 14, 30, 0)));
    Analyse(view);
    EXPECT_EQ(production::FileFinalLinearisation(view, *shell), LinearOutcome::FilingFailed);
    EXPECT_TRUE(
        prompt.calls().back().text.startsWith(QStringLiteral("The complete linearisation log could not")));
    ASSERT_TRUE(QFile::exists(Incomplete()));
    EXPECT_EQ(Load(Incomplete())->GetGasCount(), 2); // the join was saved in it
}
