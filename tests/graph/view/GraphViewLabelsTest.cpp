// Labels and drags under real mouse events on the offscreen chart: "Label Graph" and the label a click
// on a data point inserts (OK and Cancel, offsets towards the plot's centre), dragging a label (kept
// 40 pixels inside the plot), editing and deleting it with the right button, the "Change Range" drag
// (the same range whichever way it is dragged, cancelled by the right button), step boxes dragged
// together or alone, and the hover texts.
#include <gtest/gtest.h>

#include "controls/ToolTip2.h"
#include "tables/AppMessages.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/graph/view/MouseKit.h"

using namespace chartprop;
using namespace mousekit;

namespace {

GasPlan Plan(int readings)
{
    GasPlan p;
    p.readings = readings;
    return p;
}

// The pixel where the label's text hangs (its data point plus its offsets).
QPoint LabelPixel(CGraphView& view, CChart* chart, int subset, const GraphLabel& l)
{
    double px = 0, py = 0, vx = view.GetPointTime(0, subset, l.pointIndex),
           vy = chart->GetCellDouble(CellY, subset, l.pointIndex);
    chart->ConvertCoords(subset, px, py, vx, vy, 1);
    return QPoint(int(std::lround(px)) + l.xOffset, int(std::lround(py)) + l.yOffset);
}

// The user labels of a trace (the event labels the view adds are left out).
std::vector<GraphLabel*> UserLabels(GraphTrace* t)
{
    std::vector<GraphLabel*> out;
    for (GraphLabel& l : t->labels)
        if (!l.IsEventLabel())
            out.push_back(&l);
    return out;
}

GraphLabel UserLabel(int point, int dx, int dy, const QString& text)
{
    GraphLabel l;
    l.pointIndex = point;
    l.xOffset = dx;
    l.yOffset = dy;
    l.text = text;
    return l;
}

} // namespace

TEST(GraphViewLabels, LabelGraphInsertsALabelOffsetTowardsThePlotCentre)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    f.view->State().options.showLabels = 0;
    f.view->OnLabelGraph();
    CChart* chart = f.view->Chart(0);
    EXPECT_TRUE(f.view->IsLabelInsert());
    EXPECT_EQ(chart->GetInt(3210), 1);
    EXPECT_EQ(chart->GetInt(3215), 1);
    EXPECT_EQ(chart->GetTableInt(0, TableShown), 1);
    EXPECT_EQ(chart->GetTableCell(0, TableCellText, 0, 1).toString(),
              QStringLiteral("Click on Data Point where you want Label Displayed"));

    const QPoint centre = chart->PlotRect().center();
    struct Case
    {
        int point;
        int button;
        const char* text;
    } cases[] = {{8, CLabelText::IDCANCEL_BUTTON, "never"},
                 {8, CLabelText::IDOK_BUTTON, "Left"},
                 {92, CLabelText::IDOK_BUTTON, "Right"}};
    std::vector<int> xOffsets;
    for (const Case& c : cases) {
        f.view->SetModified(false);
        const QPoint p = PointPixel(chart, 1, c.point);
        QTest::mouseMove(chart->Plot(), p);
        const CChart::HotSpot hot = chart->LastHotSpot();
        ASSERT_EQ(hot.kind, charthot::DataPoint) << c.text;
        GraphTrace* trace = f.view->DisplayedTraces()[std::size_t(hot.data0)];
        const std::size_t before = UserLabels(trace).size();
        const QString text = QString::fromLatin1(c.text);
        AnswerLabelDialog(&text, c.button, nullptr,
                          c.point == 92 ? QStringLiteral("label-dialog") : QString());
        Click(chart, p);
        if (c.button == CLabelText::IDCANCEL_BUTTON) {
            EXPECT_EQ(UserLabels(trace).size(), before);
            EXPECT_FALSE(f.view->IsModified());
            continue;
        }
        ASSERT_EQ(UserLabels(trace).size(), before + 1) << c.text;
        const GraphLabel& l = *UserLabels(trace).back();
        EXPECT_EQ(l.text, text);
        EXPECT_EQ(l.pointIndex, hot.data1);
        EXPECT_EQ(l.subsetIndex, hot.data0);
        EXPECT_EQ(l.xOffset, p.x() > centre.x() ? -50 : 50) << c.text;
        EXPECT_EQ(l.yOffset, p.y() > centre.y() ? -50 : 50) << c.text;
        xOffsets.push_back(l.xOffset);
        EXPECT_TRUE(f.view->IsModified());
        EXPECT_EQ(f.view->State().options.showLabels, 1);
    }
    // One label left of the centre, one right of it: the offsets point inwards from both sides.
    EXPECT_EQ(xOffsets, (std::vector<int>{50, -50}));

    f.view->OnLabelGraph();
    EXPECT_FALSE(f.view->IsLabelInsert());
    EXPECT_EQ(chart->GetInt(3210), 0);
    EXPECT_EQ(chart->GetTableInt(0, TableShown), 0);
}

