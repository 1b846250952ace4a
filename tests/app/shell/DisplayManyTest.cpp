// The selector's Display of several ticked sessions at once, as the user meets it: while the windows
// are being built the pointer is the wait cursor and the selector's buttons are greyed (a second press
// starts nothing), and afterwards everything is back; no chart draws while the windows are built, and
// each window draws its charts when it is shown, whole and as they draw again.
#include <QSet>
#include <QTest>

#include "chart/Chart.h"
#include "controls/ControlId.h"
#include "data/logs/Log.h"
#include "graph/GraphView.h"
#include "sessions/SessionSelector.h"
#include "tests/app/shell/ShellWindowsFixture.h"

namespace {

CSessionSelector* Selector(CTrelvixApp* app)
{
    return qobject_cast<CSessionSelector*>(app->GetSessionSelectorView());
}

// A download of `count` logger sessions listed in the selector, every session ticked.
void ListAndTick(CTrelvixApp* app, int count)
{
    const LogPtr log = ShellWindowsTest::DownloadedLog(count, QStringLiteral("20240312_QR1234_07.qel"), QStringLiteral("Shift"));
    Selector(app)->OnLogProcessFinished(log);
    ShellWindowsTest::Settle();
    for (int row = 1; row <= count; ++row)
        Selector(app)->OnMarkChanged(row, 2);
    ShellWindowsTest::Settle();
}

QAbstractButton* DisplayButton(CTrelvixApp* app)
{
    return qobject_cast<QAbstractButton*>(FindControl(Selector(app), CSessionSelector::IDC_SHOW));
}

// What the user sees each time a session window is added while Display runs; at the first one the
// user presses Display again.
class BuildWatcher : public QObject
{
public:
    explicit BuildWatcher(QAbstractButton* display) : m_display(display) {}
    QSet<QObject*> windowsAdded;
    int cursorShape = -1; // the pointer's shape at the first window (-1: no wait or other cursor set)
    bool displayEnabled = true;
    QImage displayLook;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (!qobject_cast<QMdiSubWindow*>(child) || windowsAdded.contains(child))
                return QObject::eventFilter(watched, event);
            windowsAdded.insert(child);
            if (windowsAdded.size() == 1) {
                const QCursor* cursor = QApplication::overrideCursor();
                cursorShape = cursor ? int(cursor->shape()) : -1;
                displayEnabled = m_display->isEnabled();
                displayLook = m_display->grab().toImage();
                QTest::mouseClick(m_display, Qt::LeftButton); // a second press while the first builds
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton* m_display;
};

// The charts of a session window.
QList<CChart*> Charts(QMdiSubWindow* sub)
{
    return sub->widget()->findChildren<CChart*>();
}

// How many pixels of `image` are neither white nor grey (traces, coloured axes, labels in colour).
int ColouredPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40)
                ++n;
        }
    return n;
}

} // namespace

TEST_F(ShellWindowsTest, DisplayOfManySessionsShowsTheWaitCursorAndTakesNoSecondPress)
{
    Start();
    ListAndTick(app, 4);
    QAbstractButton* display = DisplayButton(app);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->isEnabled());
    const QImage enabledLook = display->grab().toImage();

    BuildWatcher watcher(display);
    Area()->viewport()->installEventFilter(&watcher);
    QTest::mouseClick(display, Qt::LeftButton);
    Area()->viewport()->removeEventFilter(&watcher);
    Settle();

    // While the windows were built: the wait cursor, Display greyed (and drawn so).
    EXPECT_EQ(watcher.cursorShape, int(Qt::WaitCursor));
    EXPECT_FALSE(watcher.displayEnabled);
    EXPECT_NE(watcher.displayLook, enabledLook) << "Display looked pressable while the windows were built";
    // The second press built nothing: one window per ticked session.
    EXPECT_EQ(watcher.windowsAdded.size(), 4);
    EXPECT_EQ(app->GraphDocumentCount(), 4);
    // Afterwards: the normal pointer, the buttons back, the last session in front.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ExpectSessionInFront("after Display of four sessions");
    app->OnSessionSelector();
    Settle();
    EXPECT_TRUE(display->isEnabled());
    EXPECT_EQ(display->grab().toImage(), enabledLook);
}

TEST_F(ShellWindowsTest, WindowsOfADisplayDrawOnceWhenShownAndAsTheyDrawAgain)
{
    Start();
    ListAndTick(app, 4);
    Selector(app)->OnShowSession(); // Display's handler; nothing is painted until the event loop runs
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : Area()->subWindowList(QMdiArea::StackingOrder))
        if (app->IsGraphFrame(sub))
            windows.prepend(sub); // the one in front first
    ASSERT_EQ(windows.size(), 4);
    // No chart drew while the windows were built: each draws once, when a paint shows it.
    for (QMdiSubWindow* sub : windows) {
        ASSERT_FALSE(Charts(sub).isEmpty());
        for (CChart* chart : Charts(sub))
            EXPECT_TRUE(chart->IsDrawingWaiting()) << sub->windowTitle().toStdString() << " drew while built";
    }
    Settle();
    ASSERT_EQ(WindowInFront(), windows.front());

    // Each, brought forward in turn, shows its charts whole, the same as when they are drawn again
    // (made larger and given their size back: laid out and drawn afresh at the same size).
    for (QMdiSubWindow* sub : windows) {
        SCOPED_TRACE(sub->windowTitle().toStdString());
        frame->BringWindowForward(sub);
        Settle();
        ASSERT_EQ(WindowInFront(), sub);
        for (CChart* chart : Charts(sub))
            EXPECT_FALSE(chart->IsDrawingWaiting());
        const QImage shown = sub->widget()->grab().toImage();
        EXPECT_GT(ColouredPixels(shown), 2000) << "the traces and axes are drawn";
        const QSize size = sub->size();
        sub->resize(size + QSize(40, 30));
        Settle();
        sub->resize(size);
        Settle();
        const QImage again = sub->widget()->grab().toImage();
        ASSERT_EQ(again.size(), shown.size());
        EXPECT_TRUE(again == shown) << "the window first drawn when shown differs from its redrawing";
    }
}
