#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <qcustomplot.h>

#include "chart/ChartProps.h"
#include "controls/ControlId.h"
#include "controls/Scroll.h"
#include "controls/SelectButton.h"
#include "docview/CommandIds.h"
#include "graph/ZoomButton.h"
#include "graph/dialogs/StelDlg.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace chartprop;

namespace {

// The property ids written to a chart, in order, between two ids (both included).
std::vector<int> WritesBetween(const CChart* chart, int first, int last)
{
    std::vector<int> ids;
    bool on = false;
    for (const CChart::Write& w : chart->WriteLog()) {
        if (w.property == first && w.index == -1)
            on = true;
        if (on)
            ids.push_back(w.property);
        if (on && w.property == last && w.index == -1)
            break;
    }
    return ids;
}

const CChart::Write* LastWrite(const CChart* chart, int property, int index = -2)
{
    const CChart::Write* found = nullptr;
    for (const CChart::Write& w : chart->WriteLog())
        if (w.property == property && (index == -2 || w.index == index))
            found = &w;
    return found;
}

// Answers the STEL chooser the next command opens: row `row`, then OK or Cancel.
void AnswerStelChooser(int row, bool ok)
{
    QTimer::singleShot(0, [row, ok] {
        auto* dlg = qobject_cast<CStelDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(FindControlAs<QListWidget>(dlg, CStelDlg::IDC_LIST)->currentRow(), 0);
        FindControlAs<QListWidget>(dlg, CStelDlg::IDC_LIST)->setCurrentRow(row);
        FindControlAs<QPushButton>(dlg, ok ? CStelDlg::IDOK_BUTTON : CStelDlg::IDCANCEL_BUTTON)->click();
    });
}

} // namespace

