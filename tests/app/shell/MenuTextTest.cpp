// File and window names on menu items, as the user meets them: a name with "&" in it is listed in the
// File menu's recent files and in the Windows menu as it stands (Qt reads a lone "&" as the mark of an
// underlined letter and would drop it), and choosing the item by the keyboard opens or brings forward
// that file's window. The window's own title keeps the name as it is.
#include <QAccessible>
#include <QTest>

#include "app/RecentFiles.h"
#include "docview/CommandIds.h"
#include "tests/app/shell/ShellWindowsFixture.h"

class MenuTextTest : public ShellWindowsTest
{
protected:
    // Opens the menu of caption letter `key` as the keyboard does (Alt with the letter).
    QMenu* OpenMenu(Qt::Key key)
    {
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, key, Qt::AltModifier);
        Settle();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // The item's text as the open menu shows it (and as a screen reader reads it): Qt's own reading
    // of the item, with the underlined letter's mark taken out.
    static QString ShownText(QMenu* menu, QAction* item)
    {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; list && i < list->childCount(); ++i) {
            QAccessibleInterface* child = list->child(i);
            if (child && child->object() == item)
                return child->text(QAccessible::Name);
        }
        return QStringLiteral("<not in the menu>");
    }

    static QAction* Item(QMenu* menu, int id)
    {
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && a->isVisible() && a->data().toInt() == id)
                return a;
        }
        return nullptr;
    }

    // Chooses `item` of the open `menu` as the keyboard does: the highlight on it, then Return.
    static void Choose(QMenu* menu, QAction* item)
    {
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Return);
        Settle();
    }

    QString FrontTitle() const
    {
        QMdiSubWindow* front = WindowInFront();
        return front ? front->windowTitle() : QString();
    }
};

TEST_F(MenuTextTest, NamesWithAnAmpersandAreListedAsTheyStandAndOpenTheirOwnFile)
{
    const QString northSouth = SaveSessionFile(QStringLiteral("North & South.qrg"));
    const QString rAndD = SaveSessionFile(QStringLiteral("R&D Shaft.qrg"), 90);
    recent::Write({northSouth, rAndD, QString(), QString()});
    Start();

    // The File menu lists both recent files by their whole paths.
    QMenu* file = OpenMenu(Qt::Key_F);
    ASSERT_NE(file, nullptr);
    QAction* first = Item(file, cmd::ID_RECENT_FIRST);
    QAction* second = Item(file, cmd::ID_RECENT_FIRST + 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ShownText(file, first), northSouth);
    EXPECT_EQ(ShownText(file, second), rAndD);

    // Choosing the second opens that file in front.
    Choose(file, second);
    ASSERT_EQ(app->GraphDocumentCount(), 1);
    ExpectSessionInFront("second recent file");
    const QString rAndDTitle = FrontTitle();
    EXPECT_TRUE(rAndDTitle.contains(QStringLiteral("R&D Shaft"))) << rAndDTitle.toStdString();

    // The first from the session window's own File menu.
    file = OpenMenu(Qt::Key_F);
    ASSERT_NE(file, nullptr);
    first = Item(file, cmd::ID_RECENT_FIRST);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ShownText(file, first), northSouth);
    Choose(file, first);
    ASSERT_EQ(app->GraphDocumentCount(), 2);
    ExpectSessionInFront("first recent file");
    const QString northSouthTitle = FrontTitle();
    EXPECT_TRUE(northSouthTitle.contains(QStringLiteral("North & South"))) << northSouthTitle.toStdString();

    // The Windows menu names both windows by their titles, after the item numbers.
    QMenu* windows = OpenMenu(Qt::Key_W);
    ASSERT_NE(windows, nullptr);
    ASSERT_EQ(windows->objectName(), QStringLiteral("&Windows"));
    const QStringList titles = frame->WindowTitleList();
    ASSERT_EQ(titles, (QStringList{rAndDTitle, northSouthTitle}));
    QAction* rAndDItem = Item(windows, cmd::ID_WINDOW_FIRST);
    ASSERT_NE(rAndDItem, nullptr);
    EXPECT_EQ(ShownText(windows, rAndDItem), QStringLiteral("3 ") + rAndDTitle);
    EXPECT_EQ(ShownText(windows, Item(windows, cmd::ID_WINDOW_FIRST + 1)),
              QStringLiteral("4 ") + northSouthTitle);
    // Its number still chooses it: the R&D window comes forward.
    QTest::keyClick(windows, Qt::Key_3);
    Settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(FrontTitle(), rAndDTitle);
}
