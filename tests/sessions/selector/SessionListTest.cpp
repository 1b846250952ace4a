// The session list offscreen: clicks at the computed zone rectangles give the hit codes, the
// selection and the queued signals; a press on empty space selects every row; moves are heard only
// right of x = 40; a header click keeps the order.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "sessions/SessionList.h"
#include "sessions/rules/SessionListRules.h"

using namespace SessionListRules;

namespace {

class SessionListWidget : public ::testing::Test
{
protected:
    CSessionList list;
    QStringList heard;

    void SetUp() override
    {
        list.resize(700, 300);
        list.InitColumns();
        list.InsertItem(0, QStringLiteral("Log"), kIconMinus, 4, 0);
        list.InsertItem(1, QStringLiteral("Session 1"), kIconPlus, 1, 1);
        list.InsertItem(2, QStringLiteral("Session 2"), kIconPlus, 2, 1);
        list.InsertItem(3, QStringLiteral("CO"), 3, 3, 2);
        list.show();
        QObject::connect(&list, &CSessionList::expandRow,
                         [this](int r, int l) { heard << QStringLiteral("expand %1 %2").arg(r).arg(l); });
        QObject::connect(&list, &CSessionList::collapseRow,
                         [this](int r, int l) { heard << QStringLiteral("collapse %1 %2").arg(r).arg(l); });
        QObject::connect(&list, &CSessionList::markChanged,
                         [this](int r, int v) { heard << QStringLiteral("mark %1 %2").arg(r).arg(v); });
        QObject::connect(&list, &CSessionList::mouseMovedRight, [this] { heard << QStringLiteral("moved"); });
        QObject::connect(&list, &CSessionList::rightPressed,
                         [this](int r, int, int) { heard << QStringLiteral("right %1").arg(r); });
        QObject::connect(&list, &CSessionList::listClicked, [this] {
            list.ToggleSelectedMarks();
            heard << QStringLiteral("click");
        });
    }
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent e(type, at, list.viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &e);
    }
    void Click(QPoint at)
    {
        Send(QEvent::MouseButtonPress, at);
        Send(QEvent::MouseButtonRelease, at);
    }
    QStringList Deliver()
    {
        QCoreApplication::processEvents();
        const QStringList out = heard;
        heard.clear();
        return out;
    }
};

} // namespace

TEST_F(SessionListWidget, ZonesGiveTheirHitCodesAndTheirChange)
{
    const struct
    {
        int row, zone;
        QStringList heard;
        int state, icon;
    } cases[] = {
        {1, kHitStateImage, {QStringLiteral("click"), QStringLiteral("mark 1 2")}, 2, kIconPlus},
        {2, kHitStateImage, {QStringLiteral("click"), QStringLiteral("mark 2 1")}, 1, kIconPlus},
        {1, kHitIcon, {QStringLiteral("click"), QStringLiteral("expand 1 8192")}, 2, kIconMinus},
        {2, kHitLabel, {QStringLiteral("click"), QStringLiteral("mark 2 2")}, 2, kIconPlus},
        {0, kHitStateImage, {QStringLiteral("click"), QStringLiteral("mark 0 4")}, 5, kIconMinus},
        {3, kHitIcon, {QStringLiteral("click")}, 3, 3}, // a gas label: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " zone " << c.zone);
        const QRect r = list.ZoneRect(c.row, c.zone);
        ASSERT_TRUE(r.isValid());
        int flags = 0;
        EXPECT_EQ(list.HitTest(r.center(), &flags), c.row);
        EXPECT_EQ(flags, c.zone);
        Click(r.center());
        EXPECT_EQ(list.GetHitFlags(), c.zone);
        EXPECT_EQ(list.GetHitItem(), c.row);
        EXPECT_EQ(list.GetSelectedRows(), QList<int>{c.row});
        EXPECT_EQ(Deliver(), c.heard);
        EXPECT_EQ(list.GetItemState(c.row), c.state);
        EXPECT_EQ(list.GetItemIcon(c.row), c.icon);
    }
}

