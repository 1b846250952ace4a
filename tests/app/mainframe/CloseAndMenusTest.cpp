// Closing with unsaved sessions (save, discard, cancel), tray-mode closing, the menus (window items,
// page checks, recent files), the toolbars by service level, the update rules on the actions, tool
// tips and help.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

#include "app/MainFrameRules.h"
#include "app/MainToolBar.h"
#include "app/RecentFiles.h"
#include "app/TrayMode.h"
#include "docview/CommandIds.h"
#include "tables/AppMessages.h"
#include "tests/app/mainframe/FrameFixture.h"

namespace {

QStringList texts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return out;
}

QList<FakeGraphView*> views(CTrelvixApp* app)
{
    QList<FakeGraphView*> out;
    for (QWidget* w : app->GraphViews())
        out << dynamic_cast<FakeGraphView*>(w);
    return out;
}

} // namespace

TEST_F(FrameTest, CloseAsksEveryGraphWindowThenShutsTheLinkDown)
{
    start();
    ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good1.qrg")));
    ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good2.qrg")));
    comms()->SetUnit(1, true);
    FakeComms* before = comms();
    prompt.queueAnswer(Prompt::Answer::Yes); // save the first
    prompt.queueAnswer(Prompt::Answer::No);  // discard the second
    QPointer<CCommsBase> watch = before;
    ASSERT_TRUE(frame->OnClose());
    const auto v = views(app);
    ASSERT_EQ(v.size(), 2);
    EXPECT_TRUE(v[0]->saved);
    EXPECT_FALSE(v[1]->saved);
    EXPECT_EQ(v[1]->asked, 1);
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_EQ(before->disconnects, 1);
    processEvents();
    EXPECT_TRUE(watch.isNull()); // disconnected, then replaced by the infrared link object
    EXPECT_EQ(kinds.back(), 2);
}

TEST_F(FrameTest, CancelledSaveKeepsTheProgramRunning)
{
    start();
    ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good1.qrg")));
    ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good2.qrg")));
    prompt.queueAnswer(Prompt::Answer::Cancel);
    FakeComms* before = comms();
    frame->OnCommand(cmd::ID_APP_EXIT); // the normal close
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->IsClosing());
    EXPECT_EQ(comms(), before);
    EXPECT_EQ(before->disconnects, 0);
    const auto v = views(app);
    EXPECT_EQ(v[0]->asked, 1);
    EXPECT_EQ(v[1]->asked, 0); // the first refusal ends the close
}

TEST_F(FrameTest, TrayModeHidesAndRemovesTheIconOnlyAfterTheQuestions)
{
    startInTray();
    ASSERT_TRUE(frame->IsTrayMode());
    CTrayMode* tray = frame->TrayMode();
    EXPECT_TRUE(tray->TrayIcon().IsAdded());
    ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good1.qrg")));

    // Closing without quitting only hides the window (brought up first from the tray).
    tray->OnTrayMenuCommand(CTrayMode::ID_TRAY_OPEN);
    ASSERT_TRUE(frame->isVisible());
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(prompt.calls().empty());

    // Exit from the tray menu with a refused save: the icon stays and quitting is cleared.
    prompt.queueAnswer(Prompt::Answer::Cancel);
    tray->OnTrayMenuCommand(CTrayMode::ID_TRAY_EXIT);
    EXPECT_TRUE(frame->IsQuitting());
    processEvents(); // the posted close
    EXPECT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(tray->TrayIcon().IsAdded());
    EXPECT_FALSE(frame->IsQuitting());
    EXPECT_FALSE(frame->IsClosing());

    prompt.queueAnswer(Prompt::Answer::No);
    tray->OnTrayMenuCommand(CTrayMode::ID_TRAY_EXIT);
    processEvents();
    EXPECT_TRUE(frame->IsClosing());
    EXPECT_FALSE(tray->TrayIcon().IsAdded());
}

TEST_F(FrameTest, TrayModeRefusedWithoutASystemTray)
{
    startInTray(false);
    EXPECT_FALSE(frame->IsTrayMode());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(frame->isVisible()) << "with no tray to come back from, the program stays on screen";
}

TEST_F(FrameTest, ATrayModeStartLivesInTheTrayUntilOpenedFromIt)
{
    startInTray();
    ASSERT_TRUE(frame->IsTrayMode());
    EXPECT_TRUE(frame->TrayMode()->TrayIcon().IsAdded());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(prompt.calls().empty());

    frame->TrayMode()->OnTrayMenuCommand(CTrayMode::ID_TRAY_OPEN);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
}

