#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <tuple>

#include "chart/MinMaxIndex.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Series
{
    std::vector<double> x, y;
    explicit Series(int n, double value = 1.0)
    {
        for (int i = 0; i < n; ++i) {
            x.push_back(i);
            y.push_back(value + 0.001 * (i % 7));
        }
    }
    minmax::Summary Sum(double lo, double hi, int columns) const
    {
        return minmax::Summarise(x, y, minmax::Build(y), lo, hi, columns);
    }
};

bool HasNaN(const minmax::Summary& s)
{
    return std::any_of(s.y.begin(), s.y.end(), [](double v) { return std::isnan(v); });
}

double Max(const minmax::Summary& s)
{
    double m = -1e300;
    for (double v : s.y)
        if (!std::isnan(v))
            m = std::max(m, v);
    return m;
}

double Min(const minmax::Summary& s)
{
    double m = 1e300;
    for (double v : s.y)
        if (!std::isnan(v))
            m = std::min(m, v);
    return m;
}

} // namespace

TEST(MinMaxIndex, SinglePointSpikeSurvivesEveryZoom)
{
    Series s(1000000);
    s.y[654321] = 500.0;  // one reading up
    s.y[123457] = -250.0; // one reading down
    for (const auto& [lo, hi] : {std::pair{0.0, 999999.0}, std::pair{600000.0, 700000.0},
                                 std::pair{654000.0, 654600.0}, std::pair{654320.0, 654322.0}}) {
        const minmax::Summary sum = s.Sum(lo, hi, 800);
        EXPECT_EQ(Max(sum), 500.0) << lo;
        EXPECT_LE(sum.x.size(), 800u * 4 + 4) << lo;
        for (std::size_t i = 1; i < sum.x.size(); ++i)
            ASSERT_LE(sum.x[i - 1], sum.x[i]) << "x stays in order";
    }
    EXPECT_EQ(Min(s.Sum(0, 999999, 800)), -250.0);
    EXPECT_EQ(Min(s.Sum(0, 999999, 1)), -250.0);
}

TEST(MinMaxIndex, GapSurvivesEveryZoom)
{
    Series s(1000000);
    s.y[500000] = kNaN; // a single missing reading
    for (const auto& [lo, hi] :
         {std::pair{0.0, 999999.0}, std::pair{400000.0, 600000.0}, std::pair{499990.0, 500010.0}}) {
        const minmax::Summary sum = s.Sum(lo, hi, 640);
        EXPECT_TRUE(HasNaN(sum)) << lo;
    }
    // Out of view, the gap is not drawn.
    EXPECT_FALSE(HasNaN(s.Sum(0, 400000, 640)));
}

TEST(MinMaxIndex, FewPointsPassAsTheyAre)
{
    Series s(50);
    s.y[10] = kNaN;
    const minmax::Summary sum = s.Sum(0, 49, 800);
    ASSERT_EQ(sum.x.size(), 50u);
    EXPECT_TRUE(std::isnan(sum.y[10]));
    EXPECT_EQ(sum.y[11], s.y[11]);
    // One cell each side of the range is kept so lines run to the edges.
    const minmax::Summary part = s.Sum(20.5, 30.5, 800);
    EXPECT_EQ(part.x.front(), 20.0);
    EXPECT_EQ(part.x.back(), 31.0);
    EXPECT_TRUE(minmax::Summarise({}, {}, minmax::Build({}), 0, 1, 10).x.empty());
}

TEST(MinMaxIndex, ColumnsKeepTheirExtremesInOrder)
{
    // A falling then rising column: the low point comes first.
    std::vector<double> x, y;
    for (int i = 0; i < 1000; ++i) {
        x.push_back(i);
        y.push_back(i < 500 ? 100.0 - i * 0.1 : 50.0 + (i - 500) * 0.2);
    }
    const minmax::Summary sum = minmax::Summarise(x, y, minmax::Build(y), 0, 999, 2);
    ASSERT_EQ(sum.y.size(), 4u);
    EXPECT_DOUBLE_EQ(sum.y[0], 100.0); // column 0: its high point first, then its low
    EXPECT_DOUBLE_EQ(sum.y[1], 50.1);
    EXPECT_DOUBLE_EQ(sum.y[2], 50.0); // column 1: low, then high
    EXPECT_DOUBLE_EQ(sum.y[3], 149.8);
    EXPECT_EQ(sum.x[3], 999.0);
}