TEST(GraphView, DisplayedTracesPerViewMode)
{
    // Channel by channel: instantaneous, STEL, TWA.
    GraphViewFixture f(Gases({0, 4, 5, 0, 4, 5, 0}));
    struct Case
    {
        int command;
        int stelChoice;
        std::vector<int> displayed;
    };
    const Case cases[] = {
        {cmd::ID_VIEW_INSTANTANEOUS, 0, {0, 3, 6}}, {cmd::ID_VIEW_ALL_STEL, 0, {1, 4}},
        {cmd::ID_VIEW_ALL_TWA, 0, {2, 5}},          {cmd::ID_VIEW_STELTWA, 0, {0, 1, 2}},
        {cmd::ID_VIEW_STELTWA, 1, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        f.view->State().viewMode.stelChoice = c.stelChoice;
        if (c.command == cmd::ID_VIEW_STELTWA)
            AnswerStelChooser(c.stelChoice, true); // two STEL gases: the chooser asks
        ASSERT_TRUE(f.view->OnCommand(c.command));
        EXPECT_EQ(f.Displayed(), c.displayed) << c.command << " " << c.stelChoice;
        EXPECT_EQ(f.view->ChartCount(), 1);
        EXPECT_EQ(f.view->SubsetsPerChart(), int(c.displayed.size()));
    }
}

TEST(GraphView, StelChooserCancelKeepsTheViewMode)
{
    GraphViewFixture f(Gases({0, 4, 5, 0, 4, 5}));
    ASSERT_TRUE(f.view->OnCommand(cmd::ID_VIEW_ALL_TWA));
    AnswerStelChooser(1, false);
    ASSERT_TRUE(f.view->OnCommand(cmd::ID_VIEW_STELTWA));
    EXPECT_EQ(f.view->State().viewMode.viewMode, 3);
    EXPECT_EQ(f.Displayed(), (std::vector<int>{2, 5}));
}

TEST(GraphView, StelTwaKeepsOnlyNeighboursThatExist)
{
    // The STEL gas is the first gas: no instantaneous trace before it.
    GraphViewFixture first(Gases({4, 5}));
    first.view->OnCommand(cmd::ID_VIEW_STELTWA);
    EXPECT_EQ(first.Displayed(), (std::vector<int>{0, 1}));
    GraphViewFixture last(Gases({0, 4}));
    last.view->OnCommand(cmd::ID_VIEW_STELTWA);
    EXPECT_EQ(last.Displayed(), (std::vector<int>{0, 1}));
    // No STEL gas: view mode 2 shows nothing, on one chart of no subsets.
    GraphViewFixture none(Gases({0, 0}));
    none.view->OnCommand(cmd::ID_VIEW_ALL_STEL);
    EXPECT_TRUE(none.Displayed().empty());
    EXPECT_EQ(none.view->ChartCount(), 1);
    EXPECT_EQ(none.view->Chart(0)->GetInt(Subsets), 0);
}

TEST(GraphView, TracesAreOrderedByTheirStart)
{
    std::vector<GasPlan> gases = Gases({0, 0, 0, 0});
    gases[0].startMinutes = 10;
    gases[1].startMinutes = 0;
    gases[2].startMinutes = 10; // equal to gas 0: stays after it
    gases[3].startMinutes = 5;
    GraphViewFixture f(gases);
    EXPECT_EQ(f.Displayed(), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_NEAR(f.view->DisplayedTraces()[2]->startOffset, 10.0 / 1440.0, 1e-9);
}

TEST(GraphView, TwentyChartsInTenRowsWithTheirControls)
{
    std::vector<GasPlan> gases(25);
    GraphViewFixture f(gases, {1200, 800});
    EXPECT_EQ(f.view->TraceCount(), 20); // 25 gases: 20 traces
    f.view->OnCommand(cmd::ID_VIEW_SEPARATE);
    ASSERT_EQ(f.view->ChartCount(), 20);
    EXPECT_TRUE(f.view->IsSeparate());
    const int half = f.view->viewport()->width() / 2;
    const int row = f.view->viewport()->height() / 2;
    for (int j = 0; j < 20; ++j) {
        CChart* chart = f.view->Chart(j);
        ASSERT_NE(chart, nullptr) << j;
        EXPECT_EQ(chart->x(), (j % 2) ? half : 0) << j;
        EXPECT_EQ(chart->y(), (j / 2) * row) << j;
        EXPECT_EQ(chart->GetInt(Subsets), 1);
        ASSERT_NE(f.view->ScrollBarOf(j), nullptr);
        ASSERT_NE(f.view->ResetButtonOf(j), nullptr);
        ASSERT_NE(f.view->UndoButtonOf(j), nullptr);
        ASSERT_NE(f.view->LegendButtonOf(j), nullptr);
        EXPECT_EQ(f.view->ResetButtonOf(j)->Chart(), j);
        EXPECT_FALSE(f.view->ResetButtonOf(j)->isEnabled());
        EXPECT_TRUE(f.view->LegendButtonOf(j)->isEnabled());
        EXPECT_EQ(f.view->LegendButtonOf(j)->ReportValue(), j);
        // The strip under the chart: reset, scroll bar, undo.
        EXPECT_EQ(f.view->ScrollBarOf(j)->y(), chart->geometry().bottom() + 1);
        EXPECT_LT(f.view->ResetButtonOf(j)->geometry().right(), f.view->ScrollBarOf(j)->x());
    }
    EXPECT_EQ(f.view->Canvas()->height(), 10 * row);
    // Back to overlay: one chart, no legend buttons; "Separate" again when separate does nothing.
    f.view->OnCommand(cmd::ID_VIEW_OVERLAY);
    EXPECT_EQ(f.view->ChartCount(), 1);
    EXPECT_EQ(f.view->LegendButtonOf(0), nullptr);
    EXPECT_EQ(f.view->Chart(1), nullptr);
    f.view->OnCommand(cmd::ID_VIEW_OVERLAY);
    EXPECT_EQ(f.view->ChartCount(), 1);
}

// Twenty charts in the separate layout: each draws at the paint that shows it, once however many
// properties its set-up changes, and a chart below the window's view draws nothing until it is
// scrolled into the view, then shows its trace.
TEST(GraphView, SeparateChartsDrawWhenTheWindowShowsThem)
{
    std::vector<GasPlan> gases(20);
    for (GasPlan& g : gases)
        g.readings = 500;
    GraphViewFixture f(gases, {1200, 800});
    std::vector<int> drawn(20, 0);
    // The scroll bar the ten rows want is there from the start: the view keeps its width, and the
    // charts counted are the ones shown (a narrower view builds its charts again).
    f.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QTest::qWait(50);
    f.view->SetLayout(true);
    ASSERT_EQ(f.view->ChartCount(), 20);
    for (int j = 0; j < 20; ++j)
        QObject::connect(f.view->Chart(j)->Plot(), &QCustomPlot::beforeReplot, [&drawn, j] { ++drawn[j]; });
    QTest::qWait(50);
    const int rowHeight = f.view->viewport()->height() / 2;
    for (int j = 0; j < 20; ++j) {
        CChart* chart = f.view->Chart(j);
        if (j < 4) { // the two rows in the view
            EXPECT_EQ(drawn[j], 1) << j;
            EXPECT_FALSE(chart->IsDrawingWaiting()) << j;
        } else {
            EXPECT_EQ(drawn[j], 0) << j;
            EXPECT_TRUE(chart->IsDrawingWaiting()) << j;
        }
    }
    // The last row scrolled into the view: its charts draw, once, and show their traces.
    f.view->verticalScrollBar()->setValue(9 * rowHeight);
    QTest::qWait(50);
    for (int j : {18, 19}) {
        EXPECT_EQ(drawn[j], 1) << j;
        EXPECT_FALSE(f.view->Chart(j)->IsDrawingWaiting()) << j;
        const QImage image = f.view->Chart(j)->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 5) << j;
    }
    EXPECT_EQ(drawn[0], 1);
}

TEST(GraphView, SwappedSlotsMoveTheCharts)
{
    GraphViewFixture f(Gases({0, 0, 0}));
    f.view->OnCommand(cmd::ID_VIEW_SEPARATE);
    std::swap(f.view->SlotMap(0)[0], f.view->SlotMap(0)[1]);
    f.view->DestroyCharts();
    f.view->RebuildGraphs();
    // Displayed trace 0 is drawn by chart 0, now at position 1: the right half of the first row.
    CChart* chart0 = f.view->Chart(0);
    ASSERT_NE(chart0, nullptr);
    EXPECT_EQ(chart0->x(), f.view->viewport()->width() / 2);
    EXPECT_EQ(chart0->y(), 0);
    EXPECT_EQ(f.view->Chart(1)->x(), 0);
}

TEST(GraphView, SetUpPropertiesInBothLayouts)
{
    GraphViewFixture f(Gases({0, 0}));
    for (bool separate : {false, true}) {
        f.view->SetLayout(separate);
        const CChart* chart = f.view->Chart(0);
        ASSERT_NE(chart, nullptr);
        // Titles and fonts, then the fixed properties, then the style.
        const std::vector<int> fixed = WritesBetween(chart, 2155, 3154);
        const std::vector<int> expected = {2155, 3000, 3268, 3656, 3149, 2975, 3082, 3016, 3018,
                                           2703, 3252, 3066, 3133, 3134, 3290, 2600, 2115, 2240,
                                           2180, 2165, 2938, 2984, 2985, 3032, 3104, 3154};
        EXPECT_EQ(fixed, expected) << separate;
        const std::vector<int> titles = WritesBetween(chart, 2105, 2525);
        EXPECT_EQ(titles, (std::vector<int>{2105, 2110, 2435, 2455, 2460, 2450, 2445, 2495, 2500, 2490, 2485,
                                            2535, 2540, 2530, 2525}))
            << separate;
        EXPECT_EQ(LastWrite(chart, 2105)->value.toString(),
                  separate ? QStringLiteral(" ") : QStringLiteral("Quorel 5400"));
        EXPECT_EQ(LastWrite(chart, 2984)->value.toInt(), separate ? -200 : 50);
        EXPECT_EQ(LastWrite(chart, 2985)->value.toInt(), separate ? -25 : 100);
        EXPECT_EQ(LastWrite(chart, 2115)->value.toInt(), separate ? 1 : 2);
        EXPECT_EQ(LastWrite(chart, 2120)->value.toInt(), 101); // largest reading count + 1
        EXPECT_EQ(LastWrite(chart, 3282)->value.toInt(), 1);   // horizontal-only zoom by default
        EXPECT_EQ(LastWrite(chart, 3100)->value.toInt(), 1);   // horizontal grid lines only
        EXPECT_EQ(LastWrite(chart, 2617)->value.toInt(), 5);   // cursor mode without snapping
        EXPECT_EQ(LastWrite(chart, 3268)->value.toDouble(), -3000.0);
        // Style after the fixed properties.
        const auto& log = chart->WriteLog();
        const auto at = [&](int id) {
            for (std::size_t i = 0; i < log.size(); ++i)
                if (log[i].property == id)
                    return int(i);
            return -1;
        };
        EXPECT_LT(at(2105), at(2155));
        EXPECT_LT(at(3154), at(3271));
        EXPECT_LT(at(3271), at(3305));
        EXPECT_LT(at(3305), at(SubsetsPerAxis)); // the axes after the style
    }
}

TEST(GraphView, StyleRulesAsTables)
{
    EXPECT_EQ(CGraphView::LineWidthCode(0), 0);
    EXPECT_EQ(CGraphView::LineWidthCode(1), 10);
    EXPECT_EQ(CGraphView::LineWidthCode(2), 6);
    EXPECT_EQ(CGraphView::LineWidthCode(3), 0);
    struct Cursor
    {
        bool snap, mixed;
        int mode, expected;
    };
    for (const Cursor c : {Cursor{false, true, 0, 5}, Cursor{true, false, 1, 4}, Cursor{true, true, 0, 3},
                           Cursor{true, true, 1, 5}, Cursor{true, true, 2, 4}})
        EXPECT_EQ(CGraphView::CursorModeFor(c.snap, c.mixed, c.mode), c.expected);
    EXPECT_EQ(CGraphView::GridLinesCode(true, true, false), 0);
    EXPECT_EQ(CGraphView::GridLinesCode(false, true, false), 1);
    EXPECT_EQ(CGraphView::GridLinesCode(true, false, false), 2);
    EXPECT_EQ(CGraphView::GridLinesCode(false, false, false), 3);
    EXPECT_EQ(CGraphView::GridLinesCode(true, true, true), 3);
    const std::pair<int, int> charSets[] = {{0, 1},   {1, 128}, {2, 1},  {3, 1},    {4, 129},
                                            {5, 134}, {6, 1},   {7, -1}, {9999, -1}};
    for (const auto& [language, set] : charSets)
        EXPECT_EQ(CGraphView::CharSetFor(language), set) << language;
    EXPECT_DOUBLE_EQ(CGraphView::StepDays(90), 30.0 / 86400.0 + 1.0 / 1440.0);
    EXPECT_EQ(CGraphView::PaletteColour(13), qRgb(0, 0, 255));
    EXPECT_EQ(CGraphView::PaletteColour(19), qRgb(0, 128, 0)); // taken modulo 16
}

TEST(GraphView, CharacterSetFollowsTheLanguage)
{
    for (const auto& [language, set] : {std::pair{1, 128}, std::pair{7, -1}}) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), language);
        GraphViewFixture f(Gases({0}));
        const CChart::Write* w = LastWrite(f.view->Chart(0), CharSet);
        if (set < 0)
            EXPECT_EQ(w, nullptr);
        else
            ASSERT_TRUE(w && w->value.toInt() == set);
    }
    Profile::DeleteEntry(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"));
}

