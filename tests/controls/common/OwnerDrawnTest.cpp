// The owner-drawn buttons and labels: hover timer behaviour, button placement rules, the hyperlink's
// address rule, the coloured label.
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "controls/ColorStatic.h"
#include "controls/HoverTracker.h"
#include "controls/HyperText.h"
#include "controls/SXButton.h"
#include "controls/SelectButton.h"

namespace {

// Sends a synthetic mouse move at the widget's centre, with the matching global position, without
// showing the widget.
void moveMouseOver(QWidget* w)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

// Works for any widget with IsHovering() and Hover(): a move starts hovering and the tracker's
// timer, and each tick tests a global point, ending both once the point is outside.
template <typename W> void checkHover(W& w)
{
    // Fixed size and position make the mapped global points inside and outside predictable.
    w.resize(80, 24);
    w.move(100, 100);
    EXPECT_FALSE(w.IsHovering());
    EXPECT_FALSE(w.Hover()->isTimerActive());

    moveMouseOver(&w);
    EXPECT_TRUE(w.IsHovering());
    EXPECT_TRUE(w.Hover()->isTimerActive());

    const QPoint inside = w.mapToGlobal(QPoint(5, 5));
    // tick is given the cursor point directly, so the outcome does not depend on the real pointer.
    w.Hover()->tick(inside);
    EXPECT_TRUE(w.IsHovering()) << "cursor still inside: hover stays";
    EXPECT_TRUE(w.Hover()->isTimerActive()) << "cursor still inside: the timer runs on";

    // Three pixels past the right edge counts as outside.
    const QPoint outside = w.mapToGlobal(QPoint(w.width() + 3, 5));
    w.Hover()->tick(outside);
    EXPECT_FALSE(w.IsHovering()) << "cursor left: the flag is cleared";
    EXPECT_FALSE(w.Hover()->isTimerActive()) << "cursor left: the timer is killed";
}

} // namespace

// Pins the tracker's timer id and its 50 ms interval.
TEST(HoverTest, TimerIntervalAndId)
{
    EXPECT_EQ(HoverTracker::kTimerId, 101);
    EXPECT_EQ(HoverTracker::kIntervalMs, 50);
}

TEST(HoverTest, SXButtonHoverStartsOnMoveAndClearsWhenCursorLeaves)
{
    CSXButton b(QStringLiteral("OK"));
    checkHover(b);
}

TEST(HoverTest, SelectButtonHoversLikeSXButton)
{
    CSelectButton b;
    checkHover(b);
}

TEST(HoverTest, HyperTextHovers)
{
    CHyperText t(QStringLiteral("www.example.com"));
    checkHover(t);
}

// hoverChanged fires only when the state flips: two moves inside give one signal, and two ticks
// outside add exactly one more.
TEST(HoverTest, RepaintSignalOnlyOnChange)
{
    CSXButton b(QStringLiteral("OK"));
    b.resize(50, 20);
    QSignalSpy spy(b.Hover(), &HoverTracker::hoverChanged);
    moveMouseOver(&b);
    moveMouseOver(&b);
    EXPECT_EQ(spy.count(), 1);
    b.Hover()->tick(b.mapToGlobal(QPoint(-10, -10)));
    b.Hover()->tick(b.mapToGlobal(QPoint(-10, -10)));
    EXPECT_EQ(spy.count(), 2);
}

// One row of the layout table: the client, text and icon sizes and flags go in, and the expected
// top-left points of text and icon come out.
struct LayoutCase
{
    const char* name;
    QSize client, text, icon;
    bool hasText, hasIcon, pressed;
    QPoint textAt, iconAt;
};

