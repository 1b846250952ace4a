// The page frame's geometry rule: whatever moves or resizes a page (an arrangement of the client area,
// a sibling maximised and restored, the area resized while the page was hidden, the page itself made
// normal or minimised) puts it back maximised over the whole client area, at once when it is shown
// and otherwise once the event loop runs. Activation asks the main window for the page's menu set.
#include <functional>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "docview/PageFrame.h"
#include "tests/docview/RecordingMenuHost.h"

namespace {

struct Client
{
    RecordingMenuHost main;
    QMdiArea* area = new QMdiArea;
    QMdiSubWindow* others[2] = {};
    CPageFrame* page = new CPageFrame(QStringLiteral("Start Page"), nullptr, 214);

    Client()
    {
        main.setCentralWidget(area);
        main.resize(900, 700);
        main.show();
        // Under a window manager the window takes its size after it is mapped.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        settle();
        for (QMdiSubWindow*& other : others) {
            other = area->addSubWindow(new QWidget);
            other->resize(300, 200);
            other->show();
        }
        page->setWidget(new QWidget);
        area->addSubWindow(page);
        page->show();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QTest::qWait(10);
    }

    bool whole() const
    {
        return page->isVisible() && page->isMaximized() && page->geometry() == area->viewport()->rect() &&
               page->FillsArea();
    }
};

} // namespace

TEST(PageFrame, ShownWholeAndMaximised)
{
    Client c;
    EXPECT_TRUE(c.whole()); // at once, before any event runs
    EXPECT_TRUE(c.page->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(c.page->windowTitle(), QStringLiteral("Start Page"));
}

TEST(PageFrame, PutBackWholeAfterWhatMovesIt)
{
    struct Case
    {
        const char* name;
        std::function<void(Client&)> disturb;
    };
    const std::vector<Case> cases = {
        {"tile", [](Client& c) { c.area->tileSubWindows(); }},
        {"cascade", [](Client& c) { c.area->cascadeSubWindows(); }},
        {"made normal and small",
         [](Client& c) {
             c.page->showNormal();
             c.page->resize(55, 55);
         }},
        {"minimised", [](Client& c) { c.page->showMinimized(); }},
        {"moved", [](Client& c) { c.page->move(120, 80); }},
        {"sibling maximised then restored",
         [](Client& c) {
             c.others[0]->showMaximized();
             c.area->setActiveSubWindow(c.others[0]);
             c.others[0]->showNormal();
         }},
        {"client area resized", [](Client& c) { c.main.resize(640, 480); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Client c;
        ASSERT_TRUE(c.whole());
        k.disturb(c);
        Client::settle();
        EXPECT_TRUE(c.whole()) << c.page->geometry().width() << "x" << c.page->geometry().height() << " in "
                               << c.area->viewport()->width() << "x" << c.area->viewport()->height();
    }
}

TEST(PageFrame, HiddenPageComesBackWholeAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(Client&)> whileHidden;
    };
    const std::vector<Case> cases = {
        {"tile", [](Client& c) { c.area->tileSubWindows(); }},
        {"cascade", [](Client& c) { c.area->cascadeSubWindows(); }},
        {"client area resized", [](Client& c) { c.main.resize(700, 520); }},
        {"sibling maximised",
         [](Client& c) {
             c.others[1]->showMaximized();
             c.area->setActiveSubWindow(c.others[1]);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Client c;
        c.page->hide();
        k.whileHidden(c);
        Client::settle();
        EXPECT_FALSE(c.page->isVisible()); // a hidden page stays hidden
        c.page->showMaximized();
        EXPECT_TRUE(c.whole()); // before any event runs
        c.area->setActiveSubWindow(c.page);
        Client::settle();
        EXPECT_TRUE(c.whole());
    }
}

TEST(PageFrame, ActivationAsksForThePagesMenuSet)
{
    Client c;
    c.main.asked.clear();
    c.area->setActiveSubWindow(c.others[0]);
    c.area->setActiveSubWindow(c.page);
    ASSERT_EQ(c.main.asked.size(), 1u);
    EXPECT_EQ(c.main.asked[0].first, 214);
    EXPECT_EQ(c.main.asked[0].second, CPageFrame::MenuCaptions());
    EXPECT_EQ(CPageFrame::MenuCaptions(),
              (QStringList{"&File", "&Edit", "&View", "&Quorel", "&Window", "&Help"}));
}

// A page frame is made before its area takes it (the templates' frame factories make it without a
// parent): it is recorded maximised but is not made a native window of its own first (a top-level X
// window with the program's icon, destroyed again when the area takes it, at every start).
TEST(PageFrame, MadeBeforeItsAreaIsNoNativeWindow)
{
    CPageFrame page(QStringLiteral("Start Page"), nullptr, 214);
    EXPECT_TRUE(page.isMaximized());
    EXPECT_FALSE(page.testAttribute(Qt::WA_WState_Created));
    EXPECT_EQ(page.windowHandle(), nullptr);
}
