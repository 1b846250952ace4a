// The tray balloon: placement relative to the icon, choice and progress lines, clicks and the one-owner
// rule, and the tray-icon position with its fallbacks.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "controls/BalloonGeometry.h"
#include "controls/BalloonHelp.h"
#include "controls/BalloonSlot.h"
#include "controls/TextButton.h"
#include "controls/TrayIconPosition.h"
#include "tables/AppMessages.h"
#include "tests/controls/LeftClick.h"

namespace {

// A 1000 by 800 work area, so the corner halves split at x 500 and y 400 and every expected
// rectangle below is fixed.
const QRect kWork(0, 0, 1000, 800);
// Every balloon in these tests has both no-fade flags added to the base options.
constexpr unsigned kFrameOptions = 0x3C00 | CBalloonHelp::BalloonNoFadeIn | CBalloonHelp::BalloonNoFadeOut;

// A main window stand-in that records the registered messages it is sent.
class OwnerWindow : public QWidget, public MessageReceiver
{
public:
    // Each registered message the window is sent, in arrival order; the tests count and inspect
    // these.
    std::vector<RegisteredMessage> received;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        received.push_back(m);
        return 0;
    }

protected:
    // Custom events are passed to dispatchRegistered, the path by which balloon messages reach
    // onRegisteredMessage and so `received`.
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};

class BalloonTest : public ::testing::Test
{
protected:
    // Each test pins the work area so placement never depends on the real screen. TearDown clears
    // the override with an empty rectangle so later tests see the real area.
    void SetUp() override { CBalloonHelp::SetWorkAreaOverride(kWork); }
    void TearDown() override { CBalloonHelp::SetWorkAreaOverride({}); }
    // Every TEST_F balloon is owned by this window, which records what the balloon sends it.
    OwnerWindow owner;
};

} // namespace

// Each case gives the window size and anchor, plus the corner and window rectangle PlaceBalloon
// must choose.
TEST(BalloonGeometryTest, PlacementTable)
{
    struct
    {
        const char* name;
        QSize window;
        QPoint anchor;
        int corner;
        QRect placed;
    } cases[] = {
        // the usual tray: bottom right; tail out of the bottom edge near the right; shifted left by 44
        {"bottom right", {236, 150}, {990, 790}, kLowerRight, {764, 642, 236, 150}},
        // top left: hangs below the anchor, tail on top; shifted right into the work area
        {"top left", {236, 150}, {10, 10}, kUpperLeft, {0, 9, 236, 150}},
        {"top right", {236, 150}, {900, 5}, kUpperRight, {718, 4, 236, 150}},
        {"bottom left", {236, 150}, {300, 700}, kLowerLeft, {246, 552, 236, 150}},
        // roomy middle-left of the lower half: no shift at all
        {"lower left, no shift", {100, 60}, {200, 600}, kLowerLeft, {180, 542, 100, 60}},
    };
    for (const auto& c : cases) {
        // For "bottom right", the window lands at 764, 642, so its right edge is 764 + 236 = 1000,
        // at the work area's edge. The tip then sits at 990 - 764 = 226, 790 - 642 = 148 inside
        // it.
        const BalloonPlacement p = PlaceBalloon(c.window, c.anchor, kWork);
        EXPECT_EQ(p.corner, c.corner) << c.name;
        EXPECT_EQ(p.window, c.placed) << c.name;
        // The tip keeps touching the anchor whatever shift was applied.
        EXPECT_EQ(p.window.topLeft() + p.tail.at(1), c.anchor) << c.name;
        // Upper corners put the 20-pixel tail band on top, so the body spans 20 to height. Lower
        // corners put it below, so the body spans 0 to height - 20.
        const bool upper = c.corner == kUpperLeft || c.corner == kUpperRight;
        EXPECT_EQ(p.bodyTop, upper ? 20 : 0) << c.name;
        EXPECT_EQ(p.bodyBottom, upper ? c.window.height() : c.window.height() - 20) << c.name;
    }
}

TEST(BalloonGeometryTest, NarrowWindowLimitsEveryTailX)
{
    // The anchors are listed so each falls in the quarter whose corner value equals its index.
    // ASSERT_EQ ends the test if that pairing does not hold.
    for (int corner = 0; corner < 4; ++corner) {
        const QPoint anchors[] = {{900, 5}, {10, 10}, {990, 790}, {10, 790}};
        const BalloonPlacement p = PlaceBalloon(QSize(30, 40), anchors[corner], kWork);
        ASSERT_EQ(p.corner, corner);
        // The two base points stay within 8 .. W - 8; the tip too, less the shift that moved the window.
        EXPECT_GE(p.tail.at(0).x(), 8) << corner;
        // With W = 30, the allowed range 8 .. W - 8 is 8 .. 22.
        EXPECT_LE(p.tail.at(0).x(), 22) << corner;
        EXPECT_GE(p.tail.at(2).x(), 8) << corner;
        EXPECT_LE(p.tail.at(2).x(), 22) << corner;
        EXPECT_EQ(p.window.topLeft() + p.tail.at(1), anchors[corner]) << corner;
    }
}