TEST(GraphViewLabels, LabelInsertSurvivesARebuild)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    f.view->OnLabelGraph();
    PostRegisteredMessage(f.view.get(), msg::RecreateGraphs);
    Settle();
    // The new chart is in label-insert mode again, with its prompt.
    CChart* chart = f.view->Chart(0);
    EXPECT_TRUE(f.view->IsLabelInsert());
    EXPECT_EQ(chart->GetInt(3210), 1);
    EXPECT_EQ(chart->GetTableInt(0, TableShown), 1);
    // Turned off, a rebuild leaves it off.
    f.view->OnLabelGraph();
    PostRegisteredMessage(f.view.get(), msg::RecreateGraphs);
    Settle();
    EXPECT_FALSE(f.view->IsLabelInsert());
    EXPECT_EQ(f.view->Chart(0)->GetInt(3210), 0);
}

TEST(GraphViewLabels, ADraggedLabelFollowsThePointerAndStaysFortyPixelsInside)
{
    GraphViewFixture f({Plan(100)});
    f.view->State().options.showLabels = 1;
    GraphTrace* t = f.view->DisplayedTraces()[0];
    t->labels.push_back(UserLabel(50, 30, -30, QStringLiteral("Grab me")));
    f.view->RefreshAnnotations();
    GraphLabel& label = *UserLabels(t).front();
    CChart* chart = f.view->Chart(0);
    const QRect plot = chart->PlotRect();
    const QPoint anchor = LabelPixel(*f.view, chart, 0, UserLabel(50, 0, 0, QString()));
    const QPoint grab = LabelPixel(*f.view, chart, 0, label);

    f.host.status.clear();
    QTest::mouseMove(chart->Plot(), grab);
    EXPECT_EQ(chart->LastHotSpot().kind, charthot::GraphAnnotation);
    EXPECT_TRUE(f.host.status.contains(QStringLiteral("1:Move Label")));
    f.view->SetModified(false);
    Press(chart, grab);
    Settle();
    EXPECT_EQ(chart->GetInt(ZoomStyle), 0); // no zoom box while a label moves

    DragTo(chart, anchor + QPoint(-70, 25));
    Settle();
    Shot(f.view.get(), QStringLiteral("chart-moved-label"));
    EXPECT_EQ(label.xOffset, -70);
    EXPECT_EQ(label.yOffset, 25);
    EXPECT_TRUE(f.view->IsModified());

    // Far outside the plot: the layout pulls it back 40 pixels inside and keeps that offset.
    DragTo(chart, QPoint(plot.right() + 300, plot.top() - 200));
    EXPECT_EQ(anchor.x() + label.xOffset, plot.right() - 40);
    EXPECT_EQ(anchor.y() + label.yOffset, plot.top() + 40);
    const QPoint end = QPoint(plot.right() + 300, plot.top() - 200);
    Release(chart, end);
    // Released: the next move leaves it where it is, and nothing zoomed.
    const int x = label.xOffset;
    DragTo(chart, anchor + QPoint(10, 10));
    EXPECT_EQ(label.xOffset, x);
    EXPECT_EQ(t->zoomLevel, 0);
}

