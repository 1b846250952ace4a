// Swapping charts of the separate layout with two legend clicks: every sequence leaves each chart
// shown exactly once, in any view mode; the right button cancels a pending swap and hides its banner
// on every chart; a pending swap belongs to the window where it began.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "graph/GraphProcessState.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/graph/view/MouseKit.h"

using namespace chartprop;
using namespace mousekit;

namespace {

std::vector<GasPlan> ThreeChannels()
{
    // Instantaneous, then STEL gases: view modes 0 and 2 both show three charts.
    std::vector<GasPlan> out;
    for (int type : {0, 0, 0, 4, 4, 4}) {
        GasPlan p;
        p.dataType = type;
        p.readings = 60;
        out.push_back(p);
    }
    return out;
}

void ClickLegend(CGraphView& view, int chart)
{
    CChart* c = view.Chart(chart);
    ASSERT_TRUE(c);
    Click(c, LegendEntry(c, 0));
}

// The chart index drawn at each screen position (from the charts' geometry: two to a row).
std::vector<int> ShownOrder(CGraphView& view)
{
    std::vector<std::pair<std::pair<int, int>, int>> placed;
    for (int k = 0; k < view.ChartCount(); ++k)
        if (CChart* c = view.Chart(k))
            placed.push_back({{c->geometry().top(), c->geometry().left()}, k});
    std::sort(placed.begin(), placed.end());
    std::vector<int> order;
    for (const auto& p : placed)
        order.push_back(p.second);
    return order;
}

int SwapBannersShown(CGraphView& view)
{
    int shown = 0;
    for (int k = 0; k < view.ChartCount(); ++k)
        if (CChart* c = view.Chart(k); c && c->GetTableInt(2, TableShown) == 1)
            ++shown;
    return shown;
}

} // namespace

TEST(GraphViewSwap, TwoSwapsLeaveEachChartShownOnceInEveryViewMode)
{
    GraphViewFixture f(ThreeChannels());
    f.view->SetLayout(true);
    Settle();
    for (const int mode : {0, 2}) {
        f.view->SetViewMode(mode);
        Settle();
        ASSERT_EQ(f.view->ChartCount(), 3);
        const std::vector<std::uint8_t> before = f.view->SlotMap(mode);
        EXPECT_EQ(ShownOrder(*f.view), (std::vector<int>{before[0], before[1], before[2]}));

        ClickLegend(*f.view, 0);
        if (mode == 0)
            Shot(f.view.get(), QStringLiteral("chart-swap-banner"));
        EXPECT_EQ(GraphProcessState::Get().swapPending, 1);
        EXPECT_EQ(f.view->Chart(0)->GetTableInt(2, TableShown), 1);
        EXPECT_EQ(f.view->Chart(0)->GetTableCell(2, TableCellText, 0, 1).toString(),
                  QStringLiteral("Click the graph to swap with... (Right click to cancel)"));
        ClickLegend(*f.view, 2);
        EXPECT_EQ(GraphProcessState::Get().swapPending, 0);
        Settle();
        EXPECT_EQ(ShownOrder(*f.view), (std::vector<int>{2, 1, 0}));

        ClickLegend(*f.view, 0);
        ClickLegend(*f.view, 1);
        Settle();
        const std::vector<int> order = ShownOrder(*f.view);
        EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{0, 1, 2}));
        EXPECT_EQ(SwapBannersShown(*f.view), 0);
        // Each chart still shows its own trace, and no trace was hidden by the clicks.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(f.view->DisplayedTraces()[std::size_t(k)]->hidden, 0);
    }
}

TEST(GraphViewSwap, TheRightButtonCancelsAPendingSwapAndItsBannerEverywhere)
{
    GraphViewFixture f(ThreeChannels());
    f.view->SetLayout(true);
    Settle();
    ClickLegend(*f.view, 1);
    EXPECT_EQ(SwapBannersShown(*f.view), 1);
    EXPECT_EQ(GraphProcessState::Get().swapPending, 1);

    CChart* other = f.view->Chart(2);
    RightClick(other, other->PlotRect().center());
    EXPECT_EQ(GraphProcessState::Get().swapPending, 0);
    EXPECT_EQ(SwapBannersShown(*f.view), 0);

    // The next legend click starts a new swap instead of finishing the cancelled one.
    const std::vector<int> order = ShownOrder(*f.view);
    ClickLegend(*f.view, 0);
    Settle();
    EXPECT_EQ(ShownOrder(*f.view), order);
    EXPECT_EQ(GraphProcessState::Get().swapPending, 1);
    f.view->SwapGraph(0, true);
}

TEST(GraphViewSwap, ASwapBegunInAnotherWindowStartsAfreshHere)
{
    GraphViewFixture a(ThreeChannels());
    GraphViewFixture b(ThreeChannels());
    for (CGraphView* v : {a.view.get(), b.view.get()})
        v->SetLayout(true);
    Settle();
    ClickLegend(*a.view, 2);
    ClickLegend(*b.view, 0); // not a swap with a's chart 2
    Settle();
    EXPECT_EQ(ShownOrder(*b.view), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SwapBannersShown(*a.view), 0);
    EXPECT_EQ(SwapBannersShown(*b.view), 1);
    ClickLegend(*b.view, 1);
    Settle();
    EXPECT_EQ(ShownOrder(*b.view), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(ShownOrder(*a.view), (std::vector<int>{0, 1, 2}));
}