TEST(BalloonGeometryTest, CornerHalvesAndClientRect)
{
    // The halves split at exactly 500 and 400: x below 500 is left, and y below 400 is upper.
    EXPECT_EQ(BalloonCornerFor({499, 399}, kWork), kUpperLeft);
    EXPECT_EQ(BalloonCornerFor({500, 399}, kWork), kUpperRight);
    EXPECT_EQ(BalloonCornerFor({499, 400}, kWork), kLowerLeft);
    EXPECT_EQ(BalloonCornerFor({500, 400}, kWork), kLowerRight);
    // For 236 by 150, the margins are 8 on each side, and the upper tail adds 20 on top. That
    // gives x 8, y 28, width 236 - 16 = 220, and height 150 - 16 - 20 = 114.
    EXPECT_EQ(BalloonClientRect({236, 150}, kUpperLeft), QRect(8, 28, 220, 114));
    EXPECT_EQ(BalloonClientRect({236, 150}, kLowerRight), QRect(8, 8, 220, 114));
    // A window smaller than the margins gives a zero-sized rectangle at 8, 8 rather than a
    // negative one.
    EXPECT_EQ(BalloonClientRect({10, 10}, kLowerRight), QRect(8, 8, 0, 0)) << "never inverted";
    // The window adds 16 across and 16 + 20 for the tail down: 220 + 16 = 236 and 100 + 36 = 136.
    EXPECT_EQ(BalloonWindowSize({220, 100}), QSize(236, 136));
}

TEST_F(BalloonTest, ChoiceBalloonLinesAndSizes)
{
    owner.show();
    // The time limit of 100000 keeps the timer running, but far beyond the test's length.
    CBalloonHelp* b = CBalloonHelp::ShowBalloon("No Quorel currently connected...", "", {990, 790}, 0,
                                                kFrameOptions, 100000, &owner);
    ASSERT_TRUE(b->isVisible());
    EXPECT_TRUE(b->Options() & CBalloonHelp::BalloonDeleteOnDestroy);
    EXPECT_TRUE(b->IsTimerActive());
    // The heading takes id 0, and the five choices take ids 1 to 5.
    EXPECT_TRUE(b->AddChoice(0, "Which operation would you like to perform?", true));
    const char* lines[] = {"Get Instrument Settings", "Download Log", "Disconnect", "Open Trelvix",
                           "Do Nothing"};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(b->AddChoice(i + 1, lines[i], false));
    EXPECT_EQ(b->ChoiceCount(), 6);
    EXPECT_GE(b->width(), 236) << "body at least 220 wide: 40 + one 180-pixel line";
    int widest = 0;
    for (int i = 0; i < b->ChoiceCount(); ++i)
        widest = qMax(widest, b->Choice(i)->width());
    EXPECT_GE(widest, 180);
    // The height is six lines of 30 plus the 20-pixel gap after the heading: 6 * 30 + 20 = 200.
    // The width is the 40-pixel icon column plus the widest line.
    EXPECT_EQ(b->LayoutBody(nullptr, 0), QSize(40 + widest, 6 * 30 + 20))
        << "every line fits on one line within half the work area: 30 high each";
    EXPECT_EQ(b->Choice(1)->y() - b->Choice(0)->y(), 50) << "20-pixel gap after the heading";
    EXPECT_EQ(b->Choice(2)->y() - b->Choice(1)->y(), 30);
    EXPECT_EQ(b->Choice(1)->x(), b->ClientRect().x() + 40);
    EXPECT_TRUE(b->Choice(0)->IsHeading());
    EXPECT_FALSE(b->Choice(0)->HasIcon());
    EXPECT_TRUE(b->Choice(1)->HasIcon()) << "the question mark beside every non-heading line";
    EXPECT_EQ(b->Corner(), kLowerRight);
    EXPECT_EQ(b->geometry().topLeft() + b->Tail().at(1), QPoint(990, 790));
    // The balloon is filled up to kMaxChoices lines; one more must be refused.
    for (int i = 6; i < CBalloonHelp::kMaxChoices; ++i)
        EXPECT_TRUE(b->AddChoice(10 + i, "x", false));
    EXPECT_FALSE(b->AddChoice(99, "one too many", false));
    delete b;
}

