// The cells a layout switch, a view-mode switch or a resize hands from the charts it destroys to the
// charts it makes: every trace shows the same cells and extremes as a chart filled afresh, and a
// changed fill input (an option, the readings) is filled again instead of handed over.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "chart/ChartProps.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace chartprop;

namespace {

struct TraceCells
{
    std::vector<double> x, y; // y: NaN for every gap
    float minimum = 0.0f, maximum = 0.0f;
    double minimumTime = 0.0, maximumTime = 0.0;

    bool operator==(const TraceCells& o) const
    {
        if (x != o.x || y.size() != o.y.size())
            return false;
        for (std::size_t k = 0; k < y.size(); ++k)
            if (!(y[k] == o.y[k] || (std::isnan(y[k]) && std::isnan(o.y[k]))))
                return false;
        return minimum == o.minimum && maximum == o.maximum && minimumTime == o.minimumTime &&
               maximumTime == o.maximumTime;
    }
};

struct Snapshot
{
    std::map<int, TraceCells> traces; // by gas index
    double readingSum = 0.0;
    int gasActionCount = 0;
    bool operator==(const Snapshot&) const = default;
};

// Overlay: chart 0, subset s shows displayed trace s; separate: chart c, subset 0 shows trace c.
Snapshot Take(GraphViewFixture& f, bool separate)
{
    QCoreApplication::processEvents();
    Snapshot out;
    const std::vector<GraphTrace*> shown = f.view->DisplayedTraces();
    const int cells = f.doc->GetMaxReadingCount() + 1;
    for (int i = 0; i < int(shown.size()); ++i) {
        CChart* chart = f.view->Chart(separate ? i : 0);
        const int subset = separate ? 0 : i;
        EXPECT_TRUE(chart) << i;
        if (!chart)
            continue;
        TraceCells t;
        for (int k = 0; k < cells; ++k) {
            t.x.push_back(chart->GetCellDouble(CellX, subset, k));
            const double y = chart->GetCellDouble(CellY, subset, k);
            t.y.push_back(y == -3000.0 ? std::nan("") : y);
        }
        t.minimum = shown[std::size_t(i)]->minimum;
        t.maximum = shown[std::size_t(i)]->maximum;
        t.minimumTime = shown[std::size_t(i)]->minimumTime.value();
        t.maximumTime = shown[std::size_t(i)]->maximumTime.value();
        out.traces[shown[std::size_t(i)]->gasIndex] = t;
    }
    out.readingSum = f.view->State().gasAction.readingSum;
    out.gasActionCount = f.view->State().gasAction.gasActionCount;
    return out;
}

// A fill from nothing kept: the charts are destroyed and made again.
void Refill(GraphViewFixture& f)
{
    f.view->DestroyCharts();
    f.view->RebuildGraphs();
}

GasPlan Plan(int readings, int interval = 30, int gapAt = -1)
{
    GasPlan p;
    p.readings = readings;
    p.interval = interval;
    p.gapAt = gapAt;
    return p;
}

} // namespace

TEST(GraphViewCells, SwitchesAndResizeShowTheCellsOfAFreshFill)
{
    struct Case
    {
        const char* what;
        int family;
        bool options; // negative suppression, decay and gas action on
    };
    const Case cases[] = {{"downloaded 5400", 6, false}, {"Type A with every option", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gaps, a short trace, another interval, a negative reading (first reading a gap in one gas).
        SessionPtr session = BuildGraphSession({Plan(100, 30, 10), Plan(40), Plan(70, 60, 0)}, c.family);
        Readings words = *session->GetGas(1)->GetReadings();
        words[5] = 0xFFFC;
        session->GetGas(1)->SetReadings(words);
        GraphViewFixture f(session);
        GraphState& st = f.view->State();
        if (c.options) {
            st.options.negativeSuppress = 1;
            st.gasAction.gasActionFlag = 1;
            st.gasAction.gasActionLevel = 3.0;
            st.gasAction.sensorDecayFlag = 1;
            st.gasAction.decayStartLevel = 100.0;
            st.gasAction.decayEndLevel = 90.0;
        }
        Refill(f);
        const Snapshot overlay = Take(f, false);
        ASSERT_EQ(overlay.traces.size(), 3u);

        f.view->SetLayout(true);
        const Snapshot separate = Take(f, true);
        EXPECT_TRUE(separate == overlay);
        Refill(f);
        EXPECT_TRUE(Take(f, true) == separate);

        f.view->resize(1000, 800);
        EXPECT_TRUE(Take(f, true) == separate);
        f.view->SetViewMode(0);
        EXPECT_TRUE(Take(f, true) == separate);

        f.view->SetLayout(false);
        EXPECT_TRUE(Take(f, false) == overlay);
    }
}

TEST(GraphViewCells, AChangedFillInputIsFilledAgain)
{
    SessionPtr session = BuildGraphSession({Plan(50), Plan(50)}, 1);
    Readings words = *session->GetGas(0)->GetReadings();
    words[7] = 0xFFFC; // -0.4
    session->GetGas(0)->SetReadings(words);
    GraphViewFixture f(session);
    GraphState& st = f.view->State();
    EXPECT_NEAR(f.view->Chart(0)->GetCellDouble(CellY, 0, 7), -0.4, 1e-6);

    // An option changed before the switch: the separate charts show it.
    st.options.negativeSuppress = 1;
    f.view->SetLayout(true);
    EXPECT_EQ(f.view->Chart(0)->GetCellDouble(CellY, 0, 7), 0.0);
    EXPECT_FLOAT_EQ(f.view->DisplayedTraces()[0]->minimum, 0.0f);

    // New readings (another array) before a resize: filled from them.
    words[7] = 123;
    session->GetGas(0)->SetReadings(words);
    f.view->resize(1000, 800);
    QCoreApplication::processEvents();
    EXPECT_NEAR(f.view->Chart(0)->GetCellDouble(CellY, 0, 7), 12.3, 1e-5);

    // Gas action switched on: the count is made, not handed over as 0.
    st.gasAction.gasActionFlag = 1;
    st.gasAction.gasActionLevel = 0.0;
    f.view->SetLayout(false);
    EXPECT_EQ(st.gasAction.gasActionCount, 50); // every reading is above 0.0
    EXPECT_EQ(st.gasAction.gasActionPercentage, 100);
}
