// The pages (start page, session selector) keep their geometry, maximised over the whole client area,
// through Tile and Cascade of the graph windows, a graph window maximised and restored from its title
// bar, the parameter editor opening and closing, Join Sessions and a resized main window; the Windows
// menu's page items and the toolbar's page buttons always bring a page back whole.
#include <QMouseEvent>

#include "app/StartPage.h"
#include "controls/ControlId.h"
#include "data/logs/Log.h"
#include "docview/CommandIds.h"
#include "sessions/SessionSelector.h"
#include "tests/app/shell/ShellWindowsFixture.h"

namespace {

// A double-click on the title bar of a graph window that is not maximised.
void DoubleClickTitle(QMdiSubWindow* sub)
{
    ASSERT_FALSE(sub->isMaximized());
    // What the window receives from the pointer: a move over its title (the title bar knows the part
    // under the pointer from its moves), then the double-click there.
    const QPointF title(sub->width() / 2.0, 8);
    const QPointF global = sub->mapToGlobal(title);
    QMouseEvent move(QEvent::MouseMove, title, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &move);
    QMouseEvent press(QEvent::MouseButtonDblClick, title, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(sub, &press);
}

} // namespace

class PageGeometryTest : public ShellWindowsTest
{
protected:
    // Both pages, each brought forward in turn, are whole; the start page's buttons are reachable.
    void ExpectPagesWhole(const std::string& after)
    {
        SCOPED_TRACE(after);
        app->OnStartPage();
        Settle();
        ExpectPageWhole(app->StartFrame(), "start page");
        QWidget* exit = FindControl(app->StartFrame(), CStartPage::IDC_EXIT);
        ASSERT_NE(exit, nullptr);
        const QRect exitRect(exit->mapTo(Area()->viewport(), QPoint(0, 0)), exit->size());
        EXPECT_TRUE(Area()->viewport()->rect().contains(exitRect)) << "the Exit button is out of reach";
        EXPECT_EQ(WindowAt(exitRect.center()), app->StartFrame());
        app->OnSessionSelector();
        Settle();
        ExpectPageWhole(app->SessionSelectorFrame(), "session selector");
        QWidget* list = FindControl(app->SessionSelectorFrame(), CSessionSelector::IDC_LIST);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        EXPECT_GT(list->width(), Area()->viewport()->width() / 2) << "the selector's list is squeezed";
    }
};

TEST_F(PageGeometryTest, TileAndCascadeLeaveThePagesWhole)
{
    Start();
    OpenTwoFiles(QStringLiteral("geometry"));
    for (int command : {cmd::ID_TILE, cmd::ID_CASCADE, cmd::ID_WINDOW_TILE_HORZ, cmd::ID_WINDOW_CASCADE}) {
        app->OnGraphPage();
        Settle();
        ASSERT_TRUE(frame->OnCommand(command));
        Settle();
        // The graph windows were arranged: none fills the area now.
        for (QMdiSubWindow* sub : Area()->subWindowList())
            if (app->IsGraphFrame(sub)) {
                EXPECT_FALSE(sub->isMaximized()) << command;
            }
        ExpectPagesWhole("arrangement " + std::to_string(command));
    }
    // Chosen while a page is in front, they leave it as it is.
    app->OnStartPage();
    Settle();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_TILE));
    Settle();
    ExpectPageWhole(app->StartFrame(), "Tile on the start page");
}

TEST_F(PageGeometryTest, GraphWindowMaximisedAndRestoredFromItsTitleBar)
{
    Start();
    OpenTwoFiles(QStringLiteral("geometry"));
    app->OnGraphPage();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_TILE));
    Settle();
    QMdiSubWindow* graph = NewestGraphFrame();
    DoubleClickTitle(graph);
    Settle();
    ASSERT_TRUE(graph->isMaximized());
    ExpectPagesWhole("a graph window maximised");

    app->OnGraphPage();
    Settle();
    graph = frame->GetWindowList().GetCurrent()
                ? qobject_cast<QMdiSubWindow*>(frame->GetWindowList().GetCurrent())
                : nullptr;
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->isMaximized());
    graph->showNormal(); // the restore button beside the menu bar
    Settle();
    ExpectPagesWhole("the graph window restored");
}

TEST_F(PageGeometryTest, ParameterEditorOpenedAndClosed)
{
    Start();
    OpenTwoFiles(QStringLiteral("geometry"));
    app->OnGraphPage();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_TILE));
    Settle();
    app->ShowConfigPage(false);
    Settle();
    ExpectPageWhole(app->ConfigFrame(), "parameter editor");
    app->CloseConfigPage();
    Settle();
    ExpectPageWhole(app->StartFrame(), "after the parameter editor");
    ExpectPagesWhole("parameter editor closed");
}

TEST_F(PageGeometryTest, JoinLeavesThePagesWhole)
{
    Start();
    LogPtr log(new Log(QStringLiteral("20240312_QR1234_01.qel"), QStringLiteral("/data"), 0));
    for (int i = 0; i < 2; ++i) {
        std::vector<GasPlan> gases(2);
        for (GasPlan& g : gases)
            g.startMinutes = 600 * i;
        SessionPtr session = BuildGraphSession(gases);
        session->SetName(QStringLiteral("Run %1").arg(i + 1));
        log->AddSession(session);
    }
    auto* selector = qobject_cast<CSessionSelector*>(app->GetSessionSelectorView());
    selector->OnLogProcessFinished(log);
    Settle();
    selector->OnMarkChanged(1, 2);
    selector->OnMarkChanged(2, 2);
    selector->OnShowSession();
    Settle();
    app->OnGraphPage();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_TILE));
    Settle();
    app->OnSessionSelector();
    Settle();
    selector->OnJoinSessions();
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 3);
    ExpectPagesWhole("Join Sessions");
}

TEST_F(PageGeometryTest, MenuItemsAndButtonsBringThePagesBackWhole)
{
    Start();
    OpenTwoFiles(QStringLiteral("geometry"));
    app->OnGraphPage();
    ASSERT_TRUE(frame->OnCommand(cmd::ID_CASCADE));
    Settle();
    // The main window made smaller and larger again while the pages were hidden.
    frame->showNormal();
    frame->resize(700, 500);
    Settle();
    frame->showMaximized();
    Settle();
    // The Windows menu's page items and the toolbar's page buttons.
    const std::vector<std::pair<int, QMdiSubWindow*>> commands = {
        {cmd::ID_WINDOW_START_PAGE, app->StartFrame()},
        {cmd::ID_START_PAGE, app->StartFrame()},
        {cmd::ID_WINDOW_SESSION_SELECTOR, app->SessionSelectorFrame()},
        {cmd::ID_SESSION_SELECTOR, app->SessionSelectorFrame()},
    };
    for (const auto& [command, page] : commands) {
        app->OnGraphPage();
        Settle();
        ASSERT_TRUE(frame->OnCommand(command));
        Settle();
        ExpectPageWhole(page, "page command " + std::to_string(command));
    }
    // A resize while a page shows keeps it whole.
    frame->showNormal();
    frame->resize(800, 560);
    Settle();
    ExpectPageWhole(app->SessionSelectorFrame(), "main window resized");
    frame->showMaximized();
    Settle();
}