namespace {

// The lowest row holding any of the text's ink when `text` is drawn as a choice line draws it, at
// `width` (the text starting at `left`), with no height limit; -1 for no ink.
int LowestInkRow(const QString& text, int width, int left)
{
    // The image is 400 rows tall, so wrapped text is never clipped and its true lowest row can be
    // found.
    QImage image(width, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(CTextButton::LineFont());
        p.setPen(Qt::black);
        p.drawText(QRect(left, 0, width - left, 400), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    // Scanning from the bottom up, the first row with any pixel darker than grey 160 is the lowest
    // ink.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = left; x < width; ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                return y;
        }
    }
    return -1;
}

// Pixels of `line` as shown that are darker than its background, right of its icon.
int InkPixels(const QImage& image, int left)
{
    // Only columns from `left` are counted, so the icon beside the text never adds ink.
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    }
    return ink;
}

} // namespace

// The tray's choice balloon as the user sees it: no line's text is cut at its bottom or right (the
// installed stand-in for Arial is wider and taller than Arial), and no line covers the next.
TEST_F(BalloonTest, ChoiceLinesShowTheirWholeText)
{
    // An anchor near the top right gives an upper-corner balloon, whose body starts below the tail
    // band.
    owner.show();
    CBalloonHelp* b = CBalloonHelp::ShowBalloon("Found new Quorel instrument...", "", {990, 10}, 0,
                                                kFrameOptions, 100000, &owner);
    b->AddChoice(0, "Which operation would you like to perform?", true);
    const char* lines[] = {"Get Instrument Settings", "Download Log", "Disconnect", "Open Trelvix",
                           "Do Nothing"};
    for (int i = 0; i < 5; ++i)
        b->AddChoice(i + 1, lines[i], false);
    for (int i = 0; i < b->ChoiceCount(); ++i) {
        CTextButton* line = b->Choice(i);
        const QString text = line->text();
        // The text is drawn unbounded at the line's own width and text start, then compared with
        // the height the line was given.
        const int lowest = LowestInkRow(text, line->width(), line->TextLeft());
        ASSERT_GE(lowest, 0) << qPrintable(text);
        EXPECT_LT(lowest, line->height()) << qPrintable(text) << ": its text runs below the line";
        EXPECT_LE(line->geometry().right(), b->ClientRect().right() + 1) << qPrintable(text);
        // What the line shows holds ink all the way: its own drawing, not only its size.
        const QImage shown = line->grab().toImage();
        EXPECT_GT(InkPixels(shown, line->TextLeft()), 0) << qPrintable(text);
        if (i + 1 < b->ChoiceCount()) {
            // bottom() is the last row a widget covers, so the next line may start no higher than
            // bottom() + 1.
            EXPECT_GE(b->Choice(i + 1)->y(), line->geometry().bottom() + 1)
                << qPrintable(text) << " overlaps the next line";
        }
    }
    EXPECT_LE(b->Choice(b->ChoiceCount() - 1)->geometry().bottom(), b->ClientRect().bottom() + 1)
        << "the last line inside the balloon's body";
    delete b;
}

TEST_F(BalloonTest, ChoiceClickHidesThenTellsTheOwner)
{
    // There is no owner.show() in this test; a click alone must reach the owner.
    CBalloonHelp* b = CBalloonHelp::ShowBalloon("Found new Quorel instrument...", "", {990, 790}, 0,
                                                kFrameOptions, 100000, &owner);
    b->AddChoice(0, "Which operation would you like to perform?", true);
    b->AddChoice(2, "Download Log", false);
    // Choice(1) is the second line added, whose id is 2. The message must carry that id, not the
    // line's index.
    LeftClick(b->Choice(1), QPoint(5, 5));
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received[0].id, msg::TrayMenuOption);
    EXPECT_EQ(owner.received[0].wParam, 2u);
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(b->isVisible());
    // A click on the body of a choice balloon does nothing.
    LeftClick(b, QPoint(b->width() / 2, b->height() / 2));
    EXPECT_EQ(owner.received.size(), 1u);
    delete b;
}

TEST_F(BalloonTest, PlainBalloonClickSendsOpenCommand)
{
    CBalloonHelp* b =
        CBalloonHelp::ShowBalloon("Trelvix", "Log downloaded.", {990, 790}, 0, kFrameOptions, 5000, &owner);
    // A balloon with no choices sends kPlainClickCommand on any click, and it also stops its
    // timer.
    LeftClick(b, QPoint(20, 40));
    ASSERT_EQ(owner.received.size(), 1u);
    EXPECT_EQ(owner.received[0].wParam, WPARAM_T(CBalloonHelp::kPlainClickCommand));
    EXPECT_FALSE(b->IsActive());
    EXPECT_FALSE(b->IsTimerActive());
    delete b;
}