TEST(GraphView, AxisGrouping)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint16_t> ranges;
        int axes;
        std::vector<int> subsetsPerAxis;
    };
    const Case cases[] = {
        {"six traces: one axis each", {100, 100, 100, 200, 300, 400}, 6, {1, 1, 1, 1, 1, 1}},
        {"seven traces: shared ranges share", {100, 200, 100, 300, 100, 400, 500}, 5, {3, 1, 1, 1, 1}},
        {"seven of one range", {50, 50, 50, 50, 50, 50, 50}, 1, {7}},
    };
    for (const Case& c : cases) {
        std::vector<GasPlan> gases(c.ranges.size());
        for (std::size_t i = 0; i < gases.size(); ++i)
            gases[i].range = c.ranges[i];
        GraphViewFixture f(gases);
        ASSERT_EQ(int(f.view->Axes().size()), c.axes) << c.name;
        for (std::size_t a = 0; a < f.view->Axes().size(); ++a)
            EXPECT_EQ(int(f.view->Axes()[a].subsets), c.subsetsPerAxis[a]) << c.name << " axis " << a;
        const CChart* chart = f.view->Chart(0);
        EXPECT_EQ(LastWrite(chart, AxisCount)->value.toInt(), c.axes) << c.name;
        // Traces of one axis are drawn one after another.
        int lastAxis = 0;
        for (const GraphTrace* t : f.view->DisplayedTraces()) {
            EXPECT_GE(t->yAxisIndex, lastAxis) << c.name;
            lastAxis = t->yAxisIndex;
        }
    }
    // The shared axis is labelled with the names joined by " & " and not coloured.
    std::vector<GasPlan> gases(7);
    const std::uint16_t ranges[] = {100, 200, 100, 300, 100, 400, 500};
    for (std::size_t i = 0; i < 7; ++i) {
        gases[i].range = ranges[i];
        gases[i].name = QStringLiteral("G%1").arg(i);
    }
    GraphViewFixture f(gases);
    const CChart* chart = f.view->Chart(0);
    // Each axis names the unit its gases read in.
    EXPECT_EQ(LastWrite(chart, LeftAxisLabel, 0)->value.toString(), QStringLiteral("G0 & G2 & G4 (PPM)"));
    EXPECT_EQ(LastWrite(chart, LeftAxisColour, 0)->value.toInt(), 0);
    EXPECT_EQ(LastWrite(chart, LeftAxisLabel, 1)->value.toString(), QStringLiteral("G1 (PPM)"));
    EXPECT_NE(LastWrite(chart, LeftAxisColour, 1)->value.toInt(), 0);
}

