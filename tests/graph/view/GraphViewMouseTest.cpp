// The graph view's chart mouse handling driven by real mouse events on the offscreen chart: the
// readout, hiding a trace from the legend and showing it again from the hidden-trace table, the
// alarm legend that opens under the pointer, the hand-over of the cursor between charts, and charts
// rebuilt under a box opened by a right click.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <qcustomplot.h>

#include "chart/ChartProps.h"
#include "controls/ControlId.h"
#include "graph/dialogs/GraphOptionsDialog.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace chartprop;

namespace {

GasPlan Plan(int readings, int interval = 30)
{
    GasPlan p;
    p.readings = readings;
    p.interval = interval;
    return p;
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void Click(CChart* chart, const QPoint& at)
{
    QTest::mouseMove(chart->Plot(), at);
    QTest::mousePress(chart->Plot(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, at);
    Settle();
}

QPoint LegendEntry(CChart* chart, int item)
{
    chart->Reinitialize();
    chart->Plot()->replot();
    return chart->Plot()->legend->item(item)->outerRect().center();
}

} // namespace

TEST(GraphViewMouse, MovingInsideThePlotShowsTheReadoutOutsideItDoesNot)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    CChart* chart = f.view->Chart(0);
    f.host.status.clear();
    QTest::mouseMove(chart->Plot(), chart->PlotRect().center());
    ASSERT_FALSE(f.host.status.filter(QStringLiteral("2:")).isEmpty());
    const QString readout = f.host.status.filter(QStringLiteral("2:")).back();
    EXPECT_TRUE(readout.contains(f.view->DisplayedTraces()[0]->shortName + QStringLiteral(": ")));
    EXPECT_TRUE(readout.contains(f.view->DisplayedTraces()[1]->shortName + QStringLiteral(": ")));
    f.host.status.clear();
    QTest::mouseMove(chart->Plot(), QPoint(2, 2));
    EXPECT_TRUE(f.host.status.filter(QStringLiteral("2:")).isEmpty());
}

TEST(GraphViewMouse, ALegendClickHidesItsTraceAndTheHiddenEntryShowsItAgain)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    Click(f.view->Chart(0), LegendEntry(f.view->Chart(0), 0));
    ASSERT_EQ(f.view->DisplayedTraces().size(), 2u);
    EXPECT_EQ(f.view->DisplayedTraces()[0]->hidden, 1);
    // The press copied the trace's visible part (the drag-copy start).
    EXPECT_TRUE(f.host.copied);

    // The last visible trace stays: a click on its legend entry changes nothing.
    CChart* chart = f.view->Chart(0);
    EXPECT_FALSE(chart->SubsetGraph(0)->visible());
    Click(chart, LegendEntry(chart, 0)); // the legend now lists only the visible trace
    EXPECT_EQ(f.view->DisplayedTraces()[1]->hidden, 0);

    // The hidden-trace table's entry (kind 24) shows the trace again and marks the session modified.
    chart = f.view->Chart(0);
    const QRect cell = chart->TableCellRect(1, 0, 0);
    ASSERT_FALSE(cell.isEmpty());
    f.view->SetModified(false);
    QTest::mouseMove(chart->Plot(), cell.center());
    EXPECT_EQ(chart->LastHotSpot().kind, charthot::HiddenTraceEntry);
    EXPECT_TRUE(f.host.status.contains(QStringLiteral("1:Show")));
    Click(chart, cell.center());
    EXPECT_EQ(f.view->DisplayedTraces()[0]->hidden, 0);
    EXPECT_TRUE(f.view->IsModified());
    EXPECT_TRUE(f.view->Chart(0)->SubsetGraph(0)->visible());
}

TEST(GraphViewMouse, ATraceHiddenInOverlayIsNotDrawnAloneOnItsSeparateChart)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    f.view->SetTraceHidden(0, true);
    f.view->SetLayout(true);
    Settle();
    CChart* first = f.view->Chart(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->SubsetGraph(0)->visible());
    EXPECT_EQ(first->GetTableInt(1, TableShown), 1);
    EXPECT_TRUE(f.view->Chart(1)->SubsetGraph(0)->visible());
    // Its entry shows it again.
    Click(first, first->TableCellRect(1, 0, 0).center());
    EXPECT_TRUE(f.view->Chart(0)->SubsetGraph(0)->visible());
}

