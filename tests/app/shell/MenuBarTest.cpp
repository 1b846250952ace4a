// The menu bar in every state: for each step of a sequence of page switches, session windows opened
// and closed, the parameter editor and the service page, the bar's captions, the menus under them
// (each caption over its own menu, whose first item is the expected command), the Windows menu's
// mark on the page or window in front, and the keyboard: Alt with a caption's letter opens that
// caption's menu.
#include <QMenu>
#include <QTest>

#include "docview/CommandIds.h"
#include "tests/app/shell/ShellWindowsFixture.h"

namespace {

struct Top
{
    QString caption;
    QString menu; // the menu's own name (its title in the menu resource)
    int firstItem;
};

const std::vector<Top>& PageBar()
{
    static const std::vector<Top> bar = {
        {"&File", "&File", cmd::ID_NEW_OVERLAY},  {"&Edit", "&Edit", cmd::ID_PREFERENCES},
        {"&View", "&View", cmd::ID_VIEW_TOOLBAR}, {"&Quorel", "&Quorel", cmd::ID_SET_TIME},
        {"&Window", "&Windows", cmd::ID_TILE},    {"&Help", "&Help", cmd::ID_APP_ABOUT}};
    return bar;
}

const std::vector<Top>& GraphBar()
{
    static const std::vector<Top> bar = {{"&File", "&File", cmd::ID_FILE_NEW},
                                         {"&Edit", "&Edit", cmd::ID_PREFERENCES},
                                         {"&View", "&View", cmd::ID_VIEW_OVERLAY},
                                         {"&Quorel", "&Quorel", cmd::ID_SET_TIME},
                                         {"&Graph", "Graph &Options", cmd::ID_GRAPH_PREFERENCES},
                                         {"&Zoom", "Zoom", cmd::ID_ZOOM_H},
                                         {"&Window", "&Windows", cmd::ID_TILE},
                                         {"&Help", "&Help", cmd::ID_APP_ABOUT}};
    return bar;
}

int FirstItem(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator() && a->isVisible())
            return a->data().toInt();
    }
    return 0;
}

QChar Mnemonic(const QString& caption)
{
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    return amp >= 0 && amp + 1 < caption.size() ? caption[amp + 1].toUpper() : QChar();
}

} // namespace

class MenuBarStatesTest : public ShellWindowsTest
{
protected:
    // The Windows menu's marks: which page item, or the current window's item, is checked.
    void ExpectMarks(char marked)
    {
        QMenu* windows = frame->TopMenu(QStringLiteral("&Windows"));
        ASSERT_NE(windows, nullptr);
        QStringList checked;
        for (QAction* a : windows->actions()) {
            if (a->isVisible() && a->isChecked())
                checked << a->text();
        }
        if (marked == 'N')
            EXPECT_EQ(checked, QStringList{}); // a page the menu does not list is in front
        else if (marked == 'S')
            EXPECT_EQ(checked, QStringList{"&1 Start Page"});
        else if (marked == 'L')
            EXPECT_EQ(checked, QStringList{"&2 Session Selector"});
        else // 'W': only the current graph window's item
            ASSERT_EQ(checked.size(), 1) << checked.join(QLatin1Char('|')).toStdString();
        if (marked == 'W') {
            const QStringList titles = frame->WindowTitleList();
            const int current = frame->GetWindowList().GetCurrentIndex();
            EXPECT_EQ(checked.front(), QStringLiteral("&%1 ").arg(current + 3) + titles[current]);
        }
    }