TEST_F(BalloonTest, CloseBoxClosesWithoutACommand)
{
    CBalloonHelp* b = CBalloonHelp::ShowBalloon("Trelvix", "Text", {990, 790}, 0, kFrameOptions, 0, &owner);
    // A time limit of 0 starts no timer.
    EXPECT_FALSE(b->IsTimerActive()) << "time limit 0: stays until clicked";
    const QRect box = b->CloseBoxRect();
    ASSERT_FALSE(box.isEmpty());
    LeftClick(b, box.center());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(owner.received.empty());
    // After the close box has hidden it, hiding or closing again leaves the balloon inactive and
    // sends nothing.
    b->HideBalloon(); // a second close does nothing
    b->close();
    EXPECT_FALSE(b->IsActive());
    delete b;
}

TEST_F(BalloonTest, ProgressBalloonFollowsRangeAndUpdateMessages)
{
    CBalloonHelp* b = CBalloonHelp::ShowBalloon("Downloading...", "Downloading logged data.  Please Wait...",
                                                {990, 790}, 0, kFrameOptions, 1000000, &owner);
    b->AddProgressBar();
    QProgressBar* bar = b->ProgressBar();
    ASSERT_NE(bar, nullptr);
    // A new bar runs 0 to 100 and is 20 pixels high until a range message arrives.
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_GT(bar->width(), 0);
    EXPECT_EQ(bar->height(), 20);
    // The range message's last argument becomes the maximum, and the update message's argument
    // becomes the value.
    SendRegisteredMessage(b, msg::RangeProgress, 0, 4096);
    SendRegisteredMessage(b, msg::UpdateProgress, 1024);
    EXPECT_EQ(bar->maximum(), 4096);
    EXPECT_EQ(bar->value(), 1024);
    delete b;
}

TEST_F(BalloonTest, EmptyTextProgressBarHasZeroWidthAndPlainBalloonIgnoresProgress)
{
    CBalloonHelp* b =
        CBalloonHelp::ShowBalloon("Downloading...", "", {990, 790}, 0, kFrameOptions, 0, &owner);
    // Before AddProgressBar there is no bar, so the update must be ignored without a crash.
    SendRegisteredMessage(b, msg::UpdateProgress, 50); // no bar yet: nothing happens
    b->AddProgressBar();
    EXPECT_EQ(b->ProgressBar()->width(), 0);
    // With empty text the body is only the 40-pixel band that holds the bar.
    EXPECT_EQ(b->LayoutBody(nullptr, 0), QSize(0, 40)) << "the bar's band only";
    delete b;
}

TEST_F(BalloonTest, NoFadeWhenTheDesktopDoesNotAnimateTips)
{
    // The global effect setting is saved here and restored at the end, so later tests see it
    // unchanged.
    const bool fade = QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    // The options passed lack the no-fade flags; the balloon must add both because the desktop
    // does not fade tips.
    CBalloonHelp* b = CBalloonHelp::ShowBalloon("T", "x", {990, 790}, 0, 0x3C00, 0, &owner);
    EXPECT_TRUE(b->Options() & CBalloonHelp::BalloonNoFadeIn);
    EXPECT_TRUE(b->Options() & CBalloonHelp::BalloonNoFadeOut);
    delete b;
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, fade);
}

TEST_F(BalloonTest, NoOwnerWindowMeansNoBalloonWindow)
{
    auto* b = new CBalloonHelp;
    // Without an owner, CreateBalloon fails and no window is shown.
    EXPECT_FALSE(b->CreateBalloon("T", "x", {10, 10}, kFrameOptions, 0, nullptr));
    EXPECT_FALSE(b->isVisible());
    delete b;
}