TEST(GraphViewMouse, TheAlarmLegendOpensWhileThePointerRestsOnItsHeader)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    f.view->State().options.displayAlarms = 1;
    f.view->SetLayout(true);
    Settle();
    CChart* chart = f.view->Chart(0);
    EXPECT_EQ(chart->GetTableInt(8, TableShown), 1);
    EXPECT_EQ(chart->GetTableInt(9, TableShown), 0);
    const QRect header = chart->TableCellRect(8, 0, 0);
    ASSERT_FALSE(header.isEmpty());
    QTest::mouseMove(chart->Plot(), header.center());
    EXPECT_TRUE(f.view->LegendExpanded());
    EXPECT_EQ(chart->GetTableInt(9, TableShown), 1);
    EXPECT_FALSE(chart->TableCellRect(9, 3, 1).isEmpty());
    QTest::mouseMove(chart->Plot(), chart->PlotRect().center() - QPoint(100, 50));
    EXPECT_FALSE(f.view->LegendExpanded());
    EXPECT_EQ(chart->GetTableInt(9, TableShown), 0);
}

TEST(GraphViewMouse, TheCursorFollowsThePointerToAnotherChartForElevenMoves)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    f.view->State().options.cursorLines = 1;
    f.view->SetLayout(true);
    Settle();
    CChart* first = f.view->Chart(0);
    CChart* second = f.view->Chart(1);
    ASSERT_TRUE(first && second);
    const int mode = f.view->CursorMode();
    ASSERT_NE(mode, 0);
    CGraphView::HandOverCounter() = 0;
    QTest::mouseMove(first->Plot(), first->PlotRect().center());
    // Moving to the second chart switches the first chart's cursor off and the second's on.
    first->SetInt(CursorMode, mode);
    second->SetInt(CursorMode, 0);
    QTest::mouseMove(second->Plot(), second->PlotRect().center());
    EXPECT_EQ(first->GetInt(CursorMode), 0);
    EXPECT_EQ(second->GetInt(CursorMode), mode);
    // The hand-over lasts eleven moves in all; after them a cursor turned on elsewhere stays.
    CGraphView::HandOverCounter() = 1;
    for (int k = 0; k < 10; ++k)
        QTest::mouseMove(second->Plot(), second->PlotRect().center() + QPoint(k + 1, 0));
    EXPECT_EQ(CGraphView::HandOverCounter(), 0);
    first->SetInt(CursorMode, mode);
    QTest::mouseMove(second->Plot(), second->PlotRect().center());
    EXPECT_EQ(first->GetInt(CursorMode), mode);
}

// A right click on a chart opens its popup menu, and "Options" the graph options box, both from within
// the plot's handling of the press. While the box is up the window can change size (the main window
// restored from maximised by the window manager), which rebuilds the charts, and the box's event loop
// runs the deferred deletions. The chart that was pressed stays until the plot has handled the press,
// and goes after it: deleted inside the box, the plot went on in freed memory when the box closed,
// and the program died.
TEST(GraphViewMouse, AChartRebuiltUnderTheOptionsBoxOfItsRightClickGoesOnceThePressIsHandled)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    CChart* chart = f.view->Chart(0);
    ASSERT_NE(chart, nullptr);
    const QPointer<CChart> pressed(chart);
    const QPointer<QCustomPlot> plot(chart->Plot());
    bool boxSeen = false;
    bool aliveInBox = false;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) {
                if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Options")) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
            return;
        }
        auto* box = qobject_cast<CGraphOptionsDialog*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        boxSeen = true;
        f.view->resize(f.view->size() - QSize(200, 150));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the box's loop does
        aliveInBox = !plot.isNull();
        FindControlAs<QPushButton>(box, GraphSettingsDialog::IDC_CANCEL)->click();
    });
    answer.start();
    const QPoint at = chart->PlotRect().center();
    QTest::mouseMove(chart->Plot(), at);
    QTest::mousePress(chart->Plot(), Qt::RightButton, {}, at);
    if (plot)
        QTest::mouseRelease(plot.data(), Qt::RightButton, {}, at);

    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(aliveInBox);
    // The window shows new charts; the pressed one is hidden and goes from the event loop.
    ASSERT_NE(f.view->Chart(0), nullptr);
    EXPECT_NE(f.view->Chart(0), chart);
    EXPECT_TRUE(f.view->Chart(0)->isVisible());
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pressed.isNull());
}
