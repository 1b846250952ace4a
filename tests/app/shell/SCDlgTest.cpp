// The self-closing message box: how long it stays, what it shows, and the invisible pause.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "controls/ControlId.h"
#include "controls/SCDlg.h"
#include "platform/Profile.h"

namespace {

struct Seen
{
    bool found = false;
    QString text;
    QString title;
    bool iconVisible = false;
    bool offScreen = false;
};

// Looks at the box while it is up, then closes it with `key` (0: lets it close by itself).
Seen showAndInspect(const std::function<void()>& show, int key)
{
    Seen seen;
    QTimer::singleShot(0, [&seen, key] {
        auto* box = qobject_cast<SCDlg*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.found = true;
        if (auto* label = FindControlAs<QLabel>(box, SCDlg::kTextId))
            seen.text = label->text();
        if (auto* icon = FindControl(box, SCDlg::kIconId))
            seen.iconVisible = !icon->isHidden();
        seen.title = box->windowTitle();
        seen.offScreen = box->testAttribute(Qt::WA_DontShowOnScreen);
        if (key != 0) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        }
    });
    show();
    return seen;
}

void setDisplayTime(int seconds)
{
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Message Display Time"), seconds);
}

} // namespace

TEST(SCDlg, DisplayTime)
{
    struct Case
    {
        unsigned time;
        int setting;
        int expectedMs;
    };
    const Case cases[] = {
        {0, 3, 3000},          // the setting in seconds
        {0, 0, 0},             // closes at once
        {0, -4, 0},            // a negative setting counts as 0
        {0, 1000000, 3600000}, // bounded, never overflows
        {250, 3, 250},         // a silent pause of its own length
        {4000000000u, 1, 3600000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SCDlg::DisplayMilliseconds(c.time, c.setting), c.expectedMs) << c.time << " " << c.setting;
}

TEST(SCDlg, ShowsTextIconAndCaptionAndEscapeClosesIt)
{
    setDisplayTime(60); // only the key can close it within the test
    const Seen seen = showAndInspect(
        [] { SCDlg box(QStringLiteral("--- Service Mode Enabled ---"), QString(), 0, 378); }, Qt::Key_Escape);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.text, QStringLiteral("--- Service Mode Enabled ---"));
    EXPECT_TRUE(seen.iconVisible); // shown even where the picture is not installed
    EXPECT_TRUE(seen.title.isEmpty());
    EXPECT_FALSE(seen.offScreen);
}

TEST(SCDlg, EnterClosesItAndIconZeroStaysHidden)
{
    setDisplayTime(60);
    const Seen seen =
        showAndInspect([] { SCDlg box(QStringLiteral("Export Complete"), QStringLiteral("Trelvix"), 0, 0); },
                       Qt::Key_Return);
    ASSERT_TRUE(seen.found);
    EXPECT_FALSE(seen.iconVisible);
    EXPECT_EQ(seen.title, QStringLiteral("Trelvix"));
}

TEST(SCDlg, SettingZeroClosesAtOnce)
{
    setDisplayTime(0);
    SCDlg box(QStringLiteral("Clear Log Successful"), QString(), 0, 368);
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST(SCDlg, NonZeroTimeIsAnInvisiblePause)
{
    setDisplayTime(60); // not used: the box's own time decides
    const Seen seen = showAndInspect([] { SCDlg box(QStringLiteral("Printing..."), QString(), 20, 374); }, 0);
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.offScreen);
    EXPECT_FALSE(seen.iconVisible);
}
