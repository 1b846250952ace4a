// Zoom and scrolling of the graph view's charts, offscreen: box zooms with their history, undo and
// reset, rounding and minimum sizes, the wheel at the scroll limits in both layouts, the scroll bar's
// arrows, pages and thumb, and charts marked to zoom together.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWheelEvent>

#include <qcustomplot.h>

#include "chart/ChartProps.h"
#include "controls/Scroll.h"
#include "docview/CommandIds.h"
#include "graph/ZoomButton.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace chartprop;

namespace {

constexpr double kStep = 30.0 / 86400.0; // the fixtures' logging interval

GasPlan Plan(int readings)
{
    GasPlan p;
    p.readings = readings;
    return p;
}

void Box(GraphViewFixture& f, int chartIndex, double x0, double x1, double y0, double y1)
{
    CChart* chart = f.view->Chart(chartIndex);
    chart->SetDouble(ZoomBoxXMin, x0);
    chart->SetDouble(ZoomBoxXMax, x1);
    chart->SetDouble(ZoomBoxYMin, y0);
    chart->SetDouble(ZoomBoxYMax, y1);
    f.view->OnChartNotify(chart, chartnotify::ZoomBoxDone);
}

void MoveMouse(CChart* chart, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->Plot()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart->Plot(), &move);
}

GraphTrace* Trace(GraphViewFixture& f, int i)
{
    return f.view->DisplayedTraces()[std::size_t(i)];
}

} // namespace

TEST(GraphViewZoom, LongSeriesOfBoxZoomsAndUndo)
{
    GraphViewFixture f({Plan(2000)});
    f.view->SetZoomType(1);
    const double start = f.doc->GetGasStartTime(0).value();
    const GraphTrace::ZoomEntry full = Trace(f, 0)->GetFullZoom();
    std::vector<std::pair<double, double>> boxes;
    for (int k = 1; k <= 21; ++k) {
        const double x0 = start + k * 20 * kStep, x1 = x0 + (400 - 10 * k) * kStep;
        boxes.emplace_back(x0, x1);
        Box(f, 0, x0, x1, 0, 1);
    }
    GraphTrace* t = Trace(f, 0);
    EXPECT_EQ(t->zoomLevel, 19);
    for (int k = 1; k <= 18; ++k) {
        EXPECT_DOUBLE_EQ(t->GetZoomAt(k).xMin, boxes[std::size_t(k - 1)].first) << k;
        EXPECT_DOUBLE_EQ(t->GetZoomAt(k).xMax, boxes[std::size_t(k - 1)].second) << k;
        // Horizontal only: the y window stays the full one.
        EXPECT_DOUBLE_EQ(t->GetZoomAt(k).yMax, full.yMax) << k;
    }
    EXPECT_DOUBLE_EQ(t->GetZoomAt(19).xMin, boxes[20].first);
    CChart* chart = f.view->Chart(0);
    EXPECT_NEAR(chart->GetDouble(XMin), boxes[20].first, 1e-9);
    EXPECT_TRUE(f.view->ResetButtonOf(0)->isEnabled());

    f.view->UndoButtonOf(0)->click();
    EXPECT_EQ(t->zoomLevel, 18);
    EXPECT_NEAR(chart->GetDouble(XMin), boxes[17].first, 1e-9);
    EXPECT_NEAR(chart->GetDouble(XMax), boxes[17].second, 1e-9);
    for (int k = 0; k < 30; ++k)
        f.view->OnUndoZoom();
    EXPECT_EQ(t->zoomLevel, 0); // never below 0
    EXPECT_NEAR(chart->GetDouble(XMin), full.xMin, 1e-9);
    EXPECT_FALSE(f.view->ResetButtonOf(0)->isEnabled());
    EXPECT_FALSE(f.view->UndoButtonOf(0)->isEnabled());
    EXPECT_FALSE(f.view->ScrollBarOf(0)->isEnabled());
    EXPECT_TRUE(f.view->IsModified());

    bool enabled = true, checked = false;
    QString text;
    ASSERT_TRUE(f.view->OnUpdateCommand(cmd::ID_RESET_ZOOM_MENU, enabled, checked, text));
    EXPECT_FALSE(enabled);
    Box(f, 0, boxes[0].first, boxes[0].second, 0, 1);
    f.view->OnUpdateCommand(cmd::ID_RESET_ZOOM_MENU, enabled, checked, text);
    EXPECT_TRUE(enabled);
    f.view->OnCommand(cmd::ID_RESET_ZOOM_MENU);
    EXPECT_EQ(t->zoomLevel, 0);
}