TEST_F(BalloonTest, SlotShowsOneBalloonAndDeletesEachOnce)
{
    BalloonSlot slot;
    EXPECT_TRUE(slot.CanShow());
    QPointer<CBalloonHelp> first = slot.Show("T", "one", {990, 790}, 0, kFrameOptions, 0, &owner);
    ASSERT_TRUE(first);
    EXPECT_FALSE(slot.CanShow());
    // The slot holds one balloon at a time, so Show returns null while the first is still active.
    EXPECT_EQ(slot.Show("T", "two", {990, 790}, 0, kFrameOptions, 0, &owner), nullptr)
        << "nothing new while the previous balloon is active";

    // The user picks a line: the balloon hides itself, and the frame shows the next one from inside
    // that very click (the previous balloon must outlive its own handler).
    first->AddChoice(5, "Do Nothing", false);
    QPointer<CBalloonHelp> second;
    // This owner shows the next balloon from inside its handling of the click message, before
    // recording that message.
    struct Frame : OwnerWindow
    {
        BalloonSlot* slot = nullptr;
        QPointer<CBalloonHelp>* next = nullptr;
        LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
        {
            *next = slot->Show("T", "next", {990, 790}, 0, kFrameOptions, 0, this);
            return OwnerWindow::onRegisteredMessage(m);
        }
    } frame;
    frame.slot = &slot;
    frame.next = &second;
    // Re-home the first balloon's messages to the frame.
    slot.Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "cleared balloons are deleted";
    CBalloonHelp* b = slot.Show("T", "", {990, 790}, 0, kFrameOptions, 0, &frame);
    QPointer<CBalloonHelp> choice(b);
    b->AddChoice(5, "Do Nothing", false);
    // The click hides the choice balloon first, so the slot accepts the frame's Show from inside
    // the handler and makes `second` current.
    LeftClick(b->Choice(0), QPoint(5, 5));
    ASSERT_TRUE(second);
    EXPECT_EQ(slot.Current(), second.data());
    // The clicked balloon is still alive here because its deletion is deferred until posted events
    // run.
    EXPECT_TRUE(choice) << "deferred: still alive while its handler unwinds";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(choice);
    // The frame records exactly one message, the choice click.
    EXPECT_EQ(frame.received.size(), 1u);
}

TEST_F(BalloonTest, BalloonGoesWithItsOwnerAndTheSlotEmpties)
{
    BalloonSlot slot;
    auto* frame = new OwnerWindow;
    slot.Show("T", "x", {990, 790}, 0, kFrameOptions, 0, frame);
    ASSERT_NE(slot.Current(), nullptr);
    // Deleting the owner takes its balloon with it, and the slot's current balloon becomes null.
    delete frame;
    EXPECT_EQ(slot.Current(), nullptr);
    EXPECT_TRUE(slot.CanShow());
    // With nothing held, Clear must do nothing.
    slot.Clear(); // nothing left to delete
}

TEST(TrayIconPositionTest, Table)
{
    // A 1920 by 1080 screen with a 22-pixel icon near its lower right corner.
    const QRect screen(0, 0, 1920, 1080);
    const QRect icon(1800, 1050, 22, 22);
    const QPoint stored(7, 7);
    struct
    {
        const char* name;
        QRect icon;
        // The cases pass method and precision as plain numbers, named only by their case text.
        int method, precision, result;
        QPoint point;
    } cases[] = {
        {"toolbar finds the icon", icon, 0, 0, 1, {1804, 1056}},
        {"no position: screen-corner fallback", {}, 0, 0, 0, {1886, 1070}},
        {"toolbar only, no position", {}, 2, 0, 0, {1884, 1066}},
        {"pixels only, icon known", icon, 3, 0, 0, {1806, 1061}},
        {"pixels then toolbar", icon, 1, 0, 1, {1804, 1056}},
        {"unknown precision answers the stored point", {}, 3, 7, 1, stored},
        {"unknown method", icon, 5, 0, 0, stored},
    };
    for (const auto& c : cases) {
        const TrayIconAnswer a = FindTrayIconPoint(c.icon, screen, c.method, c.precision, stored);
        EXPECT_EQ(a.result, c.result) << c.name;
        EXPECT_EQ(a.point, c.point) << c.name;
    }
    // With no icon known, the tray area is the last 40 by 20 pixels of the screen, from 1880, 1060
    // to 1919, 1079.
    EXPECT_EQ(TrayAreaRect({}, screen), QRect(QPoint(1880, 1060), QPoint(1919, 1079)));
}

TEST(TrayIconPositionTest, NotSetAnswersMinusOne)
{
    CTrayIconPosition pos;
    QPoint p(3, 4);
    // Before SetIconOwner, FindIconPoint returns -1 and leaves the point unchanged.
    EXPECT_EQ(pos.FindIconPoint(p, 0, 0), -1);
    EXPECT_EQ(p, QPoint(3, 4));
    pos.SetIconOwner(nullptr, 128);
    // Once an owner is set, a desktop that gives no icon position answers 0 with a corner point.
    EXPECT_EQ(pos.FindIconPoint(p, 0, 0), 0) << "no icon position on this desktop: a corner";
    EXPECT_EQ(pos.FindIconPoint(p, 9, 0), 0);
}