TEST(GraphViewLabels, TheRightButtonEditsOrDeletesALabelAndCancelKeepsIt)
{
    GraphViewFixture f({Plan(100)});
    f.view->State().options.showLabels = 1;
    GraphTrace* t = f.view->DisplayedTraces()[0];
    t->labels.push_back(UserLabel(30, 40, 40, QStringLiteral("First")));
    t->labels.push_back(UserLabel(70, -40, 40, QStringLiteral("Second")));
    f.view->RefreshAnnotations();
    CChart* chart = f.view->Chart(0);

    const auto rightOn = [&](int label, const QString* text, int button, QString* seen) {
        f.view->RefreshAnnotations();
        AnswerLabelDialog(text, button, seen);
        RightClick(chart, LabelPixel(*f.view, chart, 0, *UserLabels(t)[std::size_t(label)]));
    };
    QString seen;
    const QString edited = QStringLiteral("Edited");
    f.view->SetModified(false);
    rightOn(1, &edited, CLabelText::IDCANCEL_BUTTON, &seen);
    EXPECT_EQ(seen, QStringLiteral("Second"));
    EXPECT_EQ(UserLabels(t)[1]->text, QStringLiteral("Second"));
    EXPECT_FALSE(f.view->IsModified());

    rightOn(1, &edited, CLabelText::IDOK_BUTTON, nullptr);
    EXPECT_EQ(UserLabels(t)[1]->text, edited);
    EXPECT_TRUE(f.view->IsModified());

    rightOn(0, nullptr, CLabelText::IDC_DELETE, nullptr);
    ASSERT_EQ(UserLabels(t).size(), 1u);
    EXPECT_EQ(UserLabels(t)[0]->text, edited);
}

TEST(GraphViewLabels, ARangeDraggedUpOrDownGivesTheSameUserRange)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    CChart* chart = f.view->Chart(0);
    const QRect plot = chart->PlotRect();
    const QPoint low(plot.center().x(), plot.bottom() - 60);
    const QPoint high(plot.center().x() + 40, plot.top() + 50);
    std::vector<std::pair<double, double>> ranges;
    const std::uint8_t otherType = f.view->DisplayedTraces()[0]->userRangeType;
    for (const bool upwards : {true, false}) {
        f.view->ArmRangeChange(1);
        EXPECT_EQ(f.view->RangeChangeState(), 1);
        EXPECT_EQ(chart->GetInt(ZoomStyle), 0);
        EXPECT_EQ(chart->GetTableInt(6, TableShown), 1);
        const QPoint from = upwards ? low : high, to = upwards ? high : low;
        Press(chart, from);
        EXPECT_EQ(f.view->RangeChangeState(), 2);
        EXPECT_EQ(chart->GetInt(CursorMode), 0);
        DragTo(chart, to);
        QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, to);
        EXPECT_EQ(f.view->RangeChangeState(), 0);
        EXPECT_EQ(chart->GetInt(ZoomStyle), f.view->ZoomType() ? 1 : 3); // the zoom box is back
        const GraphTrace* t = f.view->DisplayedTraces()[1];
        EXPECT_EQ(t->userRangeType, 2);
        EXPECT_LT(t->userMinimum, t->userMaximum);
        ranges.emplace_back(t->userMinimum, t->userMaximum);
        // Both drags read the same axis: the rebuild the release posted is dropped.
        QCoreApplication::removePostedEvents(f.view.get());
    }
    EXPECT_EQ(ranges[0], ranges[1]);
    EXPECT_EQ(f.view->DisplayedTraces()[0]->userRangeType, otherType);

    // The rebuild shows the trace over its new range.
    PostRegisteredMessage(f.view.get(), msg::RecreateGraphs);
    Settle();
    chart = f.view->Chart(0);
    chart->SetInt(WorkingAxis, f.view->DisplayedTraces()[1]->yAxisIndex);
    EXPECT_NEAR(chart->GetDouble(YMin), ranges[0].first, 1e-6 + std::abs(ranges[0].first) * 1e-6);
    EXPECT_NEAR(chart->GetDouble(YMax), ranges[0].second, 1e-6 + std::abs(ranges[0].second) * 1e-6);
}

