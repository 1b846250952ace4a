#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
