// The selector's Join Sessions button (1590) offscreen with a fake shell: ticked sessions give one
// graph window with the joined session and the graph page; a refusal opens nothing and leaves every
// session and the selector document as they were.
#include "sessions/SessionList.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "data/core/FileMan.h"
#include "data/model/SessionHost.h"
#include "docview/CommandIds.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/ScriptedChooser.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SessionSelector.h"
#include "sessions/SessionSelectorDoc.h"
#include "sessions/rules/JoinSessions.h"
#include "tests/graph/FakeGraphHost.h"
#include "tests/sessions/SelectorTestKit.h"
#include "tests/sessions/join/JoinFixtures.h"

namespace {

class WindowRecorder final : public SessionHost
{
public:
    WindowRecorder() : m_previous(SessionHost::install(this)) {}
    ~WindowRecorder() override { SessionHost::install(m_previous); }
    std::vector<SessionPtr> windows;
    bool OpenSessionFile(const boost::shared_ptr<Session>&, const QString&, bool) override { return false; }
    void OpenSessionWindow(const boost::shared_ptr<Session>& s) override { windows.push_back(s); }
    bool CloseFrame(QObject*) override { return true; }
    void RemoveFromWindowList(QObject*) override {}

private:
    SessionHost* m_previous;
};

class JoinButton : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    FakeSelectorHost host;
    WindowRecorder recorder;
    ScriptedPrompt prompt;
    CSessionSelectorDoc doc{&host};
    std::unique_ptr<CSessionSelector> view;

    void SetUp() override
    {
        UseFolders(dir.filePath(QStringLiteral("qel")), dir.filePath(QStringLiteral("qrg")));
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        Profile::WriteInt(QStringLiteral("File"), QStringLiteral("Open QEL Options"), 2); // list only
        view = std::make_unique<CSessionSelector>(&doc, &host);
        view->resize(1000, 700);
        view->OnInitialUpdate();
    }
    void List(const LogPtr& log) { view->OnLogProcessFinished(log); }
    void Click() { static_cast<QPushButton*>(FindControl(view.get(), CSessionSelector::IDC_JOIN))->click(); }
};

} // namespace

TEST_F(JoinButton, TickedSessionsOpenOneJoinedWindowAndTheGraphPage)
{
    PartPlan a;
    a.readings = Ramp(10);
    PartPlan b;
    b.readings = Ramp(5, 100);
    b.start = At(9, 0);
    PartPlan unticked = a;
    unticked.openState = Session::NotShown;
    List(MakeJoinLog({b, unticked, a}, 1));
    const int graphBefore = host.graphShown;
    Click();
    ASSERT_EQ(recorder.windows.size(), 1u);
    const SessionPtr joined = recorder.windows.front();
    EXPECT_EQ(joined->GetName(), QStringLiteral("Joined Session"));
    ASSERT_EQ(joined->GetGasCount(), 1);
    // The 50 minutes between the parts are one gap marker with its two jump words.
    EXPECT_EQ(joined->GetGas(0)->GetReadingCount(), 10 + 3 + 5);
    EXPECT_EQ(joined->GetJoinedPartSerials().size(), 2u);
    EXPECT_EQ(host.graphShown, graphBefore + 1);
    EXPECT_TRUE(prompt.calls().empty());
    // Not added to the selector document.
    ASSERT_EQ(doc.GetLogCount(), 1);
    EXPECT_EQ(doc.GetLog(0)->GetSessionCount(), 3);
}