TEST(GraphView, ChartDataOfShortTracesAndGaps)
{
    std::vector<GasPlan> gases = Gases({0, 0});
    gases[0].readings = 100;
    gases[1].readings = 60; // ends early
    gases[0].gapAt = 20;
    GraphViewFixture f(gases);
    CChart* chart = f.view->Chart(0);
    // Subset order follows the gases (same start).
    for (int s = 0; s < 2; ++s) {
        EXPECT_TRUE(std::isnan(chart->GetCellDouble(CellY, s, 100))) << "trailing point of subset " << s;
        EXPECT_NEAR(chart->GetCellDouble(CellX, s, 1) - chart->GetCellDouble(CellX, s, 0), 30.0 / 86400.0,
                    1e-9);
    }
    EXPECT_TRUE(std::isnan(chart->GetCellDouble(CellY, 0, 20))); // the gap word
    EXPECT_FALSE(std::isnan(chart->GetCellDouble(CellY, 1, 59)));
    EXPECT_TRUE(std::isnan(chart->GetCellDouble(CellY, 1, 60))); // past its end
    EXPECT_TRUE(std::isnan(chart->GetCellDouble(CellY, 1, 99)));
    // The extremes of each trace.
    const GraphTrace* t1 = f.view->DisplayedTraces()[1];
    EXPECT_GT(t1->maximum, t1->minimum);
}

