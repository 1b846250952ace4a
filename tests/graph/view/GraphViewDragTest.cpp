// The drag-copy of a trace between two session windows in one process: a press on a legend entry
// copies the trace's visible part into the copied-trace slot, a move with the button down starts the
// drag, and a chart of a modified session takes the drop as a clone of the slot's gas. An unmodified
// session, the source chart itself, a full session and a refused copy take nothing.
#include <gtest/gtest.h>

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "platform/ScriptedPrompt.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/graph/view/MouseKit.h"

using namespace chartprop;
using namespace mousekit;

namespace {

std::vector<GasPlan> Plans(int count)
{
    std::vector<GasPlan> out(static_cast<std::size_t>(count));
    for (GasPlan& p : out)
        p.readings = 80;
    return out;
}

// What the drop target made of the drag's events.
struct DropSeen
{
    int drags = 0;
    bool entered = false;
    bool dropped = false;
};

// For its lifetime a started drag delivers its enter and drop events to `target`'s first chart.
class DeliverDragTo
{
public:
    DeliverDragTo(CGraphView*& target, DropSeen& seen) : m_saved(CGraphView::TraceDragRunner())
    {
        CGraphView::TraceDragRunner() = [&target, &seen](QDrag& drag) {
            ++seen.drags;
            QWidget* plot = target->Chart(0)->Plot();
            const QPoint at = plot->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(plot, &enter);
            seen.entered = enter.isAccepted();
            QDropEvent drop(QPointF(at), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(plot, &drop);
            seen.dropped = drop.isAccepted();
        };
    }
    ~DeliverDragTo() { CGraphView::TraceDragRunner() = m_saved; }

private:
    std::function<void(QDrag&)> m_saved;
};

// Press on legend entry `item` of `view`'s first chart and move with the button held.
void DragLegendEntry(CGraphView& view, int item)
{
    CChart* chart = view.Chart(0);
    const QPoint at = LegendEntry(chart, item);
    Press(chart, at);
    DragTo(chart, at + QPoint(0, 40));
    Settle();
}

} // namespace

TEST(GraphViewDrag, AModifiedSessionGetsACopyWhoseDeletionLeavesTheSource)
{
    GraphViewFixture source(Plans(2));
    GraphViewFixture target(Plans(1));
    FakeGraphHost& host = target.host; // installed last: the one both views ask
    target.session->MarkModified();
    CGraphView* to = target.view.get();
    DropSeen seen;
    DeliverDragTo deliver(to, seen);

    for (int round = 0; round < 2; ++round) {
        DragLegendEntry(*source.view, 1);
        EXPECT_EQ(seen.drags, round + 1);
        EXPECT_TRUE(seen.entered);
        EXPECT_TRUE(seen.dropped);
        EXPECT_FALSE(host.dragFlag); // the drop ended the drag
        Settle();                    // "Recreate Graphs"
    }
    ASSERT_EQ(target.doc->GetGasCount(), 3);
    ASSERT_TRUE(host.copied);
    const GasPtr first = target.doc->GetGas(1), second = target.doc->GetGas(2);
    EXPECT_NE(first, second);
    EXPECT_NE(first, host.copied);
    EXPECT_EQ(first->GetReadingCount(), host.copied->GetReadingCount());
    EXPECT_EQ(target.view->DisplayedTraces().size(), 3u);

    // Deleting one pasted trace leaves the other, the slot's gas and the source's gas.
    const GasPtr sourceGas = source.doc->GetGas(1);
    target.doc->RemoveGas(2);
    EXPECT_EQ(target.doc->GetGasCount(), 2);
    EXPECT_EQ(target.doc->GetGas(1), first);
    EXPECT_EQ(source.doc->GetGasCount(), 2);
    EXPECT_EQ(source.doc->GetGas(1), sourceGas);
    EXPECT_GT(sourceGas->GetReadingCount(), 0);
}

TEST(GraphViewDrag, NoDropOnAnUnmodifiedOrFullSessionOrTheSourceChart)
{
    GraphViewFixture source(Plans(2));
    GraphViewFixture unmodified(Plans(1));
    GraphViewFixture full(Plans(20));
    full.session->MarkModified();
    source.session->MarkModified();
    FakeGraphHost& host = full.host;

    CGraphView* to = nullptr;
    DropSeen seen;
    DeliverDragTo deliver(to, seen);
    const struct
    {
        CGraphView* target;
        const char* what;
    } cases[] = {{unmodified.view.get(), "unmodified"},
                 {full.view.get(), "20 gases"},
                 {source.view.get(), "its own chart"}};
    for (const auto& c : cases) {
        to = c.target;
        const int gases = c.target->GetDocument()->GetGasCount();
        seen = DropSeen{};
        DragLegendEntry(*source.view, 0);
        EXPECT_EQ(seen.drags, 1) << c.what;
        EXPECT_FALSE(seen.entered) << c.what;
        EXPECT_FALSE(seen.dropped) << c.what;
        Settle();
        EXPECT_EQ(c.target->GetDocument()->GetGasCount(), gases) << c.what;
        EXPECT_FALSE(host.dragFlag) << c.what; // the drag is over all the same
    }
    EXPECT_TRUE(host.copied); // the slot keeps the copy
}

TEST(GraphViewDrag, ARefusedCopyArmsNothingAndPastesNothing)
{
    GraphViewFixture source(Plans(2));
    GraphViewFixture target(Plans(1));
    FakeGraphHost& host = target.host;
    target.session->MarkModified();
    ScriptedPrompt prompt;
    // The slot holds an older copy.
    const GasPtr old = target.doc->GetGas(0)->Clone();
    host.copied = old;

    // Joined data not modified since: the copy is refused with a warning.
    source.session->GetGas(0)->SetJoined(1);
    CGraphView* to = target.view.get();
    DropSeen seen;
    DeliverDragTo deliver(to, seen);
    DragLegendEntry(*source.view, 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(host.copied, old);
    EXPECT_FALSE(host.dragFlag);
    EXPECT_EQ(seen.drags, 0);

    // A drop of the private type arriving anyway is refused: nothing is armed.
    QMimeData data;
    data.setData(CGraphView::TraceMimeType(), QByteArray());
    QWidget* plot = target.view->Chart(0)->Plot();
    QDropEvent drop(QPointF(plot->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &drop);
    EXPECT_FALSE(drop.isAccepted());
    Settle();
    EXPECT_EQ(target.doc->GetGasCount(), 1);
}

TEST(GraphViewDrag, APlainClickOnALegendEntryArmsAndEndsTheDragWithoutDragging)
{
    GraphViewFixture f(Plans(2));
    CChart* chart = f.view->Chart(0);
    int drags = 0;
    const auto saved = CGraphView::TraceDragRunner();
    CGraphView::TraceDragRunner() = [&drags](QDrag&) { ++drags; };
    const QPoint at = LegendEntry(chart, 0);
    Press(chart, at);
    EXPECT_TRUE(f.host.dragFlag);
    EXPECT_EQ(f.host.dragSource, chart);
    // After 200 ms the source chart shows the no-drop cursor.
    QTest::qWait(350);
    EXPECT_EQ(chart->Plot()->cursor().shape(), Qt::BitmapCursor);
    Release(chart, at);
    EXPECT_FALSE(f.host.dragFlag);
    EXPECT_EQ(drags, 0);
    CGraphView::TraceDragRunner() = saved;
}
