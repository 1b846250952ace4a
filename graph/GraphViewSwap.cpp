// CGraphView::SwapGraph (GraphView.h): two legend clicks in the separate layout exchange the places of
// two charts in the current view mode's chart-slot map. The pending swap is shared by the views of
// the process (GraphProcessState); a click in another view while one is pending starts afresh there.

#include <algorithm>

#include "chart/Chart.h"
#include "graph/GraphProcessState.h"
#include "graph/GraphView.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {
constexpr int kSwapBannerTable = 2;
}

void CGraphView::hideSwapBanners()
{
    const int current = m_current;
    for (int k = 0; k < std::min(m_chartCount, int(kMaxCharts)); ++k) {
        if (!Chart(k))
            continue;
        m_current = k;
        ShowMessageBanner(QString(), kSwapBannerTable, 0, false);
    }
    m_current = current;
}

void CGraphView::SwapGraph(int chart, bool cancel)
{
    GraphProcessState& state = GraphProcessState::Get();
    auto* other = qobject_cast<CGraphView*>(state.swapView.data());
    if (cancel) {
        hideSwapBanners();
        if (other && other != this)
            other->hideSwapBanners();
        state.swapPending = 0;
        state.swapView = nullptr;
        return;
    }
    if (!state.swapPending || other != this) {
        // A first chart chosen in another window is dropped: chart numbers belong to one view.
        if (state.swapPending && other)
            other->hideSwapBanners();
        state.swapFirst = chart;
        state.swapPending = 1;
        state.swapView = this;
        ShowMessageBanner(
            TranslateText(QStringLiteral("Click the graph to swap with... (Right click to cancel)")),
            kSwapBannerTable, 1, true);
        return;
    }
    std::vector<std::uint8_t>& map = SlotMap(m_state.viewMode.viewMode);
    const auto a = std::find(map.begin(), map.end(), std::uint8_t(state.swapFirst));
    const auto b = std::find(map.begin(), map.end(), std::uint8_t(chart));
    if (a != map.end() && b != map.end())
        std::iter_swap(a, b);
    state.swapPending = 0;
    state.swapView = nullptr;
    PostRegisteredMessage(this, msg::RecreateGraphs);
}
