// Opening a session shows it: by every route that opens a session window (the selector's Display, the
// session browser's Display, a recent file, a file on the command line, a file handed over by a
// second start, Join Sessions) the session's window is the active one and the one in front, and no
// empty start-up window lies anywhere. Closing the window in front closes that window; a window
// chosen in the Windows menu comes to the front. No chart exists before a session opens.
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <qcustomplot.h>

#include "app/RecentFiles.h"
#include "controls/ControlId.h"
#include "data/logs/Log.h"
#include "docview/CommandIds.h"
#include "graph/GraphView.h"
#include "platform/FileChooser.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "sessions/rules/SessionListRules.h"
#include "tests/app/shell/ShellWindowsFixture.h"

namespace {

// The session browser answered as a user picks `paths` and presses Display.
class PickingChooser : public FileChooser
{
public:
    explicit PickingChooser(QStringList paths) : m_paths(std::move(paths)) { m_previous = install(this); }
    ~PickingChooser() override { install(m_previous); }
    bool SaveFileName(const SaveRequest&, QString&) override { return false; }
    bool ChooseFolder(const QString&, QWidget*, QString&) override { return false; }
    bool RunBrowser(FileBrowserDialog& browser) override
    {
        for (const QString& p : m_paths)
            browser.AddResultPath(p);
        return true;
    }

private:
    QStringList m_paths;
    FileChooser* m_previous = nullptr;
};

CSessionSelector* Selector(CTrelvixApp* app)
{
    return qobject_cast<CSessionSelector*>(app->GetSessionSelectorView());
}

// A download of `count` logger sessions listed in the selector as the parser reports it.
void ListDownload(CTrelvixApp* app, int count)
{
    const LogPtr log = ShellWindowsTest::DownloadedLog(count);
    Selector(app)->OnLogProcessFinished(log);
}

void Click(QWidget* view, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(FindControl(view, id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

// A download of three sessions, all ticked in the selector and displayed.
void DisplayThreeSessions(CTrelvixApp* app)
{
    ListDownload(app, 3);
    ShellWindowsTest::Settle();
    for (int row : {1, 2, 3})
        Selector(app)->OnMarkChanged(row, 2);
    Click(Selector(app), CSessionSelector::IDC_SHOW);
    ShellWindowsTest::Settle();
}

} // namespace

TEST_F(ShellWindowsTest, StartUpBuildsNoChartAndHasNoSessionWindow)
{
    Start();
    EXPECT_TRUE(frame->findChildren<QCustomPlot*>().isEmpty());
    ASSERT_NE(app->StartupDocument(), nullptr);
    EXPECT_TRUE(app->IsStartupDocumentUntouched());
    for (QMdiSubWindow* sub : Area()->subWindowList())
        EXPECT_TRUE(qobject_cast<CPageFrame*>(sub)) << sub->windowTitle().toStdString();
    EXPECT_EQ(Area()->activeSubWindow(), app->StartFrame());
    EXPECT_EQ(frame->WindowTitleList(), QStringList()) << "the Windows list names no start-up window";
    ExpectPageWhole(app->StartFrame(), "start-up");
}

TEST_F(ShellWindowsTest, SelectorDisplayShowsTheTickedSessionInFront)
{
    Start();
    ListDownload(app, 3);
    Settle();
    EXPECT_EQ(Area()->activeSubWindow(), app->SessionSelectorFrame()); // the list comes forward
    Selector(app)->OnMarkChanged(2, 2);                                // tick the second session
    Click(Selector(app), CSessionSelector::IDC_SHOW);
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    ExpectSessionInFront("selector Display");
    EXPECT_TRUE(NewestGraphFrame()->isMaximized());

    // To the selector and back, twice: the window comes back in front, maximised as it was, and
    // shows what it showed (the same charts, labels and time axis, drawn for the same size).
    const QImage shown = NewestGraphFrame()->widget()->grab().toImage();
    for (int round = 0; round < 2; ++round) {
        app->OnSessionSelector();
        Settle();
        app->OnGraphPage();
        Settle();
        ExpectSessionInFront("selector and back");
        EXPECT_TRUE(NewestGraphFrame()->isMaximized());
        const QImage again = NewestGraphFrame()->widget()->grab().toImage();
        EXPECT_EQ(again.size(), shown.size());
        EXPECT_TRUE(again == shown) << "the session window is drawn differently after the selector";
    }

    // A second one ticked and shown comes in front of the first.
    Selector(app)->OnMarkChanged(3, 2);
    Click(Selector(app), CSessionSelector::IDC_SHOW);
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 2);
    ExpectSessionInFront("selector Display, second session");
}

TEST_F(ShellWindowsTest, DownloadOfOneSessionOpensItInFront)
{
    Start();
    ListDownload(app, 1);
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    ExpectSessionInFront("download of one session");
}

TEST_F(ShellWindowsTest, BrowserDisplayShowsTheSessionInFront)
{
    const QString path = SaveSessionFile(QStringLiteral("browsed.qrg"));
    Start();
    app->OnSessionSelector();
    PickingChooser chooser({path});
    Selector(app)->OnFileOpen();
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    ExpectSessionInFront("browser Display");
}

TEST_F(ShellWindowsTest, RecentFileShowsTheSessionInFront)
{
    const QString path = SaveSessionFile(QStringLiteral("recent.qrg"));
    recent::Write({path, QString(), QString(), QString()});
    Start();
    frame->OnInitMenu();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_RECENT_FIRST));
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    ExpectSessionInFront("recent file");
}

