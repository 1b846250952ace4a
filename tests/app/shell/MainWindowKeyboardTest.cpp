// The main window by the keyboard alone: Tab on the start page goes round controls that show the focus.
#include <QPushButton>
#include <QTest>

#include "app/StartPage.h"
#include "controls/ControlId.h"
#include "tests/app/shell/ShellWindowsFixture.h"

namespace {

QImage Look(QWidget* w)
{
    return w->grab().toImage();
}

} // namespace

class MainWindowKeyboardTest : public ShellWindowsTest
{
protected:
    QWidget* StartPage() { return app->StartFrame() ? app->StartFrame()->widget() : nullptr; }
    void Front()
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        // As after any key press in the window, the style draws where the keyboard focus is.
        frame->setAttribute(Qt::WA_KeyboardFocusChange);
        Settle();
    }
};

// Each Tab lands on a control of the start page, and what the page shows differs from the page with the
// focus nowhere: the focus is always drawn.
TEST_F(MainWindowKeyboardTest, TabOnTheStartPageAlwaysShowsWhereTheFocusIs)
{
    Start();
    app->OnStartPage();
    Front();
    QWidget* page = StartPage();
    ASSERT_NE(page, nullptr);
    auto* first = FindControlAs<QPushButton>(page, CStartPage::IDC_OPEN_LOG_FILE);
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    Settle();
    const QImage focused = Look(page);
    first->clearFocus();
    Settle();
    const QImage nowhere = Look(page);
    ASSERT_NE(focused, nowhere) << "a focused button draws its focus";

    first->setFocus(Qt::TabFocusReason);
    Settle();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, page) << "the page itself took the focus";
        EXPECT_TRUE(page->isAncestorOf(focus)) << focus->metaObject()->className();
        EXPECT_NE(Look(page), nowhere) << "Tab landed on nothing visible";
    }
}
