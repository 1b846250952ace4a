// The scroll bar under a chart as it is drawn: never zoomed, its thumb spans the bar; zoomed and
// scrolled, its thumb shows the part of the session in view; after Reset Zoom (the chart's button or
// the Zoom menu), in either layout, the whole session is in view again and the thumb spans the whole
// bar, which is greyed.
#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include "chart/ChartProps.h"
#include "controls/Scroll.h"
#include "docview/CommandIds.h"
#include "graph/ZoomButton.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace chartprop;

namespace {

constexpr double kStep = 30.0 / 86400.0; // the fixtures' logging interval

// Where the style draws the scroll bar's thumb, or its groove.
QRect DrawnRect(const QScrollBar* bar, QStyle::SubControl control)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    if (opt.orientation == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, control, bar);
}

} // namespace

TEST(GraphScrollThumb, ResetZoomShowsTheWholeRangeOnTheScrollBar)
{
    for (const bool separate : {false, true}) {
        for (const bool byButton : {true, false}) {
            SCOPED_TRACE(std::string(separate ? "separate" : "overlay") +
                         (byButton ? ", Reset Zoom button" : ", Zoom menu"));
            GasPlan plan;
            plan.readings = 2000;
            GraphViewFixture f({plan, plan});
            f.view->SetLayout(separate);
            QCoreApplication::processEvents();
            CChart* chart = f.view->Chart(0);
            ASSERT_NE(chart, nullptr);
            {
                // Never zoomed: the whole session is in view, and the thumb says so.
                CScroll* fresh = f.view->ScrollBarOf(0);
                ASSERT_NE(fresh, nullptr);
                EXPECT_FALSE(fresh->isEnabled());
                EXPECT_EQ(DrawnRect(fresh, QStyle::SC_ScrollBarSlider),
                          DrawnRect(fresh, QStyle::SC_ScrollBarGroove))
                    << "a fresh chart's thumb spans the bar";
            }
            const double start = f.doc->GetGasStartTime(0).value();
            chart->SetDouble(ZoomBoxXMin, start + 900 * kStep);
            chart->SetDouble(ZoomBoxXMax, start + 1100 * kStep);
            chart->SetDouble(ZoomBoxYMin, 0);
            chart->SetDouble(ZoomBoxYMax, 100);
            f.view->OnChartNotify(chart, chartnotify::ZoomBoxDone);
            CScroll* bar = f.view->ScrollBarOf(0);
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(bar->isEnabled());
            const QRect groove = DrawnRect(bar, QStyle::SC_ScrollBarGroove);
            const QRect zoomed = DrawnRect(bar, QStyle::SC_ScrollBarSlider);
            ASSERT_LT(zoomed.width(), groove.width() / 2) << "a tenth of the session in view";
            ASSERT_GT(zoomed.left(), groove.left() + groove.width() / 4) << "mid-bar";

            if (byButton)
                QTest::mouseClick(f.view->ResetButtonOf(0), Qt::LeftButton);
            else
                ASSERT_TRUE(f.view->OnCommand(cmd::ID_RESET_ZOOM_MENU));
            QCoreApplication::processEvents();
            ASSERT_EQ(f.view->DisplayedTraces()[0]->zoomLevel, 0);
            EXPECT_FALSE(bar->isEnabled());
            EXPECT_EQ(DrawnRect(bar, QStyle::SC_ScrollBarSlider), DrawnRect(bar, QStyle::SC_ScrollBarGroove))
                << "the thumb spans the bar";
        }
    }
}