TEST(GraphViewZoom, BoxRoundingMinimumHeightAndWidth)
{
    GraphViewFixture f({Plan(600)});
    f.view->SetZoomType(0);
    const double start = f.doc->GetGasStartTime(0).value();
    GraphTrace* t = Trace(f, 0);
    struct Case
    {
        double y0, y1;
        double eMin, eMax; // no decimals: minimum height 5
    };
    const Case cases[] = {
        {10.3, 10.6, 10.0, 15.0}, // rounded, then made 5 high from the rounded minimum
        {0.2, 30.4, 0.2, 30.0},   // a minimum rounding to 0 stays unrounded
        {12.6, 40.2, 13.0, 40.0}, // rounded both
    };
    for (const Case& c : cases) {
        Box(f, 0, start + 10 * kStep, start + 100 * kStep, c.y0, c.y1);
        const GraphTrace::ZoomEntry z = t->GetCurrentZoom();
        EXPECT_NEAR(z.yMin, c.eMin, 1e-6) << c.y0;
        EXPECT_NEAR(z.yMax, c.eMax, 1e-6) << c.y0;
        f.view->OnResetZoom();
    }
    // A box one interval wide becomes three intervals wide from its left edge.
    Box(f, 0, start + 50 * kStep, start + 51 * kStep, 10, 40);
    EXPECT_NEAR(t->GetCurrentZoom().xMax - t->GetCurrentZoom().xMin, 3 * kStep, 1e-9);
    EXPECT_NEAR(t->GetCurrentZoom().xMin, start + 50 * kStep, 1e-12);
    // Overlay boxes are not clamped to the gas: a box past the start gets a margin and moves the limit.
    f.view->OnResetZoom();
    Box(f, 0, start - 100 * kStep, start + 100 * kStep, 10, 40);
    EXPECT_NEAR(t->GetCurrentZoom().xMin, start - 20 * kStep, 1e-9);
}

TEST(GraphViewZoom, RegionSelectStoresTheRegionWithoutZooming)
{
    GraphViewFixture f({Plan(200)});
    const double start = f.doc->GetGasStartTime(0).value();
    f.view->OnCommand(cmd::ID_REGION_SELECTOR);
    EXPECT_TRUE(f.view->IsRegionSelect());
    EXPECT_EQ(f.view->Chart(0)->GetInt(ZoomStyle), 3);
    Box(f, 0, start - kStep, start + 20 * kStep, 5, 25);
    ASSERT_EQ(f.view->Regions().size(), 1u);
    EXPECT_DOUBLE_EQ(f.view->Regions()[0].x1, start); // clamped to the gas
    EXPECT_DOUBLE_EQ(f.view->Regions()[0].y2, 25);
    EXPECT_EQ(Trace(f, 0)->zoomLevel, 0);
    f.view->OnCommand(cmd::ID_ZOOM_H);
    EXPECT_FALSE(f.view->IsRegionSelect());
    EXPECT_EQ(f.view->Chart(0)->GetInt(ZoomStyle), 1);
}