TEST(GraphView, RecreateGraphsRebuildsAfterTheHandler)
{
    GraphViewFixture f(Gases({0, 0}));
    const QPointer<CChart> before = f.view->Chart(0);
    f.session->AddGas(BuildGraphSession(Gases({0}))->GetGas(0), Session::kAppendPosition);
    PostRegisteredMessage(f.view.get(), msg::RecreateGraphs);
    EXPECT_EQ(f.view->TraceCount(), 2); // nothing yet
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.view->TraceCount(), 3);
    EXPECT_EQ(f.view->SubsetsPerChart(), 3);
    EXPECT_TRUE(before.isNull());
}

TEST(GraphView, SaveAndReloadKeepTheGraphState)
{
    GraphViewFixture f(Gases({0, 0}));
    f.view->State().traces[1]->colourCode = 14;
    f.view->State().traces[1]->hidden = 1;
    f.view->State().colours.graphBack = 4;
    f.view->SaveGraphData();
    CGraphView again(f.doc.get());
    again.resize(800, 600);
    again.OnInitialUpdate();
    EXPECT_EQ(again.State().traces[1]->colourCode, 14);
    EXPECT_EQ(again.State().traces[1]->hidden, 1);
    EXPECT_EQ(again.State().colours.graphBack, 4);
    EXPECT_TRUE(again.State().traces[1]->readings); // readings attached again
}