TEST_F(ShellWindowsTest, FileOnTheCommandLineStaysInFrontOfTheStartPage)
{
    const QString path = SaveSessionFile(QStringLiteral("argument.qrg"));
    Start({path});
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    ExpectSessionInFront("command line");
    EXPECT_FALSE(app->StartFrame()->isVisible());
}

TEST_F(ShellWindowsTest, FileHandedOverBySecondStartShowsInFront)
{
    const QString first = SaveSessionFile(QStringLiteral("first.qrg"));
    const QString handed = SaveSessionFile(QStringLiteral("handed.qrg"), 90);
    Start();
    ASSERT_TRUE(app->OpenFileByType(first));
    Settle();
    app->OnStartPage(); // the user went on to the start page meanwhile

    // A second start of the program itself, on the same profile, hands the file over and ends.
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRELVIX_PROFILE"), Profile::StorePath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TRELVIX_EXE), {handed});
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    while ((app->GraphDocumentCount() < 2 || second.state() != QProcess::NotRunning) &&
           timer.elapsed() < 30000)
        QTest::qWait(20);
    Settle();
    ASSERT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_EQ(app->GraphDocumentCount(), 2);
    ExpectSessionInFront("second start hand-over");
    auto* doc = qobject_cast<CSessionDoc*>(app->GraphDocuments().back());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetFilePath(), handed);
}

TEST_F(ShellWindowsTest, JoinShowsTheJoinedSessionInFront)
{
    Start();
    ListDownload(app, 2);
    Settle();
    Selector(app)->OnMarkChanged(1, 2);
    Selector(app)->OnMarkChanged(2, 2);
    Click(Selector(app), CSessionSelector::IDC_SHOW);
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 2);
    app->OnSessionSelector();
    Click(Selector(app), CSessionSelector::IDC_JOIN);
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 3);
    ExpectSessionInFront("Join Sessions");
}

// A session file opened while sessions stay ticked in the selector (the parts of a join, say): Show
// opens their windows as well, and the file asked for is the window in front.
TEST_F(ShellWindowsTest, OpenedFileStaysInFrontOfTickedSessionsItsShowOpens)
{
    const QString path = SaveSessionFile(QStringLiteral("asked-for.qrg"));
    Start();
    ListDownload(app, 3);
    Settle();
    Selector(app)->OnMarkChanged(2, 2); // ticked, never displayed
    app->OnGraphPage();
    ASSERT_TRUE(app->OpenFileByType(path));
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 2); // the file's window and the ticked session's
    QMdiSubWindow* asked = nullptr;
    for (QMdiSubWindow* sub : Area()->subWindowList())
        if (sub->windowTitle().contains(QStringLiteral("asked-for.qrg")))
            asked = sub;
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(Area()->activeSubWindow(), asked);
    EXPECT_EQ(WindowInFront(), asked);
    EXPECT_EQ(frame->GetWindowList().GetCurrent(), asked); // the one the Window menu ticks
    ExpectSessionMenuBar();
}