TEST_F(FrameTest, WindowMenuListsTheGraphWindowsAndChecksTheCurrentOne)
{
    start();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good%1.qrg").arg(i)));
    frame->OnInitMenu();
    QMenu* windows = frame->TopMenu(QStringLiteral("&Windows"));
    ASSERT_NE(windows, nullptr);
    const QStringList t = texts(windows);
    ASSERT_GE(t.size(), 3);
    EXPECT_EQ(t.mid(t.size() - 3), (QStringList{QStringLiteral("&3 Loading"), QStringLiteral("&4 Loading"),
                                                QStringLiteral("&5 Loading")}));
    const QList<QAction*> items = windows->actions();
    EXPECT_TRUE(items.back()->isChecked()); // the current window is the third
    EXPECT_FALSE(items[items.size() - 2]->isChecked());
    EXPECT_EQ(items.back()->data().toInt(), 32922);
}

TEST_F(FrameTest, RecentFilesAppearBeforeExit)
{
    start();
    frame->OnInitMenu();
    QMenu* file = frame->TopMenu(QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(texts(file).contains(QStringLiteral("/a.qrg")));

    recent::Write({QStringLiteral("/a.qrg"), QString(), QStringLiteral("/c.qrg"), QString()});
    frame->OnInitMenu();
    const QStringList t = texts(file);
    const qsizetype a = t.indexOf(QStringLiteral("/a.qrg"));
    ASSERT_GE(a, 0);
    EXPECT_EQ(t[a + 1], QStringLiteral("/c.qrg"));
    EXPECT_EQ(t[a - 1], QStringLiteral("---"));
    EXPECT_EQ(t[a + 2], QStringLiteral("---"));
    EXPECT_EQ(t.back(), QStringLiteral("E&xit"));
    for (qsizetype i = 1; i < t.size(); ++i)
        EXPECT_FALSE(t[i] == QStringLiteral("---") && t[i - 1] == QStringLiteral("---")) << i;
    // Opening twice keeps one item per entry.
    frame->OnInitMenu();
    EXPECT_EQ(texts(file).count(QStringLiteral("/a.qrg")), 1);
}

TEST_F(FrameTest, ToolBarsFollowTheServiceLevel)
{
    start();
    frame->LoadMainToolBar(128);
    EXPECT_EQ(frame->GetToolBarId(), 128);
    EXPECT_EQ(frame->MainToolBar()->ButtonIds().size(), 8); // ten places, two separators

    service::SetLevel(1);
    ASSERT_TRUE(CTrelvixApp::HasServiceFeature(7));
    frame->LoadMainToolBar(128);
    EXPECT_EQ(frame->GetToolBarId(), 280);
    ASSERT_NE(frame->MainToolBar()->Button(cmd::ID_SERVICE_TOOL), nullptr);
    // No unit: the unit-bound service buttons are hidden; the service tool is shown with feature 2.
    EXPECT_EQ(frame->MainToolBar()->IsButtonHidden(cmd::ID_SERVICE_TOOL), !CTrelvixApp::HasServiceFeature(2));
    EXPECT_TRUE(frame->MainToolBar()->IsButtonHidden(cmd::ID_DISPATCH));
    EXPECT_TRUE(frame->MainToolBar()->IsButtonHidden(cmd::ID_TEST_REPORT));

    comms()->SetUnit(1, true);
    frame->UpdateCommandUI();
    EXPECT_EQ(frame->MainToolBar()->IsButtonHidden(cmd::ID_DISPATCH), !CTrelvixApp::HasServiceFeature(4));

    frame->LoadMainToolBar(215);
    EXPECT_EQ(frame->GetToolBarId(), 281);
    frame->LoadMainToolBar(214); // no toolbar resource: the buttons stay, the id changes
    EXPECT_EQ(frame->GetToolBarId(), 214);
    EXPECT_EQ(frame->MenuResource(), 128); // the menu set follows the active frame, not the toolbar
}

TEST_F(FrameTest, UpdateRulesReachTheActionsAndToolBarButtons)
{
    start();
    frame->Action(cmd::ID_VIEW_OVERLAY);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(cmd::ID_DOWNLOAD_LOG)->isEnabled());
    EXPECT_FALSE(frame->MainToolBar()->Button(cmd::ID_BACK)->isEnabled()); // on the start page

    SendRegisteredMessage(frame, msg::QuorelConnected);
    app->OnSessionSelector();
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(cmd::ID_DOWNLOAD_LOG)->isEnabled());
    EXPECT_EQ(frame->Action(cmd::ID_DOWNLOAD_LOG)->text(), QStringLiteral("&Download Log"));
    EXPECT_TRUE(frame->MainToolBar()->Button(cmd::ID_BACK)->isEnabled());
    EXPECT_TRUE(frame->Action(cmd::ID_SESSION_SELECTOR)->isChecked());
    EXPECT_TRUE(frame->MainToolBar()->Button(cmd::ID_SESSION_SELECTOR)->isChecked());

    comms()->SetBusy(true);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->Action(cmd::ID_DOWNLOAD_LOG)->isEnabled());
    comms()->SetBusy(false);

    frame->EnableNavigation(0);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->MainToolBar()->Button(cmd::ID_BACK)->isEnabled());
    // A graph-view command nobody handles yet is disabled.
    EXPECT_FALSE(frame->Action(cmd::ID_VIEW_OVERLAY)->isEnabled());
}