TEST(GraphView, GrabOfBothLayouts)
{
    // A day of five channels, one with a gap; the grabs go to TRELVIX_SCREENSHOT_DIR when it is set.
    std::vector<GasPlan> gases(5);
    for (std::size_t i = 0; i < gases.size(); ++i) {
        gases[i].readings = 2880;
        gases[i].range = std::uint16_t(100 * (i + 1));
        gases[i].name = QStringLiteral("Channel %1").arg(i + 1);
    }
    gases[2].gapAt = 1000;
    GraphViewFixture f(gases, {1280, 900});
    const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    for (bool separate : {false, true}) {
        f.view->SetLayout(separate);
        QTest::qWait(50); // the charts draw from the event loop
        const QImage image = f.view->grab().toImage();
        ASSERT_EQ(image.size(), QSize(1280, 900));
        // Every chart is drawn: the middle of each holds the plot's background and its trace colours.
        QSet<QRgb> colours;
        int background = 0;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                colours.insert(image.pixel(x, y));
                background += image.pixel(x, y) == qRgb(240, 240, 240) ? 1 : 0; // graph background, code 8
            }
        }
        EXPECT_GT(colours.size(), 20) << separate;
        EXPECT_GT(background, 20000) << separate;
        if (!dir.isEmpty())
            image.save(dir + (separate ? QStringLiteral("/graph-separate.png")
                                       : QStringLiteral("/graph-overlay.png")));
    }
}

// A graph window maximised in its area, restored while another window is shown maximised in front
// of it (as a page is), and maximised again, draws what it drew: the charts a resize makes lay out
// their plots for their own size before the time labels and event labels are placed by it.
TEST(GraphView, RestoredAndMaximisedAgainDrawsTheSame)
{
    std::vector<GasPlan> gases(2);
    for (GasPlan& g : gases)
        g.readings = 200;
    FakeGraphHost host;
    CSessionDoc doc;
    doc.SetSession(BuildGraphSession(gases));
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    auto* view = new CGraphView(&doc);
    QMdiSubWindow* window = area.addSubWindow(view);
    window->showMaximized();
    view->OnInitialUpdate();
    auto* page = area.addSubWindow(new QWidget);
    page->hide();
    QTest::qWait(50);
    for (bool separate : {false, true}) {
        SCOPED_TRACE(separate ? "separate" : "overlay");
        view->SetLayout(separate);
        QTest::qWait(50);
        const QImage before = view->grab().toImage();
        page->showMaximized(); // the graph window is restored behind it
        QTest::qWait(50);
        page->hide();
        window->showMaximized();
        QTest::qWait(50);
        const QImage after = view->grab().toImage();
        ASSERT_EQ(after.size(), before.size());
        EXPECT_TRUE(after == before) << "the window draws differently after a restore and maximise";
    }
}