TEST(GraphViewLabels, TheRightButtonCancelsARangeChange)
{
    GraphViewFixture f({Plan(100)});
    f.view->State().options.cursorLines = 1;
    f.view->SetLayout(true);
    Settle();
    CChart* chart = f.view->Chart(0);
    const QRect plot = chart->PlotRect();
    GraphTrace* t = f.view->DisplayedTraces()[0];
    const std::uint8_t type = t->userRangeType;
    f.view->ArmRangeChange(0);
    Press(chart, plot.center());
    DragTo(chart, plot.center() - QPoint(0, 80));
    RightClick(chart, plot.center() - QPoint(0, 80)); // the rebuild it posts has run
    EXPECT_EQ(f.view->RangeChangeState(), 0);
    EXPECT_EQ(t->userRangeType, type);
    chart = f.view->Chart(0);
    EXPECT_EQ(chart->GetInt(CursorMode), f.view->CursorMode());
    EXPECT_EQ(chart->GetInt(ZoomStyle), f.view->ZoomType() ? 1 : 3);
    // The release after the cancel changes no range.
    QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, plot.center());
    EXPECT_EQ(t->userRangeType, type);
}

TEST(GraphViewLabels, StepBoxesMoveTogetherOnTheLeftButtonAndAloneOnTheRight)
{
    GraphViewFixture f({Plan(100)});
    CChart* chart = f.view->Chart(0);
    SSNLinearParamsBlock& l = f.view->State().linear;
    const double t0 = chart->GetCellDouble(CellX, 0, 20), t1 = chart->GetCellDouble(CellX, 0, 30);
    const double t2 = chart->GetCellDouble(CellX, 0, 60), t3 = chart->GetCellDouble(CellX, 0, 70);
    const double yLow = chart->GetDouble(YMin), yHigh = chart->GetDouble(YMax);
    // Two measurement windows; the high line is the box's top, the low line its bottom.
    l.labelCount = 2;
    l.windowStarts[0] = t0;
    l.windowEnds[0] = t1;
    l.windowStarts[1] = t2;
    l.windowEnds[1] = t3;
    for (std::size_t k = 0; k < 2; ++k) {
        l.highLines[k] = yLow + (yHigh - yLow) * 0.8;
        l.lowLines[k] = yLow + (yHigh - yLow) * 0.2;
    }
    f.view->RefreshAnnotations();
    const auto centreOf = [&](int i) {
        const CGraphView::StepBox b = f.view->StepBoxAt(i);
        double ax = 0, ay = 0, bx = 0, by = 0, x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
        chart->ConvertCoords(0, ax, ay, x1, y1, 1);
        chart->ConvertCoords(0, bx, by, x2, y2, 1);
        return QPoint(int((ax + bx) / 2), int((ay + by) / 2));
    };
    const QPoint grab = centreOf(0);
    const double width0 = t1 - t0, width1 = t3 - t2;

    // Left button: the grabbed box's left edge goes to the pointer and the other box moves as far.
    Press(chart, grab);
    DragTo(chart, grab + QPoint(30, 0));
    Release(chart, grab + QPoint(30, 0));
    double px = grab.x() + 30, py = grab.y(), t = 0, vy = 0;
    chart->ConvertCoords(0, px, py, t, vy, 0);
    EXPECT_DOUBLE_EQ(l.windowStarts[0], t);
    EXPECT_NEAR(l.windowEnds[0] - l.windowStarts[0], width0, 1e-9);
    const double shift = t - t0;
    EXPECT_NEAR(l.windowStarts[1], t2 + shift, 1e-9);
    EXPECT_NEAR(l.windowEnds[1] - l.windowStarts[1], width1, 1e-9);

    // Right button on the second box: it moves alone, until notification 3972 ends the drag.
    const QPoint second = centreOf(1);
    const double firstX1 = l.windowStarts[0];
    RightClick(chart, second);
    QTest::mouseMove(chart->Plot(), second + QPoint(-20, 0));
    EXPECT_DOUBLE_EQ(l.windowStarts[0], firstX1);
    EXPECT_NE(l.windowStarts[1], t2 + shift);
    emit chart->notify(chartnotify::StepDragEnded);
    const double x1 = l.windowStarts[1];
    QTest::mouseMove(chart->Plot(), second + QPoint(-40, 0));
    EXPECT_DOUBLE_EQ(l.windowStarts[1], x1);
}

