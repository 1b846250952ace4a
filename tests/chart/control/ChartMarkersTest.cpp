// The chart control's vertical markers, table annotations and visible-subset list.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"

using namespace chartprop;

namespace {

constexpr double kStart = 45363.25; // 12 March 2024 06:00 as an OLE date
constexpr double kHour = 1.0 / 24.0;

std::unique_ptr<CChart> TwoSubsetChart()
{
    std::unique_ptr<CChart> chart(ChartCreate(kGraphType, true, QRect(0, 0, 800, 600), nullptr, 1001));
    chart->SetInt(Subsets, 2);
    for (int s = 0; s < 2; ++s) {
        chart->SetIndexed(SubsetLabels, s, QStringLiteral("Gas %1").arg(s));
        std::vector<double> x, y;
        for (int k = 0; k <= 60; ++k) {
            x.push_back(kStart + k * kHour / 10);
            y.push_back(10.0 * (s + 1) + k % 7);
        }
        chart->SetSubsetCells(s, std::move(x), std::move(y));
    }
    chart->Reinitialize();
    QCoreApplication::processEvents();
    return chart;
}

} // namespace

TEST(ChartMarkers, TypeEightSlotsInsideTheWindowAreDrawnWithoutTheirPrefix)
{
    auto chart = TwoSubsetChart();
    struct Slot
    {
        double at;
        const char* label;
        int type;
    };
    const Slot cases[] = {
        {kStart + kHour, "|h07:00:00", 8},     {kStart + 2 * kHour, "|B08:00:00", 8},
        {kStart + 3 * kHour, "|hcleared", 0},  // a cleared slot
        {kStart - kHour, "|h05:00:00", 8},     // before the window
        {kStart + 7 * kHour, "|h13:00:00", 8}, // after it
    };
    for (int k = 0; k < int(std::size(cases)); ++k) {
        chart->SetIndexed(MarkerType, k, cases[k].type);
        chart->SetIndexed(MarkerLabel, k, QString::fromLatin1(cases[k].label));
        chart->SetIndexed(MarkerPosition, k, cases[k].at);
    }
    const auto drawn = chart->DrawnMarkers();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].second, QStringLiteral("07:00:00"));
    EXPECT_DOUBLE_EQ(drawn[0].first, kStart + kHour);
    EXPECT_EQ(drawn[1].second, QStringLiteral("08:00:00"));
    // While markers are drawn the axis's own tick labels are not shown.
    EXPECT_EQ(chart->Plot()->xAxis->tickLabelColor().alpha(), 0);
}

TEST(ChartMarkers, TablesAndVisibleSubsets)
{
    auto chart = TwoSubsetChart();
    chart->SetInt(WorkingTable, 1);
    chart->SetInt(TableRows, 1);
    chart->SetInt(TableColumns, 20);
    chart->SetTableCell(TableCellText, 0, 1, QStringLiteral("[Gas 1]"));
    chart->SetTableCell(TableCellHotSpot, 0, 1, 1);
    chart->SetInt(WorkingTable, 2); // another table's properties stay its own
    chart->SetInt(TableShown, 0);
    chart->SetInt(WorkingTable, 1);
    EXPECT_TRUE(chart->TableCellRect(1, 0, 1).isEmpty()); // not shown yet
    chart->SetInt(TableShown, 1);
    EXPECT_EQ(chart->GetInt(TableShown), 1);
    EXPECT_EQ(chart->GetTableInt(2, TableShown), 0);
    const QRect cell = chart->TableCellRect(1, 0, 1);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_TRUE(chart->PlotRect().contains(cell));
    const CChart::HotSpot hot = chart->HitTest(cell.center());
    EXPECT_EQ(hot.kind, charthot::TableCellBase + 1);
    EXPECT_EQ(hot.data0, 1);
    EXPECT_TRUE(chart->TableCellRect(1, 0, 0).isEmpty()); // an empty cell is not drawn

    chart->SetVisibleSubsets({1});
    chart->Reinitialize();
    EXPECT_FALSE(chart->SubsetGraph(0)->visible());
    EXPECT_TRUE(chart->SubsetGraph(1)->visible());
    // An empty list draws no subset (the one trace of a chart hidden); before any list, all are drawn.
    chart->SetVisibleSubsets({});
    chart->Reinitialize();
    EXPECT_FALSE(chart->SubsetGraph(0)->visible());
    EXPECT_FALSE(chart->SubsetGraph(1)->visible());
    EXPECT_TRUE(TwoSubsetChart()->SubsetGraph(0)->visible());
}