TEST(GraphViewZoom, WheelAtTheLimitsInBothLayouts)
{
    GraphViewFixture f({Plan(400), Plan(400)});
    CChart* chart = f.view->Chart(0);
    const QRect plot = chart->PlotRect();
    MoveMouse(chart, plot.center());
    // Overlay, at the full extent: a turn out passes the limits and resets chart 0.
    EXPECT_EQ(f.view->OnMouseWheelMove(-120), 1);
    EXPECT_EQ(Trace(f, 0)->zoomLevel, 0);
    // A turn in narrows both traces around the pointer.
    const GraphTrace::ZoomEntry before = Trace(f, 0)->GetCurrentZoom();
    EXPECT_EQ(f.view->OnMouseWheelMove(120), 0);
    for (int i = 0; i < 2; ++i) {
        const GraphTrace::ZoomEntry z = Trace(f, i)->GetCurrentZoom();
        EXPECT_EQ(Trace(f, i)->zoomLevel, 1);
        EXPECT_NEAR(z.xMax - z.xMin, 0.9 * (before.xMax - before.xMin), 1e-9);
    }
    // The wheel event posts "Mouse Wheel Move" for the chart under it.
    QWheelEvent wheel(QPointF(plot.center()), chart->Plot()->mapToGlobal(QPointF(plot.center())), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart->Plot(), &wheel);
    QCoreApplication::processEvents();
    EXPECT_EQ(Trace(f, 0)->zoomLevel, 2);

    // Separate layout, horizontal only: a turn out widens without limit and keeps y.
    f.view->SetLayout(true);
    f.view->SetZoomType(1);
    for (int c = 0; c < 2; ++c)
        f.view->OnZoomMessage(0, c);
    CChart* first = f.view->Chart(0);
    MoveMouse(first, first->PlotRect().center());
    f.view->SetCurrentChart(0);
    Trace(f, 1)->marked = 0;
    Trace(f, 0)->marked = 0;
    const GraphTrace::ZoomEntry full = Trace(f, 0)->GetCurrentZoom();
    EXPECT_EQ(f.view->OnMouseWheelMove(-120), 0);
    const GraphTrace::ZoomEntry wider = Trace(f, 0)->GetCurrentZoom();
    EXPECT_EQ(Trace(f, 0)->zoomLevel, 1);
    EXPECT_GT(wider.xMax - wider.xMin, full.xMax - full.xMin);
    EXPECT_DOUBLE_EQ(wider.yMin, full.yMin);
    EXPECT_DOUBLE_EQ(wider.yMax, full.yMax);
    EXPECT_EQ(Trace(f, 1)->zoomLevel, 0); // not marked: chart 1 stays
}

TEST(GraphViewZoom, ScrollArrowsPagesAndThumbClamps)
{
    GraphViewFixture f({Plan(2000)});
    const double start = f.doc->GetGasStartTime(0).value();
    Box(f, 0, start + 500 * kStep, start + 700 * kStep, 0, 100);
    GraphTrace* t = Trace(f, 0);
    CScroll* bar = f.view->ScrollBarOf(0);
    ASSERT_TRUE(bar->isEnabled());
    const double w = t->GetCurrentZoom().xMax - t->GetCurrentZoom().xMin;
    const auto [lower, upper] = f.view->ScrollLimits();
    EXPECT_NEAR(lower, f.doc->GetStartTime().value() - 0.05 * w, 1e-9);
    EXPECT_NEAR(upper, f.doc->GetEndTime().value() + 0.05 * w, 1e-9);

    struct Case
    {
        int code;
        double shift; // of the window, in widths
    };
    const Case cases[] = {{CGraphView::LineRight, 0.05},
                          {CGraphView::LineLeft, -0.05},
                          {CGraphView::PageRight, 0.95},
                          {CGraphView::PageLeft, -0.95}};
    for (const Case& c : cases) {
        const double x0 = t->GetCurrentZoom().xMin;
        f.view->OnHScroll(c.code, 0, 0);
        EXPECT_NEAR(t->GetCurrentZoom().xMin - x0, c.shift * w, 1e-6 * w) << c.code;
        EXPECT_NEAR(t->GetCurrentZoom().xMax - t->GetCurrentZoom().xMin, w, 1e-6 * w) << c.code;
        EXPECT_EQ(t->zoomLevel, 1);
    }
    // The thumb cannot pass 0 or the maximum less the page.
    f.view->OnHScroll(CGraphView::ThumbTrack, CGraphView::kScrollRange, 0);
    EXPECT_NEAR(t->GetCurrentZoom().xMax, upper, 1e-6 * w);
    EXPECT_EQ(bar->value(), bar->maximum());
    f.view->OnHScroll(CGraphView::ThumbPosition, -5, 0);
    EXPECT_NEAR(t->GetCurrentZoom().xMin, lower, 1e-6 * w);
    EXPECT_EQ(bar->value(), 0);
    f.view->OnHScroll(CGraphView::ToRight, 0, 0);
    EXPECT_NEAR(t->GetCurrentZoom().xMax, upper, 1e-6 * w);
    // The bar's own arrow goes through the same handler.
    const double x0 = t->GetCurrentZoom().xMin;
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(t->GetCurrentZoom().xMin - x0, -0.05 * w, 1e-6 * w);
}