// In "icon and text", the room beside the icon is 100 - 28 - 30 = 42, so the text x is 28 + 21 + 1
// and its y is (30 - 14) / 2 = 8. The icon y is (30 - 16) / 2 + 1 = 8.
TEST(SXButtonLayoutTest, Table)
{
    const LayoutCase cases[] = {
        // icon only: centred both ways, +1 offset
        {"icon no text", {40, 30}, {}, {16, 16}, false, true, false, {}, {12 + 1, 7 + 1}},
        // icon and text: icon at the margin, text after margin + gap + icon + half the room
        {"icon and text",
         {100, 30},
         {30, 14},
         {16, 16},
         true,
         true,
         false,
         {28 + 21 + 1, 8 + 0},
         {4 + 1, 7 + 1}},
        // text wider than the room beside the icon: room counts as 0
        {"wide text", {60, 30}, {80, 14}, {16, 16}, true, true, false, {28 + 1, 8 + 0}, {5, 8}},
        // pressed: everything one more pixel right and down
        {"pressed", {100, 30}, {30, 14}, {16, 16}, true, true, true, {28 + 21 + 2, 8 + 1}, {4 + 2, 7 + 2}},
        // text only: centred
        {"text only", {100, 30}, {30, 14}, {}, true, false, false, {35 + 1, 8 + 0}, {}},
    };
    for (const auto& c : cases) {
        const SXButtonLayout l = LayoutSXButton(c.client, c.text, c.icon, c.hasText, c.hasIcon, c.pressed);
        EXPECT_EQ(l.text, c.textAt) << c.name;
        EXPECT_EQ(l.icon, c.iconAt) << c.name;
    }
}

TEST(SXButtonTest, MissingIconDoesNotLoadAndLeavesNoIcon)
{
    CSXButton b;
    EXPECT_TRUE(b.SetIcon(375, 16, 16)) << "the question mark falls back to the style's icon";
    EXPECT_TRUE(b.HasIcon());
    // A failed SetIcon returns false and also removes the icon set before.
    EXPECT_FALSE(b.SetIcon(99999, 16, 16));
    EXPECT_FALSE(b.HasIcon());
}

// A right-button press is swallowed, so the pressed signal never fires.
TEST(SXButtonTest, RightClickDoesNothing)
{
    CSXButton b(QStringLiteral("Go"));
    b.resize(50, 20);
    QSignalSpy pressed(&b, &QPushButton::pressed);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &press);
    EXPECT_EQ(pressed.count(), 0);
}

// A left press first emits selectPressed carrying the value from SetReportValue, then the ordinary
// pressed signal.
TEST(SelectButtonTest, LeftPressReportsValueThenClicks)
{
    CSelectButton b;
    b.resize(30, 20);
    b.SetReportValue(3);
    QSignalSpy select(&b, &CSelectButton::selectPressed);
    QSignalSpy pressed(&b, &QPushButton::pressed);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), b.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &press);
    ASSERT_EQ(select.count(), 1);
    // The first argument of the first emission.
    EXPECT_EQ(select.at(0).at(0).toInt(), 3);
    EXPECT_EQ(pressed.count(), 1);
}

TEST(HyperTextTest, OnlyWebAddressesOpen)
{
    struct
    {
        const char* text;
        const char* expected; // empty = refused
    } cases[] = {
        {"http://www.example.com", "http://www.example.com"},
        {"https://www.example.com/x", "https://www.example.com/x"},
        {"www.example.com", "http://www.example.com"},
        {"  https://example.com  ", "https://example.com"},
        {"", ""},
        {"/usr/bin/xterm", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.com", ""},
        {"javascript:alert(1)", ""},
    };
    for (const auto& c : cases) {
        const QUrl url = HyperTextAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(url.toString(), QString::fromUtf8(c.expected)) << c.text;
    }
}

// The label stays transparent until a background is set; SetBkColor turns on auto-fill so that the
// palette's Window colour is painted.
TEST(ColorStaticTest, TextColourAppliesBeforeAnyBackground)
{
    CColorStatic s(QStringLiteral("Connected"));
    EXPECT_FALSE(s.HasBkColor());
    EXPECT_FALSE(s.autoFillBackground()) << "the parent's background shows";
    s.SetTextColor(Qt::red);
    EXPECT_EQ(s.palette().color(QPalette::WindowText), QColor(Qt::red));
    s.SetBkColor(Qt::yellow);
    EXPECT_TRUE(s.autoFillBackground());
    EXPECT_EQ(s.palette().color(QPalette::Window), QColor(Qt::yellow));
}
