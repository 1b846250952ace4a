// A session window by the keyboard alone: "Label Graph" chosen from the Graph menu (Alt+G) shows its
// prompt over the chart, and Escape pressed where the keyboard focus is ends the mode: the prompt goes,
// the menu item is no longer checked and nothing has been inserted.
#include <QTest>

#include "chart/Chart.h"
#include "docview/CommandIds.h"
#include "graph/GraphView.h"
#include "tests/app/shell/ShellWindowsFixture.h"

class GraphKeyboardTest : public ShellWindowsTest
{
protected:
    QAction* GraphMenuItem(int id)
    {
        QMenu* graph = frame->TopMenu(QStringLiteral("Graph &Options"));
        for (QAction* a : graph ? graph->actions() : QList<QAction*>{}) {
            if (!a->isSeparator() && a->data().toInt() == id)
                return a;
        }
        return nullptr;
    }
};

TEST_F(GraphKeyboardTest, EscapeEndsLabelGraphModeWithNothingInserted)
{
    Start();
    ASSERT_TRUE(app->OpenFileByType(SaveSessionFile(QStringLiteral("escape-label.qrg"))));
    Settle();
    auto* view = qobject_cast<CGraphView*>(app->GraphViews().value(0));
    ASSERT_NE(view, nullptr);
    CChart* chart = view->Chart(0);
    ASSERT_NE(chart, nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    Settle();
    const QImage before = chart->grab().toImage();
    std::size_t labelsBefore = 0;
    for (GraphTrace* t : view->DisplayedTraces())
        labelsBefore += t->labels.size();

    // Alt+G, then "Insert Label" picked with Return.
    QTest::keyClick(frame, Qt::Key_G, Qt::AltModifier);
    Settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* item = GraphMenuItem(cmd::ID_INSERT_LABEL);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Insert Label")); // with its own letter
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
    Settle();
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(view->IsLabelInsert());
    const QImage prompting = chart->grab().toImage();
    EXPECT_NE(prompting, before) << "the prompt is drawn over the chart";

    // Escape where the keyboard focus is (inside the session window).
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(view->isAncestorOf(focus) || focus == view)
        << "focus on " << focus->metaObject()->className();
    QTest::keyClick(focus, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(view->IsLabelInsert());
    EXPECT_EQ(chart->GetInt(3210), 0);
    EXPECT_EQ(chart->grab().toImage(), before) << "the prompt is gone, the chart as it was";
    frame->OnInitMenu();
    frame->UpdateCommandUI();
    EXPECT_FALSE(GraphMenuItem(cmd::ID_INSERT_LABEL)->isChecked());
    std::size_t labelsAfter = 0;
    for (GraphTrace* t : view->DisplayedTraces())
        labelsAfter += t->labels.size();
    EXPECT_EQ(labelsAfter, labelsBefore);
    EXPECT_FALSE(view->IsModified());
    EXPECT_EQ(app->GraphDocumentCount(), 1) << "Escape closes nothing";
}