TEST_F(JoinButton, ARefusalOpensNothingAndChangesNoSession)
{
    PartPlan a;
    a.readings = Ramp(10);
    PartPlan b = a;
    b.interval = 25; // 60 then 25: no whole ratio
    b.start = At(9, 0);
    PartPlan model5300;
    model5300.family = 4;
    model5300.deviceCode = 136;
    model5300.readings = Ramp(3);
    List(MakeJoinLog({a, b, model5300}, 0));
    std::vector<int> states;
    std::vector<bool> modified;
    std::vector<Readings> readings;
    for (int i = 1; i <= 3; ++i) {
        const SessionPtr s = doc.GetLog(0)->GetSession(i);
        states.push_back(s->GetOpenState());
        modified.push_back(s->IsModified());
        readings.push_back(*s->GetGas(0)->GetReadings());
    }
    const int graphBefore = host.graphShown;
    const int rows = view->List()->GetItemCount();

    Click();
    EXPECT_TRUE(recorder.windows.empty());
    EXPECT_EQ(host.graphShown, graphBefore);
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[0].text, QString::fromLatin1(JoinSessions::kNonLoggerDiscarded));
    EXPECT_EQ(prompt.calls()[1].text, QString::fromLatin1(JoinSessions::kOnlyLoggerSupported));
    EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Trelvix"));

    // Without the 5300 the interval pair is refused.
    prompt.clear();
    doc.GetLog(0)->GetSession(3)->SetOpenState(Session::NotShown);
    Click();
    EXPECT_TRUE(recorder.windows.empty());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QString::fromLatin1(JoinSessions::kInvalidIntervals));
    doc.GetLog(0)->GetSession(3)->SetOpenState(states[2]);

    for (int i = 1; i <= 3; ++i) {
        const SessionPtr s = doc.GetLog(0)->GetSession(i);
        EXPECT_EQ(s->GetOpenState(), states[std::size_t(i - 1)]);
        EXPECT_EQ(s->IsModified(), modified[std::size_t(i - 1)]);
        EXPECT_EQ(*s->GetGas(0)->GetReadings(), readings[std::size_t(i - 1)]);
        EXPECT_EQ(s->GetGasCount(), 2);
    }
    EXPECT_EQ(view->List()->GetItemCount(), rows);
    EXPECT_EQ(doc.GetLog(0)->GetSessionCount(), 3);
}

TEST_F(JoinButton, AJoinedSessionIsSavableAndClosingItAsksFirst)
{
    PartPlan a;
    a.readings = Ramp(10);
    PartPlan b;
    b.readings = Ramp(5, 100);
    b.start = At(9, 0);
    List(MakeJoinLog({a, b}, 0));
    Click();
    ASSERT_EQ(recorder.windows.size(), 1u);
    const SessionPtr joined = recorder.windows.front();

    // Its graph window, as the shell opens it.
    FakeGraphHost graphHost;
    CSessionDoc window;
    window.SetSession(joined);
    CGraphView graph(&window);
    graph.resize(800, 600);
    graph.OnInitialUpdate();
    bool enabled = false, checked = false;
    QString text;
    ASSERT_TRUE(graph.OnUpdateCommand(cmd::ID_FILE_SAVE, enabled, checked, text));
    EXPECT_TRUE(enabled); // File > Save is offered
    EXPECT_TRUE(window.IsModified());

    // Closing it (the window or the program) asks; Cancel keeps the window.
    prompt.clear();
    prompt.queueAnswer(Prompt::Answer::Cancel);
    EXPECT_FALSE(graph.SaveModified());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("yesNoCancel"));
    EXPECT_TRUE(prompt.calls()[0].text.startsWith(QStringLiteral("Would You Like To Save Changes To")));

    // Yes: Save As, in the modified-session folder with a plain name proposed; the file keeps the join.
    ScriptedChooser chooser;
    const QString path = dir.filePath(QStringLiteral("joined.mlg"));
    chooser.saveAnswers.push_back(path);
    prompt.queueAnswer(Prompt::Answer::Yes);
    EXPECT_TRUE(graph.SaveModified());
    ASSERT_EQ(chooser.saveQuestions.size(), 1u);
    EXPECT_FALSE(chooser.saveQuestions[0].fileName.isEmpty());
    EXPECT_FALSE(chooser.saveQuestions[0].fileName.contains(QLatin1Char('/')));
    EXPECT_TRUE(QFileInfo(chooser.saveQuestions[0].initialFolder).isAbsolute());
    EXPECT_FALSE(window.IsModified());
    CSessionDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    ASSERT_EQ(reopened.GetGasCount(), 1);
    EXPECT_TRUE(reopened.IsJoined());
    EXPECT_EQ(reopened.GetGasReadingCount(0), joined->GetGas(0)->GetReadingCount());
    // Closing it now asks nothing.
    prompt.clear();
    EXPECT_TRUE(graph.SaveModified());
    EXPECT_TRUE(prompt.calls().empty());
}