TEST(GraphViewLabels, HoverTextsGoToPaneOneAndTheTipFollowsLegendEntries)
{
    GraphViewFixture f({Plan(100), Plan(100)});
    CChart* chart = f.view->Chart(0);
    const struct
    {
        bool separate;
        const char* text;
    } cases[] = {{false, "Hide"}, {true, "Swap Graph"}};
    for (const auto& c : cases) {
        f.view->SetLayout(c.separate);
        Settle();
        chart = f.view->Chart(0);
        f.host.status.clear();
        QTest::mouseMove(chart->Plot(), LegendEntry(chart, 0));
        EXPECT_TRUE(f.host.status.contains(QStringLiteral("1:") + QString::fromLatin1(c.text))) << c.text;
        EXPECT_TRUE(f.view->ToolTip()->IsShown());
        EXPECT_EQ(f.view->ToolTip()->Text(), QString::fromLatin1(c.text));
        // Anywhere else: the text and the tip go.
        QTest::mouseMove(chart->Plot(), chart->PlotRect().center() + QPoint(3, 77));
        EXPECT_EQ(f.host.status.filter(QStringLiteral("1:")).back(), QStringLiteral("1:"));
        EXPECT_FALSE(f.view->ToolTip()->IsShown());
    }
    // While a trace is dragged, an overlay legend entry offers no "Hide".
    f.view->SetLayout(false);
    Settle();
    chart = f.view->Chart(0);
    f.host.SetTraceDrag(true, nullptr);
    f.host.status.clear();
    QTest::mouseMove(chart->Plot(), LegendEntry(chart, 1));
    EXPECT_FALSE(f.host.status.contains(QStringLiteral("1:Hide")));
    f.host.SetTraceDrag(false, nullptr);
}

// The right button on a label opens its box from within the plot's handling of the press. While the box
// is up the window can change size (the main window restored from maximised), which rebuilds the
// charts: the event labels are taken out of the trace and added again after its own labels. "Delete
// Label" and OK act on the label that was clicked; they deleted or renamed the label that then stood
// at its old place (an event label such as "Log Stop", or another label of the user's).
TEST(GraphViewLabels, TheLabelClickedIsEditedOrDeletedAfterARebuildUnderItsBox)
{
    GraphViewFixture f({Plan(100)});
    f.view->State().options.showLabels = 1;
    GraphTrace* t = f.view->DisplayedTraces()[0];
    ASSERT_FALSE(t->labels.empty());
    ASSERT_TRUE(t->labels.front().IsEventLabel()); // "Log Stop", before the user's labels
    t->labels.push_back(UserLabel(30, 40, 40, QStringLiteral("First")));
    t->labels.push_back(UserLabel(70, -40, 40, QStringLiteral("Second")));
    const auto rightOn = [&](const QString& name, const QString* text, int button) {
        f.view->RefreshAnnotations();
        CChart* now = f.view->Chart(0);
        const GraphLabel* label = nullptr;
        for (const GraphLabel* l : UserLabels(t))
            if (l->text == name)
                label = l;
        ASSERT_NE(label, nullptr);
        const QPoint at = LabelPixel(*f.view, now, 0, *label);
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [=, &f] {
            auto* dlg = qobject_cast<CLabelText*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            poll->stop();
            poll->deleteLater();
            f.view->resize(f.view->size() - QSize(100, 80));
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the box's loop does
            if (text)
                FindControlAs<QPlainTextEdit>(dlg, CLabelText::IDC_TEXT)->setPlainText(*text);
            FindControlAs<QPushButton>(dlg, button)->click();
        });
        poll->start();
        RightClick(now, at);
    };

    const QString edited = QStringLiteral("Edited");
    rightOn(QStringLiteral("First"), &edited, CLabelText::IDOK_BUTTON);
    ASSERT_EQ(UserLabels(t).size(), 2u);
    EXPECT_EQ(UserLabels(t)[0]->text, edited);
    EXPECT_EQ(UserLabels(t)[1]->text, QStringLiteral("Second"));

    rightOn(edited, nullptr, CLabelText::IDC_DELETE);
    ASSERT_EQ(UserLabels(t).size(), 1u);
    EXPECT_EQ(UserLabels(t)[0]->text, QStringLiteral("Second"));
    // The event labels are all still there.
    const auto events = std::count_if(t->labels.begin(), t->labels.end(),
                                      [](const GraphLabel& l) { return l.IsEventLabel(); });
    EXPECT_EQ(std::size_t(events) + 1, t->labels.size());
    EXPECT_GE(events, 1);
}