    // The bar as shown, against `expected`, and its keyboard letters.
    void ExpectBar(const std::vector<Top>& expected, int menuSet, char marked, const std::string& step)
    {
        SCOPED_TRACE(step);
        frame->OnInitMenu();
        frame->UpdateCommandUI();
        EXPECT_EQ(frame->MenuResource(), menuSet);
        ExpectMarks(marked);
        const QList<QAction*> tops = frame->menuBar()->actions();
        ASSERT_EQ(tops.size(), qsizetype(expected.size()));
        QSet<QChar> letters;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QAction* top = tops[qsizetype(i)];
            EXPECT_EQ(top->text(), expected[i].caption) << i;
            ASSERT_NE(top->menu(), nullptr) << i;
            EXPECT_EQ(top->menu()->objectName(), expected[i].menu) << i;
            EXPECT_EQ(FirstItem(top->menu()), expected[i].firstItem) << i;
            EXPECT_TRUE(top->isVisible() && top->isEnabled()) << i;
            EXPECT_FALSE(letters.contains(Mnemonic(top->text()))) << "two captions share Alt+" << i;
            letters.insert(Mnemonic(top->text()));
        }
        // Alt with each caption's letter opens that caption's menu.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QChar letter = Mnemonic(expected[i].caption);
            QTest::keyClick(frame, letter.toLatin1(), Qt::AltModifier);
            Settle();
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_NE(open, nullptr) << "Alt+" << letter.toLatin1();
            if (!open)
                continue;
            EXPECT_EQ(open->objectName(), expected[i].menu) << "Alt+" << letter.toLatin1();
            open->close();
            Settle();
            if (frame->menuBar()->hasFocus())
                QTest::keyClick(frame->menuBar(), Qt::Key_Escape);
            Settle();
        }
    }
};

TEST_F(MenuBarStatesTest, CaptionsMenusAndLettersInEveryState)
{
    const QString a = SaveSessionFile(QStringLiteral("menus-a.qrg"));
    const QString b = SaveSessionFile(QStringLiteral("menus-b.qrg"), 90);
    Start();

    struct Step
    {
        std::string name;
        std::function<void()> act;
        bool graph; // the session menu set is expected; otherwise a page set
        int menuSet;
        char marked; // Windows menu: S start page, L session selector, W the current window, N nothing
    };
    const std::vector<Step> steps = {
        {"start page", [] {}, false, 128, 'S'},
        {"selector", [this] { app->OnSessionSelector(); }, false, 214, 'L'},
        {"graph window", [&] { app->OpenFileByType(a); }, true, 215, 'W'},
        {"graph -> selector", [this] { app->OnSessionSelector(); }, false, 214, 'L'},
        {"selector -> graph", [this] { app->OnGraphPage(); }, true, 215, 'W'},
        {"graph -> selector again", [this] { app->OnSessionSelector(); }, false, 214, 'L'},
        {"two graph windows", [&] { app->OpenFileByType(b); }, true, 215, 'W'},
        {"start page with two graph windows", [this] { app->OnStartPage(); }, false, 128, 'S'},
        {"back to the graphs", [this] { app->OnGraphPage(); }, true, 215, 'W'},
        {"one closed", [this] { frame->OnCommand(cmd::ID_FILE_CLOSE); }, true, 215, 'W'},
        {"parameter editor", [this] { app->ShowConfigPage(false); }, false, 128, 'N'},
        {"parameter editor closed", [this] { app->CloseConfigPage(); }, false, 128, 'S'},
        {"service page", [this] { app->OnServiceTool(); }, false, 128, 'N'},
        {"graph page from the service page", [this] { app->OnGraphPage(); }, true, 215, 'W'},
        {"last one closed", [this] { frame->OnCommand(cmd::ID_FILE_CLOSE); }, false, 214, 'L'},
        {"start page at the end", [this] { app->OnStartPage(); }, false, 128, 'S'},
        {"parameter editor from the start page", [this] { app->ShowConfigPage(false); }, false, 128, 'N'},
        {"start page again", [this] { app->CloseConfigPage(); }, false, 128, 'S'},
    };
    for (const Step& step : steps) {
        step.act();
        Settle();
        ExpectBar(step.graph ? GraphBar() : PageBar(), step.menuSet, step.marked, step.name);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(app->GraphDocumentCount(), 0);
}
