// What the selector and the Windows menu show once a session window is closed by File > Close: the
// selector's tick box of the closed session is drawn unticked (as a row never displayed), the rows still
// shown stay ticked, and the Windows menu marks the page or window in front. Displayed again, the
// session opens a window again.
#include <QTest>

#include "controls/ControlId.h"
#include "data/logs/Log.h"
#include "docview/CommandIds.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "sessions/rules/SessionListRules.h"
#include "tests/app/shell/ShellWindowsFixture.h"

namespace {

CSessionSelector* SelectorView(CTrelvixApp* app)
{
    return qobject_cast<CSessionSelector*>(app->GetSessionSelectorView());
}

CSessionList* SelectorList(CTrelvixApp* app)
{
    CSessionSelector* view = SelectorView(app);
    return view ? view->findChild<CSessionList*>() : nullptr;
}

// A download of three logger sessions, listed in the selector as the parser reports it.
void ListThreeSessions(CTrelvixApp* app)
{
    const LogPtr log = ShellWindowsTest::DownloadedLog(3);
    SelectorView(app)->OnLogProcessFinished(log);
}

void ClickDisplay(CTrelvixApp* app)
{
    auto* button = qobject_cast<QAbstractButton*>(FindControl(SelectorView(app), CSessionSelector::IDC_SHOW));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
}

} // namespace

class ClosedWindowMarksTest : public ShellWindowsTest
{
protected:
    // The tick box of `row` as the list draws it.
    QImage DrawnBox(int row)
    {
        CSessionList* list = SelectorList(app);
        const QRect box = list->ZoneRect(row, SessionListRules::kHitStateImage);
        EXPECT_TRUE(box.isValid()) << row;
        return list->viewport()->grab(box).toImage();
    }

    // The selector in front, whole; rows 1 to 3 (sessions 1 to 3) ticked as `ticked` says, by their
    // state and by the box drawn: a ticked box looks like `tickedBox`, an unticked one like `untickedBox`.
    void ExpectSelectorMarks(const std::vector<bool>& ticked, const QImage& tickedBox,
                             const QImage& untickedBox, const char* when)
    {
        SCOPED_TRACE(when);
        ExpectPageWhole(app->SessionSelectorFrame(), when);
        CSessionList* list = SelectorList(app);
        ASSERT_NE(list, nullptr);
        for (int row = 1; row <= 3; ++row) {
            const bool on = ticked[std::size_t(row - 1)];
            EXPECT_EQ(list->GetItemState(row), on ? 2 : 1) << "row " << row;
            EXPECT_EQ(DrawnBox(row) == tickedBox, on) << "row " << row << " drawn ticked";
            EXPECT_EQ(DrawnBox(row) == untickedBox, !on) << "row " << row << " drawn unticked";
        }
        EXPECT_EQ(MarkedWindowItems(), QStringList{QStringLiteral("&2 Session Selector")});
    }

    // File > Close chosen as the keyboard chooses it: Alt+F, the item, Return. The menu gives the
    // keyboard focus back to the session window before the command runs.
    void CloseByFileMenu()
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_F, Qt::AltModifier);
        Settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* close = nullptr;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && a->data().toInt() == cmd::ID_FILE_CLOSE)
                close = a;
        }
        if (!close)
            menu->close();
        ASSERT_NE(close, nullptr);
        menu->setActiveAction(close);
        QTest::keyClick(menu, Qt::Key_Return);
        Settle();
    }

    // The checked items of the Windows menu, as the menu is opened.
    QStringList MarkedWindowItems()
    {
        frame->OnInitMenu();
        frame->UpdateCommandUI();
        QStringList checked;
        QMenu* windows = frame->TopMenu(QStringLiteral("&Windows"));
        for (QAction* a : windows ? windows->actions() : QList<QAction*>{}) {
            if (a->isVisible() && a->isChecked())
                checked << a->text();
        }
        return checked;
    }
};

TEST_F(ClosedWindowMarksTest, FileCloseUnticksTheClosedSessionInTheSelector)
{
    Start();
    ListThreeSessions(app);
    Settle();
    CSessionList* list = SelectorList(app);
    ASSERT_NE(list, nullptr);
    const QImage untickedBox = DrawnBox(1); // never displayed
    for (int row : {2, 3})
        SelectorView(app)->OnMarkChanged(row, 2);
    ClickDisplay(app);
    Settle();
    ASSERT_EQ(app->GraphDocumentCount(), 2);
    app->OnSessionSelector();
    Settle();
    const QImage tickedBox = DrawnBox(2);
    ASSERT_NE(tickedBox, untickedBox);
    ExpectSelectorMarks({false, true, true}, tickedBox, untickedBox, "both displayed");

    // File > Close on the window in front (session 3); session 2's window is left.
    app->OnGraphPage();
    Settle();
    QPointer<QMdiSubWindow> closed = WindowInFront();
    ASSERT_EQ(closed, NewestGraphFrame());
    CloseByFileMenu();
    EXPECT_TRUE(closed.isNull());
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    EXPECT_EQ(MarkedWindowItems(), QStringList{QStringLiteral("&3 ") + frame->WindowTitleList().front()});
    app->OnSessionSelector();
    Settle();
    ExpectSelectorMarks({false, true, false}, tickedBox, untickedBox, "session 3 closed");

    // File > Close on the last window: the selector comes forward by itself, with its own tool bar.
    app->OnGraphPage();
    Settle();
    CloseByFileMenu();
    ASSERT_EQ(app->GraphDocumentCount(), 0);
    EXPECT_EQ(WindowInFront(), app->SessionSelectorFrame());
    EXPECT_EQ(frame->GetToolBarId(), 214);
    ExpectSelectorMarks({false, false, false}, tickedBox, untickedBox, "session 2 closed");
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(FindControl(SelectorView(app), CSessionSelector::IDC_SHOW))
                     ->isEnabled())
        << "nothing ticked: Display is greyed";

    // Ticked and displayed again, session 3 opens a window again.
    SelectorView(app)->OnMarkChanged(3, 2);
    ClickDisplay(app);
    Settle();
    EXPECT_EQ(app->GraphDocumentCount(), 1);
    app->OnSessionSelector();
    Settle();
    ExpectSelectorMarks({false, false, true}, tickedBox, untickedBox, "session 3 displayed again");
}