// File > Close closes the window in front, never one behind it.
TEST_F(ShellWindowsTest, CloseClosesTheWindowInFront)
{
    Start();
    OpenTwoFiles(QStringLiteral("close"));
    QMdiSubWindow* front = WindowInFront();
    ASSERT_EQ(front, NewestGraphFrame());
    QPointer<QMdiSubWindow> watch = front;
    ASSERT_TRUE(frame->OnCommand(cmd::ID_FILE_CLOSE));
    Settle();
    EXPECT_TRUE(watch.isNull());
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    EXPECT_EQ(qobject_cast<CSessionDoc*>(app->GraphDocuments().front())->GetFilePath(),
              TestRoot() + QStringLiteral("/close-a.qrg"));
}

// Once the window in front is closed, the session window left is the active one and in front, with
// the session window's menus: not a graph on view under the frame's own menus, its Graph menu gone and
// its tool-bar buttons greyed until the user clicks it.
TEST_F(ShellWindowsTest, ClosingTheWindowInFrontActivatesTheOneLeft)
{
    Start();
    const auto [first, second] = OpenTwoFiles(QStringLiteral("left"));
    ASSERT_EQ(WindowInFront(), second);
    ASSERT_TRUE(frame->OnCommand(cmd::ID_FILE_CLOSE));
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    EXPECT_EQ(Area()->activeSubWindow(), first);
    EXPECT_EQ(WindowInFront(), first);
    EXPECT_EQ(frame->GetWindowList().GetCurrent(), first);
    ExpectSessionMenuBar();
}

// Unticking sessions one after another in the selector closes their windows behind it: the selector
// stays in front, so the next click on a tick box reaches it, and the graph windows left come forward
// only when the user goes back to them.
TEST_F(ShellWindowsTest, UntickingSessionsInTheSelectorKeepsTheSelectorInFront)
{
    Start();
    DisplayThreeSessions(app);
    ASSERT_EQ(app->GraphDocumentCount(), 3);
    app->OnSessionSelector();
    Settle();
    ASSERT_EQ(WindowInFront(), app->SessionSelectorFrame());
    auto* list = Selector(app)->findChild<CSessionList*>();
    ASSERT_NE(list, nullptr);
    for (int row : {1, 2}) {
        const QRect box = list->ZoneRect(row, SessionListRules::kHitStateImage);
        ASSERT_TRUE(box.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        Settle();
        EXPECT_EQ(list->GetItemState(row), 1) << "row " << row << " unticked";
        EXPECT_EQ(WindowInFront(), app->SessionSelectorFrame()) << "after row " << row;
        ExpectPageWhole(app->SessionSelectorFrame(), "after an untick");
    }
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    // The window left comes forward, active, when the user goes back to it.
    ASSERT_TRUE(frame->OnCommand(cmd::ID_WINDOW_FIRST));
    Settle();
    EXPECT_EQ(WindowInFront(), NewestGraphFrame());
    EXPECT_EQ(Area()->activeSubWindow(), NewestGraphFrame());
    ExpectSessionMenuBar();
}

// A window chosen in the Windows menu (by the keyboard, as Alt+W then its number) is activated and
// comes to the front.
TEST_F(ShellWindowsTest, WindowsMenuActivatesAndRaisesTheChosenWindow)
{
    Start();
    const auto [first, second] = OpenTwoFiles(QStringLiteral("list"));
    ASSERT_EQ(WindowInFront(), second);

    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_W, Qt::AltModifier);
    Settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("&Windows"));
    QTest::keyClick(menu, Qt::Key_3); // "&3 " names the first graph window
    Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Area()->activeSubWindow(), first);
    EXPECT_EQ(WindowInFront(), first);
    EXPECT_EQ(frame->GetWindowList().GetCurrent(), first);

    // And back to the second by its item "&4 ".
    QTest::keyClick(frame, Qt::Key_W, Qt::AltModifier);
    Settle();
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_4);
    Settle();
    EXPECT_EQ(Area()->activeSubWindow(), second);
    EXPECT_EQ(WindowInFront(), second);

    // A minimised window that is chosen comes back.
    first->showMinimized();
    Settle();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_WINDOW_FIRST));
    Settle();
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(Area()->activeSubWindow(), first);
    EXPECT_EQ(WindowInFront(), first);
}