TEST(GraphViewZoom, MarkingASecondChartCopiesTheHistory)
{
    GraphViewFixture f({Plan(1000), Plan(1000)});
    f.view->SetLayout(true);
    ASSERT_EQ(f.view->ChartCount(), 2);
    const double start = f.doc->GetGasStartTime(0).value();
    // Chart 1 unmarked; chart 0 (marked) zooms twice.
    f.view->OnLegendButton(1);
    EXPECT_EQ(Trace(f, 1)->marked, 0);
    Box(f, 0, start + 100 * kStep, start + 600 * kStep, 10, 40);
    Box(f, 0, start + 200 * kStep, start + 400 * kStep, 15, 35);
    EXPECT_EQ(Trace(f, 0)->zoomLevel, 2);
    EXPECT_EQ(Trace(f, 1)->zoomLevel, 0);

    f.view->OnLegendButton(1); // marked again: takes chart 0's history
    EXPECT_EQ(Trace(f, 1)->marked, 1);
    ASSERT_EQ(Trace(f, 1)->zoomLevel, 2);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_DOUBLE_EQ(Trace(f, 1)->GetZoomAt(k).xMin, Trace(f, 0)->GetZoomAt(k).xMin) << k;
        EXPECT_DOUBLE_EQ(Trace(f, 1)->GetZoomAt(k).xMax, Trace(f, 0)->GetZoomAt(k).xMax) << k;
    }
    // Undo on either marked chart undoes both; reset resets both.
    f.view->OnZoomMessage(1, 1);
    EXPECT_EQ(Trace(f, 0)->zoomLevel, 1);
    EXPECT_EQ(Trace(f, 1)->zoomLevel, 1);
    EXPECT_NEAR(f.view->Chart(1)->GetDouble(XMin), Trace(f, 0)->GetZoomAt(1).xMin, 1e-9);
    f.view->ResetButtonOf(0)->click();
    EXPECT_EQ(Trace(f, 0)->zoomLevel, 0);
    EXPECT_EQ(Trace(f, 1)->zoomLevel, 0);
    // A box on one marked chart zooms both to the same x window.
    Box(f, 1, start + 300 * kStep, start + 500 * kStep, 10, 40);
    EXPECT_EQ(Trace(f, 0)->zoomLevel, 1);
    EXPECT_DOUBLE_EQ(Trace(f, 0)->GetCurrentZoom().xMin, Trace(f, 1)->GetCurrentZoom().xMin);
}

TEST(GraphViewZoom, FullExtentIsTheDataRange)
{
    GraphViewFixture f({Plan(100), Plan(60)});
    const double start = f.doc->GetGasStartTime(0).value();
    const GraphTrace::ZoomEntry full = Trace(f, 0)->GetFullZoom();
    // From the first reading to the closing gap point after the longest gas's last reading.
    EXPECT_NEAR(full.xMin, start, 1e-9);
    EXPECT_NEAR(full.xMax, start + 100 * kStep, 1e-9);
    EXPECT_EQ(f.view->ScrollLimits(), std::make_pair(full.xMin, full.xMax));
}

TEST(GraphViewZoom, EqualScrollLimitsDoNotScroll)
{
    GraphViewFixture f({Plan(400)});
    const double start = f.doc->GetGasStartTime(0).value();
    Box(f, 0, start + 100 * kStep, start + 200 * kStep, 0, 100);
    const GraphTrace::ZoomEntry before = Trace(f, 0)->GetCurrentZoom();
    f.view->SetScrollLimits(start, start);
    for (int code : {CGraphView::LineRight, CGraphView::PageLeft, CGraphView::ToRight})
        f.view->OnHScroll(code, 0, 0);
    EXPECT_DOUBLE_EQ(Trace(f, 0)->GetCurrentZoom().xMin, before.xMin);
    EXPECT_DOUBLE_EQ(Trace(f, 0)->GetCurrentZoom().xMax, before.xMax);
}