TEST_F(FrameTest, ToolTipsStatusPanesAndHelp)
{
    start();
    EXPECT_EQ(frame->OnToolTip(cmd::ID_BACK), QStringLiteral("Go Back To Previous Page"));
    EXPECT_EQ(frame->StatusText(1), QStringLiteral("Go Back To Previous Page"));
    EXPECT_TRUE(frame->OnToolTip(cmd::ID_DOWNLOAD_LOG).isEmpty());
    EXPECT_TRUE(frame->StatusText(1).isEmpty());
    frame->SetStatusText(2, QStringLiteral("page"));
    frame->SetStatusText(3, QStringLiteral("ignored"));
    EXPECT_EQ(frame->StatusText(2), QStringLiteral("page"));
    EXPECT_EQ(frame->MainToolBar()->Button(cmd::ID_BACK)->toolTip(),
              QStringLiteral("Go Back To Previous Page"));

    frame->OnCommand(cmd::ID_APP_HELP);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, frame::ManualMissingText());
    frame->SetHelpTopic(13);
    frame->OnCommand(cmd::ID_HELP);
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[1].text, frame::HelpMissingText());
}

TEST_F(FrameTest, TitleStaysWithAMaximisedChild)
{
    start();
    ASSERT_TRUE(app->OpenFileByType(QStringLiteral("/data/good1.qrg")));
    app->LastGraphFrame()->showMaximized();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Trelvix"));
}

TEST_F(FrameTest, TheActiveStartPageTakesItsCommandsFirst)
{
    start();
    app->OnStartPage();
    frame->MdiArea()->setActiveSubWindow(app->StartFrame());
    ASSERT_EQ(frame->MdiArea()->activeSubWindow(), app->StartFrame());
    frame->Action(cmd::ID_OPEN_PARAMETER_FILE_2)->setText(QStringLiteral("x"));
    frame->UpdateCommandUI();
    EXPECT_EQ(frame->Action(cmd::ID_OPEN_PARAMETER_FILE_2)->text(), QStringLiteral("Open Parameter File"));
    EXPECT_TRUE(frame->Action(cmd::ID_OPEN_PARAMETER_FILE_2)->isEnabled());

    // The Download Log command goes to the page's own button handler, not to the frame's.
    comms()->SetUnit(4, true);
    frame->OnCommand(cmd::ID_DOWNLOAD_LOG);
    EXPECT_TRUE(comms()->lastRequest.isEmpty());
}

TEST_F(FrameTest, MenuResourcesAreBuiltOnceAndExchanged)
{
    start();
    const QStringList pageCaptions{"&File", "&Edit", "&View", "&Quorel", "&Window", "&Help"};
    const QStringList graphCaptions{"&File",  "&Edit", "&View",   "&Quorel",
                                    "&Graph", "&Zoom", "&Window", "&Help"};
    frame->UseFrameMenu(128, pageCaptions);
    QMenu* file128 = frame->TopMenu(QStringLiteral("&File"));
    frame->UseFrameMenu(215, graphCaptions);
    QMenu* file215 = frame->TopMenu(QStringLiteral("&File"));
    EXPECT_NE(file128, file215);
    EXPECT_NE(frame->TopMenu(QStringLiteral("Zoom")), nullptr);
    EXPECT_EQ(frame->MenuCaptions(), graphCaptions);
    frame->UseFrameMenu(128, pageCaptions);
    EXPECT_EQ(frame->TopMenu(QStringLiteral("&File")), file128);
    EXPECT_EQ(frame->TopMenu(QStringLiteral("Zoom")), nullptr);
    // Each set keeps its own captions: the page captions never reach the session set's items.
    EXPECT_EQ(frame->MenuCaptions(), pageCaptions);
    frame->UseFrameMenu(215, graphCaptions);
    EXPECT_EQ(frame->MenuCaptions(), graphCaptions);
    frame->UseFrameMenu(128, pageCaptions);
    // No window open: the Windows menu ends with the page items.
    frame->OnInitMenu();
    EXPECT_EQ(texts(frame->TopMenu(QStringLiteral("&Windows"))).back(),
              QStringLiteral("&2 Session Selector"));
}