// Every column of the summary holds exactly the extremes of the cells that fall in it, and a gap
// wherever one of them is a gap: series of random walks with spikes, runs of gaps and repeated x,
// ranges that start and end inside and on the edges of index blocks and groups.
TEST(MinMaxIndex, ColumnsMatchTheCellsTheyCover)
{
    std::mt19937 random(20261212);
    for (int series = 0; series < 6; ++series) {
        const std::size_t n = 3 * minmax::kGroupCells + 1000 * std::size_t(series) + 7;
        std::vector<double> x(n), y(n);
        double value = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = double(i / (series % 2 ? 3 : 1)); // odd series: every x three times
            value += std::uniform_real_distribution<double>(-1.0, 1.0)(random);
            y[i] = value;
        }
        for (int k = 0; k < 8; ++k)
            y[random() % n] = value + 1000.0 * (k % 2 ? 1 : -1); // single-point spikes
        const std::size_t gapAt = random() % (n - 200);
        for (std::size_t i = gapAt; i < gapAt + std::size_t(series * 30); ++i)
            y[i] = kNaN; // series 0 has none
        const minmax::Index index = minmax::Build(y);

        const double span = x.back();
        for (const auto& [lo, hi, columns] :
             {std::tuple{0.0, span, 640}, std::tuple{0.0, span, 1}, std::tuple{span / 7, span / 3, 333},
              std::tuple{double(minmax::kGroupCells), double(2 * minmax::kGroupCells), 64},
              std::tuple{100.5, 100.5 + 4.0 * 500, 500}, std::tuple{span * 0.9, span * 2, 97}}) {
            const minmax::Summary sum = minmax::Summarise(x, y, index, lo, hi, columns);
            // The cells drawn: those in range plus one each side.
            const auto first = std::size_t(std::lower_bound(x.begin(), x.end(), lo) - x.begin());
            const auto last = std::size_t(std::upper_bound(x.begin(), x.end(), hi) - x.begin());
            const std::size_t from = first > 0 ? first - 1 : 0, to = std::min(n, last + 1);
            const double width = (hi - lo) / columns;
            const auto columnOf = [&](double at) {
                return int(std::clamp(std::floor((at - lo) / width), 0.0, double(columns - 1)));
            };
            std::map<int, std::pair<double, double>> want, got;
            std::vector<std::pair<double, double>> gapRuns; // x of each run of gap cells
            std::vector<double> gotGaps;
            const auto add = [](std::map<int, std::pair<double, double>>& m, int c, double v) {
                auto [it, fresh] = m.try_emplace(c, v, v);
                it->second.first = std::min(it->second.first, v);
                it->second.second = std::max(it->second.second, v);
            };
            for (std::size_t i = from; i < to; ++i) {
                if (!std::isnan(y[i]))
                    add(want, columnOf(x[i]), y[i]);
                else if (i == from || !std::isnan(y[i - 1]))
                    gapRuns.push_back({x[i], x[i]});
                else
                    gapRuns.back().second = x[i];
            }
            for (std::size_t k = 0; k < sum.x.size(); ++k) {
                if (k > 0) {
                    ASSERT_LE(sum.x[k - 1], sum.x[k]);
                }
                if (std::isnan(sum.y[k]))
                    gotGaps.push_back(sum.x[k]);
                else
                    add(got, columnOf(sum.x[k]), sum.y[k]);
            }
            EXPECT_EQ(got, want) << "series " << series << " range " << lo << ".." << hi;
            // Each run of gap cells breaks the line once, where the run lies.
            ASSERT_EQ(gotGaps.size(), gapRuns.size()) << "series " << series << " range " << lo;
            for (std::size_t r = 0; r < gapRuns.size(); ++r) {
                EXPECT_GE(gotGaps[r], gapRuns[r].first);
                EXPECT_LE(gotGaps[r], gapRuns[r].second);
            }
        }
    }
}

TEST(MinMaxIndex, NullCellsBecomeGapsInTheIndexingPass)
{
    std::vector<double> y(10000, 5.0);
    y[17] = -999.0; // the two null values
    y[9000] = 32767.0;
    y[500] = 7.0;
    const minmax::Index index = minmax::BuildReplacing(y, -999.0, 32767.0);
    EXPECT_TRUE(std::isnan(y[17]));
    EXPECT_TRUE(std::isnan(y[9000]));
    EXPECT_TRUE(index.blocks[17 / minmax::kBlock].hasGap);
    EXPECT_TRUE(index.groups[9000 / minmax::kGroupCells].hasGap);
    EXPECT_FALSE(index.blocks[500 / minmax::kBlock].hasGap);
    EXPECT_EQ(index.all.max, 7.0);
    EXPECT_EQ(index.all.maxAt, 500u);
    EXPECT_EQ(index.all.min, 5.0);
    // A NaN null value matches nothing.
    std::vector<double> z{1.0, 2.0};
    EXPECT_FALSE(minmax::BuildReplacing(z, kNaN, kNaN).all.hasGap);
    // Every cell a gap: no value.
    std::vector<double> gaps(300, kNaN);
    EXPECT_FALSE(minmax::Build(gaps).all.hasValue);
}