TEST_F(SessionListWidget, PressOnEmptySpaceSelectsEveryRow)
{
    Click(QPoint(100, list.viewport()->height() - 5));
    EXPECT_EQ(list.GetHitItem(), -1);
    EXPECT_EQ(list.GetSelectedRows(), (QList<int>{0, 1, 2, 3}));
    // Several rows selected: a label click checks unchecked sessions and leaves checked ones; the
    // log row's mark goes on.
    EXPECT_EQ(Deliver(), (QStringList{QStringLiteral("click"), QStringLiteral("mark 0 4"),
                                      QStringLiteral("mark 1 2"), QStringLiteral("mark 2 2")}));
}

TEST_F(SessionListWidget, MovesAreHeardOnlyRightOfForty)
{
    Send(QEvent::MouseMove, QPoint(40, 10));
    EXPECT_TRUE(Deliver().isEmpty());
    EXPECT_FALSE(list.IsMouseMoved());
    Send(QEvent::MouseMove, QPoint(41, 10));
    Send(QEvent::MouseMove, QPoint(200, 10));
    EXPECT_EQ(Deliver(), (QStringList{QStringLiteral("moved"), QStringLiteral("moved")}));
    EXPECT_TRUE(list.IsMouseMoved());
}

TEST_F(SessionListWidget, RightPressOnAMarkedRowOnly)
{
    Send(QEvent::MouseButtonPress, list.ZoneRect(1, kHitLabel).center(), Qt::RightButton);
    EXPECT_EQ(Deliver(), QStringList{QStringLiteral("right 1")});
    Send(QEvent::MouseButtonPress, list.ZoneRect(3, kHitLabel).center(), Qt::RightButton);
    EXPECT_TRUE(Deliver().isEmpty());
    EXPECT_TRUE(list.IsNoMarkHit());
}

TEST_F(SessionListWidget, HeaderClickKeepsTheOrderAndHitRowTextFollowsThePress)
{
    list.header()->sectionClicked(0);
    QHeaderView* header = list.header();
    const QPoint onTitle(header->sectionPosition(0) + 10, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, onTitle, header->mapToGlobal(onTitle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, onTitle, header->mapToGlobal(onTitle), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &press);
    QApplication::sendEvent(header->viewport(), &release);
    QStringList order;
    for (int r = 0; r < list.GetItemCount(); ++r)
        order << list.GetItemText(r, 0);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Log"), QStringLiteral("Session 1"),
                                  QStringLiteral("Session 2"), QStringLiteral("CO")}));

    Send(QEvent::MouseButtonPress, list.ZoneRect(1, kHitIcon).center());
    EXPECT_TRUE(list.GetHitRowText(1).isEmpty()); // an expand sign
    Send(QEvent::MouseButtonPress, list.ZoneRect(3, kHitLabel).center());
    EXPECT_TRUE(list.GetHitRowText(3).isEmpty()); // no mark
    EXPECT_TRUE(list.IsNoMarkHit());
    Send(QEvent::MouseButtonPress, list.ZoneRect(2, kHitLabel).center());
    EXPECT_EQ(list.GetHitRowText(2), QStringLiteral("Session 2"));
}

TEST_F(SessionListWidget, ColumnsFitTheirTextsAndTheNameTakesTheRest)
{
    // Dates of a long month name and a count of five figures, set after the columns were made.
    const QString start = QStringLiteral("Wednesday 30 September 2020 11:15:42");
    list.SetItemText(1, 1, start);
    list.SetItemText(1, 2, start);
    list.SetItemText(1, 3, QStringLiteral("12345"));
    QCoreApplication::processEvents(); // the queued fit
    const QFontMetrics fm(list.font());
    for (int c : {1, 2})
        EXPECT_GE(list.columnWidth(c), fm.horizontalAdvance(start) + 6) << c;
    EXPECT_GE(list.columnWidth(3), fm.horizontalAdvance(QStringLiteral("12345")) + 6);
    // Short columns keep their first widths and their headings whole.
    EXPECT_GE(list.columnWidth(4), 25);
    EXPECT_GE(list.columnWidth(6), list.header()->fontMetrics().horizontalAdvance(QStringLiteral("Err")));
    // The name column takes what is left of the list's width, at any width.
    for (int width : {1000, 1400}) {
        list.resize(width, 300);
        QCoreApplication::processEvents();
        int sum = 0;
        for (int c = 0; c < CSessionList::kColumns; ++c)
            if (!list.isColumnHidden(c))
                sum += list.columnWidth(c);
        EXPECT_EQ(sum, list.viewport()->width()) << width;
    }
}