// A session window whose save question is answered Cancel stays open, and so stays in the Windows
// list beside the others: unticked in the selector or closed by its own close button, every open
// graph window keeps its item, so the user can still reach it from the menu and the back and forward
// buttons.
TEST_F(ShellWindowsTest, WindowKeptByCancelledSaveQuestionStaysInTheWindowsList)
{
    struct Case
    {
        const char* route;
        bool fromSelector; // untick its row, else its close button
        int session;       // 0 to 2; the third is the current window of the list
    };
    for (const Case& c :
         {Case{"unticked in the selector", true, 1}, Case{"unticked in the selector", true, 2},
          Case{"its close button", false, 1}, Case{"its close button", false, 2}}) {
        SCOPED_TRACE(std::string(c.route) + ", session " + std::to_string(c.session + 1));
        Start();
        DisplayThreeSessions(app);
        ASSERT_EQ(app->GraphDocumentCount(), 3);
        const QStringList before = frame->WindowTitleList();
        ASSERT_EQ(before.size(), 3);

        // The session is changed, and its save question answered Cancel.
        QList<QWidget*> views = app->GraphViews();
        auto* view = qobject_cast<CGraphView*>(views.at(c.session));
        ASSERT_NE(view, nullptr);
        view->SetModified(true);
        QMdiSubWindow* kept = nullptr;
        for (QWidget* w = view; w && !kept; w = w->parentWidget())
            kept = qobject_cast<QMdiSubWindow*>(w);
        ASSERT_NE(kept, nullptr);
        prompt.queueAnswer(Prompt::Answer::Cancel);
        // The question's own event loop runs what the click queued.
        prompt.whileAsking = [] { Settle(); };
        if (c.fromSelector) {
            // A click on the session row's tick box, as the user unticks it.
            app->OnSessionSelector();
            Settle();
            auto* list = Selector(app)->findChild<CSessionList*>();
            ASSERT_NE(list, nullptr);
            const QRect box = list->ZoneRect(c.session + 1, SessionListRules::kHitStateImage);
            ASSERT_TRUE(box.isValid());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        } else {
            kept->close();
        }
        Settle();
        ASSERT_EQ(app->GraphDocumentCount(), 3) << "the window stays open";
        EXPECT_TRUE(app->IsGraphFrame(kept));
        EXPECT_EQ(frame->WindowTitleList(), before);
        EXPECT_EQ(frame->WindowTitleList().size(), app->GraphDocumentCount());
        if (c.fromSelector) {
            EXPECT_EQ(Selector(app)->findChild<CSessionList*>()->GetItemState(c.session + 1), 2)
                << "the row of the session left open is ticked again";
        }

        view->SetModified(false);
        app->ExitInstance();
        running = false;
        Settle();
    }
}

// Closing a changed session window by its own close button asks whether to save it; the question is a
// window of its own, so the frame is active again only once it is gone. Whatever is answered that
// lets the window close, the window left behind is the active one in front, with the session menus,
// as after a close that asks nothing.
TEST_F(ShellWindowsTest, ClosingAChangedWindowAfterItsSaveQuestionActivatesTheOneLeft)
{
    struct Case
    {
        const char* answer;
        Prompt::Answer reply;
    };
    for (const Case& c : {Case{"No", Prompt::Answer::No}, Case{"Yes", Prompt::Answer::Yes}}) {
        SCOPED_TRACE(c.answer);
        Start();
        DisplayThreeSessions(app);
        ASSERT_EQ(app->GraphDocumentCount(), 3);
        QMdiSubWindow* closing = Area()->activeSubWindow();
        ASSERT_NE(closing, nullptr);
        auto* view = qobject_cast<CGraphView*>(closing->widget());
        ASSERT_NE(view, nullptr);
        view->SetModified(true);

        prompt.queueAnswer(c.reply);
        prompt.queueFile(TestRoot() + QStringLiteral("/kept%1.mlg").arg(QString::fromLatin1(c.answer)));
        // The question takes the activation while it is up, as a message box does.
        prompt.whileAsking = [this] {
            QDialog question(frame);
            question.setModal(true);
            question.show();
            question.activateWindow();
            (void)QTest::qWaitForWindowActive(&question); // the checks below say what must hold
            Settle();
            question.hide();
            Settle();
        };
        closing->close();
        Settle();
        ASSERT_EQ(app->GraphDocumentCount(), 2);
        QMdiSubWindow* left = Area()->activeSubWindow();
        ASSERT_NE(left, nullptr) << "no window is active after the close";
        EXPECT_NE(left, closing);
        EXPECT_EQ(WindowInFront(), left);
        EXPECT_EQ(frame->GetWindowList().GetCurrent(), left);
        ExpectSessionMenuBar();

        app->ExitInstance();
        running = false;
        Settle();
    }
}