TEST_F(FrameTest, TraceDragShowsTheDragCursorWhileTheButtonIsDown)
{
    start();
    QWidget* target = frame->MdiArea()->viewport();
    const QPointF at(5, 5);
    frame->m_traceDragFlag = 1;
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    EXPECT_EQ(frame->m_traceDragFlag, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrameTest, AGraphChartsTraceDragKeepsItsOwnCursors)
{
    start();
    QWidget* target = frame->MdiArea()->viewport();
    const QPointF at(5, 5);
    QWidget source;
    frame->m_traceDragFlag = 1;
    frame->m_traceDragSource = &source;
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(frame->m_traceDragFlag, 1);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
    EXPECT_EQ(frame->m_traceDragFlag, 0);
}

// Coming back from a graph page that holds no graph window (its last one just closed) to the session
// selector or the start page: the page's toolbar and its mark in the Windows menu follow, as after any
// other page switch.
TEST_F(FrameTest, APageShownAfterAnEmptyGraphPageTakesItsToolbarAndWindowsMark)
{
    start();
    const struct
    {
        bool (CTrelvixApp::*show)();
        int toolBar;
        int checkedItem; // 1-based among the page items of the Windows menu
    } cases[] = {{&CTrelvixApp::OnSessionSelector, 214, 2}, {&CTrelvixApp::OnStartPage, 128, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolBar);
        (app->*c.show)();
        QApplication::processEvents();
        app->OnGraphPage();
        QApplication::processEvents();
        ASSERT_EQ(frame->GetToolBarId(), 215);
        (app->*c.show)();
        QApplication::processEvents();
        EXPECT_EQ(frame->GetToolBarId(), c.toolBar);
        frame->OnInitMenu();
        QMenu* windows = frame->TopMenu(QStringLiteral("&Windows"));
        ASSERT_NE(windows, nullptr);
        QAction* start = nullptr;
        QAction* selector = nullptr;
        for (QAction* a : windows->actions()) {
            if (a->text() == QStringLiteral("&1 Start Page"))
                start = a;
            if (a->text() == QStringLiteral("&2 Session Selector"))
                selector = a;
        }
        ASSERT_TRUE(start && selector);
        EXPECT_EQ(start->isChecked(), c.checkedItem == 1);
        EXPECT_EQ(selector->isChecked(), c.checkedItem == 2);
    }
}

// A command that changes the active window reloads the toolbar, and one that then shows a box runs an
// event loop that deletes the old buttons (the final linearisation filing does both). Such a command
// runs once the clicked button's own click handling has ended: run inside it, the button's release
// handling would go on in a button already deleted, and the program died some time later.
TEST(MainToolBarClick, ACommandRunsAfterTheClickOfItsButtonHasEnded)
{
    QMainWindow window;
    auto* bar = new CMainToolBar(&window);
    window.addToolBar(bar);
    QAction command(QStringLiteral("Reload"));
    const auto commandOf = [&command](int) { return &command; };
    bar->Load({cmd::ID_DO_LINEARISATION}, commandOf);
    window.show();
    QWidget* button = bar->widgetForAction(bar->Button(cmd::ID_DO_LINEARISATION));
    ASSERT_NE(button, nullptr);

    bool inClick = false;
    bool ranInsideClick = false;
    int runs = 0;
    QObject::connect(&command, &QAction::triggered, [&] {
        ++runs;
        if (inClick) {
            ranInsideClick = true; // reloading now would delete the button under its own click
            return;
        }
        // Another list (the toolbar of the window made active), so the buttons are built again.
        bar->Load({cmd::ID_DO_LINEARISATION, 0}, commandOf);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as a box's event loop does
    });
    const QPointF at = QRectF(button->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    inClick = true;
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    inClick = false;
    QApplication::processEvents();

    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(ranInsideClick);
    // The reloaded toolbar shows a button for the command again.
    QWidget* again = bar->widgetForAction(bar->Button(cmd::ID_DO_LINEARISATION));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
}

TEST_F(FrameTest, AButtonsTextInTheMessagePaneGoesWhenThePointerLeavesTheToolBar)
{
    start();
    frame->show();
    QApplication::processEvents();
    QWidget* button = frame->MainToolBar()->widgetForAction(frame->MainToolBar()->Button(cmd::ID_SESSION_SELECTOR));
    ASSERT_NE(button, nullptr);
    QTest::mouseMove(button, button->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(frame->StatusText(1), QStringLiteral("Session Selector"));

    // The pointer goes down into the page the click would bring forward.
    QWidget* central = frame->centralWidget();
    QTest::mouseMove(central, central->rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(frame->StatusText(1).isEmpty()) << frame->StatusText(1).toStdString();
    auto* pane = frame->statusBar()->findChild<QLabel*>(QStringLiteral("pane1"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->text().isEmpty());
}
