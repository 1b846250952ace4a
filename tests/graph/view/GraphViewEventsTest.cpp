// Event labels, the label layout and callouts, the event details and the event list window of a graph
// view on built sessions with events; an overlay chart with every kind of annotation as a picture.
#include <gtest/gtest.h>

#include <cmath>

#include <QCheckBox>
#include <QDir>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

#include <qcustomplot.h>

#include "chart/ChartProps.h"
#include "graph/EventDlg.h"
#include "tables/AppMessages.h"
#include "tables/NameTableData.h"
#include "tests/graph/view/GraphViewFixture.h"

using namespace chartprop;

namespace {

GasPlan Plan(int readings, int interval = 30)
{
    GasPlan p;
    p.readings = readings;
    p.interval = interval;
    return p;
}

void Recreate(GraphViewFixture& f)
{
    f.view->DestroyCharts();
    f.view->RebuildGraphs();
    QCoreApplication::processEvents();
}

const OleDateTime kStart(2024, 3, 12, 8, 0, 0); // the built sessions' start

// A session of one 100-reading gas (50 minutes) with `count` user events 10 s apart from minute 10
// (family 2, type 14: "User Event #n"), and `gasEvents` alarms of code 1 on the gas.
SessionPtr WithEvents(int count, int gasEvents = 0, int extended = 0)
{
    SessionPtr s = BuildGraphSession({Plan(100)});
    for (int k = 0; k < count; ++k)
        s->AddLoggedEvent(
            EventPtr(new Event(k + 1, 14, kStart + OleDateTimeSpan::fromSeconds(600.0 + 10.0 * k), 2)));
    for (int k = 0; k < extended; ++k) // the 5300's type 14 uses extended text
        s->AddLoggedEvent(EventPtr(new Event(k, 14, kStart + OleDateTimeSpan::fromSeconds(1800.0), 4)));
    for (int k = 0; k < gasEvents; ++k)
        s->GetGas(0)->AddEvent(EventPtr(new Event(1, 1, kStart + OleDateTimeSpan::fromSeconds(1200.0), 6)));
    return s;
}

int Count(const std::vector<GraphLabel>& labels, bool events)
{
    int n = 0;
    for (const GraphLabel& l : labels)
        n += l.IsEventLabel() == events ? 1 : 0;
    return n;
}

std::vector<CChart::DrawnAnnotation> OfType(CChart* chart, int type)
{
    std::vector<CChart::DrawnAnnotation> out;
    for (const auto& a : chart->DrawnAnnotations())
        if (a.type == type)
            out.push_back(a);
    return out;
}

// The pixel position of the hot spot of the last session event's callout on the first chart (-1, -1
// when there is none).
QPoint SessionEventHotSpot(GraphViewFixture& f)
{
    CChart* chart = f.view->Chart(0);
    int slot = -1;
    for (const GraphLabel& l : f.view->DisplayedTraces()[0]->labels)
        if (l.systemEventFlag && l.byteField != 15)
            slot = l.annotationIndex;
    if (slot < 0)
        return {-1, -1};
    double px = 0, py = 0, vx = chart->GetIndexed(3291, slot).toDouble(),
           vy = chart->GetIndexed(3292, slot).toDouble();
    chart->ConvertCoords(0, px, py, vx, vy, 1);
    return {int(px), int(py)};
}

// The boxes of the callout texts as the chart drew them (pixels of the plot), one list per callout:
// the text items in slot order, grouped by the callout whose marker (type 38) comes before them.
std::vector<std::vector<QRectF>> DrawnCalloutTexts(CChart* chart)
{
    chart->grab(); // drawn, so each text's alignment is the one it was drawn with
    std::vector<int> owner;
    int callout = -1;
    for (const auto& a : chart->DrawnAnnotations()) {
        callout += a.type == 38 ? 1 : 0;
        if (a.type == 0 && a.text.startsWith(QStringLiteral("  ")))
            owner.push_back(callout);
    }
    std::vector<std::vector<QRectF>> out(std::size_t(callout + 1));
    QCustomPlot* plot = chart->Plot();
    std::size_t k = 0;
    for (int i = 0; i < plot->itemCount(); ++i) {
        auto* text = qobject_cast<QCPItemText*>(plot->item(i));
        if (!text || !text->text().startsWith(QStringLiteral("  ")))
            continue;
        if (k >= owner.size())
            break;
        const QRectF size = QFontMetricsF(text->font(), plot)
                                .boundingRect(QRectF(), int(Qt::TextDontClip | text->textAlignment()), text->text());
        const QPointF at = text->position->pixelPosition();
        const Qt::Alignment align = text->positionAlignment();
        const double left = align & Qt::AlignRight     ? at.x() - size.width()
                            : align & Qt::AlignHCenter ? at.x() - size.width() / 2
                                                       : at.x();
        const double top = align & Qt::AlignBottom ? at.y() - size.height()
                           : align & Qt::AlignTop  ? at.y()
                                                   : at.y() - size.height() / 2;
        out[std::size_t(owner[k++])].push_back(QRectF(left, top, size.width(), size.height()));
    }
    EXPECT_EQ(k, owner.size());
    return out;
}

} // namespace

TEST(GraphViewEvents, CloseEventCalloutsAreDrawnWithoutCoveringEachOther)
{
    // A gas alarm a few minutes before the end of the log: the two callouts stand apart by more than
    // the crowding distance, so neither is stacked, while their texts are wider than the distance.
    const struct
    {
        const char* name;
        QSize size;
        bool separate;
        int gases;
    } cases[] = {
        {"overlay, full window", {1200, 900}, false, 1},
        {"overlay, narrow window", {640, 480}, false, 1},
        {"separate layout, three charts", {1200, 900}, true, 3},
        {"separate layout, small window", {700, 520}, true, 3},
    };
    for (const auto& c : cases) {
        for (const double minutesBeforeEnd : {4.0, 6.0, 8.0, 11.0}) {
            SCOPED_TRACE(std::string(c.name) + ", alarm " + std::to_string(int(minutesBeforeEnd)) +
                         " minutes before the end");
            std::vector<GasPlan> gases(std::size_t(c.gases), Plan(100));
            SessionPtr s = BuildGraphSession(gases);
            s->GetGas(0)->AddEvent(EventPtr(
                new Event(1, 1, kStart + OleDateTimeSpan::fromSeconds(3000.0 - 60.0 * minutesBeforeEnd), 6)));
            GraphViewFixture f(s, c.size);
            f.view->State().options.showEvents = 1;
            f.view->SetLayout(c.separate);
            Recreate(f);
            CChart* chart = f.view->Chart(0);
            const auto callouts = DrawnCalloutTexts(chart);
            ASSERT_EQ(callouts.size(), 2u);
            for (std::size_t a = 0; a < callouts.size(); ++a)
                for (std::size_t b = a + 1; b < callouts.size(); ++b)
                    for (const QRectF& ra : callouts[a])
                        for (const QRectF& rb : callouts[b])
                            EXPECT_FALSE(ra.intersects(rb)) << "callouts " << a << " and " << b;
            // The earlier callout, which meets nothing before it, stays 70 pixels above its marker.
            const auto markers = OfType(chart, 38);
            const auto ends = OfType(chart, 45);
            ASSERT_EQ(ends.size(), 2u);
            double px = 0, py0 = 0, py1 = 0, vx = markers[0].x, vy0 = markers[0].y, vy1 = ends[0].y;
            chart->ConvertCoords(0, px, py0, vx, vy0, 1);
            chart->ConvertCoords(0, px, py1, vx, vy1, 1);
            EXPECT_NEAR(py0 - py1, 70.0, 1.0);
            // Every text whole inside the plot.
            const QRectF plot = chart->PlotRect();
            for (const auto& texts : callouts)
                for (const QRectF& r : texts)
                    EXPECT_TRUE(plot.adjusted(0, -1, 0, 1).contains(r)) << r.x() << "," << r.y();
        }
    }
}

TEST(GraphViewEvents, AZoomThatSpreadsCloseEventsPutsTheirCalloutsBackInTheirOwnRow)
{
    const double alarm = kStart.value() + (3000.0 - 11 * 60.0) / 86400.0;
    SessionPtr s = BuildGraphSession({Plan(100)});
    s->GetGas(0)->AddEvent(EventPtr(new Event(1, 1, OleDateTime(alarm), 6)));
    GraphViewFixture f(s, {640, 480});
    f.view->State().options.showEvents = 1;
    Recreate(f);
    CChart* chart = f.view->Chart(0);
    // The hot spots' heights above their markers, in pixels.
    const auto heights = [&] {
        std::vector<double> out;
        const auto markers = OfType(chart, 38);
        const auto ends = OfType(chart, 45);
        for (std::size_t i = 0; i < std::min(markers.size(), ends.size()); ++i) {
            double px = 0, py0 = 0, py1 = 0, vx = markers[i].x, vy0 = markers[i].y, vy1 = ends[i].y;
            chart->ConvertCoords(0, px, py0, vx, vy0, 1);
            chart->ConvertCoords(0, px, py1, vx, vy1, 1);
            out.push_back(std::round(py0 - py1));
        }
        return out;
    };
    const std::vector<double> whole = heights();
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0], 70.0);
    EXPECT_GT(whole[1], 70.0); // "Log Stop" moved up clear of the alarm's text
    // Zoomed to the last quarter hour the two stand far apart: both at 70 pixels again.
    chart->SetDouble(ZoomBoxXMin, alarm - 4.0 / 1440.0);
    chart->SetDouble(ZoomBoxXMax, kStart.value() + 3000.0 / 86400.0);
    chart->SetDouble(ZoomBoxYMin, 0.0);
    chart->SetDouble(ZoomBoxYMax, 100.0);
    f.view->OnChartNotify(chart, chartnotify::ZoomBoxDone);
    QCoreApplication::processEvents();
    ASSERT_GE(f.view->DisplayedTraces()[0]->zoomLevel, 1);
    EXPECT_EQ(heights(), (std::vector<double>{70.0, 70.0}));
    for (const auto& texts : DrawnCalloutTexts(chart))
        EXPECT_FALSE(texts.empty());
}

TEST(GraphViewEvents, EventLabelsAreMadeAfreshAtEveryChartAndEndWithLogStop)
{
    GraphViewFixture f(WithEvents(2, 1));
    f.view->State().options.showEvents = 1;
    GraphTrace* t = f.view->DisplayedTraces()[0];
    GraphLabel user;
    user.text = QStringLiteral("Mine");
    user.pointIndex = 20;
    t->labels.insert(t->labels.begin(), user);
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        Recreate(f);
        t = f.view->DisplayedTraces()[0];
        EXPECT_EQ(Count(t->labels, true), 4); // one gas event, two session events, "Log Stop"
        EXPECT_EQ(Count(t->labels, false), 1);
    }
    const GraphLabel& gasEvent = *std::find_if(t->labels.begin(), t->labels.end(),
                                               [](const GraphLabel& l) { return l.eventDetailFlag != 0; });
    EXPECT_EQ(gasEvent.text, t->name + QStringLiteral(" \n Inst. Hi Latch"));
    EXPECT_EQ(gasEvent.yOffset, -70);
    const GraphLabel& last = t->labels.back();
    EXPECT_EQ(last.text, QStringLiteral("Log Stop"));
    EXPECT_EQ(last.byteField, 15);
    EXPECT_EQ(last.systemEventFlag, 1);
    EXPECT_DOUBLE_EQ(last.xValue, f.doc->GetEndTime().value());
}

TEST(GraphViewEvents, EventsWithExtendedTextNeedServiceFeatureOne)
{
    GraphViewFixture f(WithEvents(1, 0, 2));
    EXPECT_EQ(Count(f.view->DisplayedTraces()[0]->labels, true), 2); // the user event and "Log Stop"
    f.host.serviceLevel = 1;
    Recreate(f);
    EXPECT_EQ(Count(f.view->DisplayedTraces()[0]->labels, true), 4);
}

TEST(GraphViewEvents, CrowdedEventsStackAndSixOrMoreBecomeOneEventBlock)
{
    const struct
    {
        int events;
        int callouts; // the events' callouts and the one of "Log Stop"
        bool block;
    } cases[] = {{1, 2, false}, {3, 4, false}, {5, 6, false}, {6, 2, true}, {7, 2, true}};
    for (const auto& c : cases) {
        GraphViewFixture f(WithEvents(c.events));
        f.view->State().options.showEvents = 1;
        Recreate(f);
        CChart* chart = f.view->Chart(0);
        EXPECT_EQ(OfType(chart, 38).size(), std::size_t(c.callouts)) << c.events;
        const auto& labels = f.view->DisplayedTraces()[0]->labels;
        bool block = false;
        for (const auto& a : OfType(chart, 0))
            block = block || a.text == QStringLiteral("  Event Block");
        EXPECT_EQ(block, c.block) << c.events;
        if (c.events == 3) {
            // Three events within 100 pixels: -70, -140 and -210 pixels, numbered by list position.
            std::vector<int> offsets;
            for (const GraphLabel& l : labels)
                if (l.systemEventFlag && l.byteField != 15)
                    offsets.push_back(l.yOffset);
            EXPECT_EQ(offsets, (std::vector<int>{-70, -140, -210}));
            bool numbered = false;
            for (const auto& a : OfType(chart, 0))
                numbered = numbered || a.text.startsWith(QStringLiteral("  2 "));
            EXPECT_TRUE(numbered);
        }
        if (c.block) {
            // Every member of the block shares the hot spot of its one callout.
            int shared = -1, members = 0;
            for (const GraphLabel& l : labels) {
                if (!l.systemEventFlag || l.byteField == 15)
                    continue;
                shared = shared < 0 ? l.annotationIndex : shared;
                members += l.annotationIndex == shared ? 1 : 0;
            }
            EXPECT_EQ(members, c.events);
            EXPECT_EQ(chart->GetIndexed(3246, shared).toInt(), 18);
        }
    }
}

TEST(GraphViewEvents, AUserLabelIsPulledBackFortyPixelsInsideThePlot)
{
    GraphViewFixture f({Plan(100)});
    f.view->State().options.showLabels = 1;
    GraphTrace* t = f.view->DisplayedTraces()[0];
    GraphLabel user;
    user.text = QStringLiteral("Far away");
    user.pointIndex = 50;
    user.xOffset = 5000;
    user.yOffset = -5000;
    t->labels.push_back(user);
    f.view->RefreshAnnotations();
    CChart* chart = f.view->Chart(0);
    const QRect plot = chart->PlotRect();
    double px = 0, py = 0, vx = f.view->GetPointTime(0, 0, 50), vy = chart->GetCellDouble(CellY, 0, 50);
    chart->ConvertCoords(0, px, py, vx, vy, 1);
    const GraphLabel& l = f.view->DisplayedTraces()[0]->labels.back();
    // Drawn 40 pixels inside (the callout's hot spot); the offsets stay as they were given, for a
    // plot with room for them.
    const int slot = l.annotationIndex;
    double bx = 0, by = 0, vbx = chart->GetIndexed(3291, slot).toDouble(),
           vby = chart->GetIndexed(3292, slot).toDouble();
    chart->ConvertCoords(0, bx, by, vbx, vby, 1);
    EXPECT_EQ(std::lround(bx), plot.right() - 40);
    EXPECT_EQ(std::lround(by), plot.top() + 40);
    EXPECT_EQ(l.xOffset, 5000);
    EXPECT_EQ(l.yOffset, -5000);
    EXPECT_LT(std::lround(px), plot.right() - 40); // the point itself is inside
    // With "Show Labels" off it takes part in the layout but is not drawn.
    f.view->State().options.showLabels = 0;
    f.view->RefreshAnnotations();
    EXPECT_TRUE(OfType(chart, 38).size() <= 1u); // only "Log Stop" when events are shown
}

TEST(GraphViewEvents, OnAZoomedOrHiddenTraceTheOffsetsStayPixelDistancesFromThePoint)
{
    // The offsets are measured on the trace's own window and added to the point as data distances:
    // the callout ends the offsets away from the point, even past the 40-pixel edge of a user label.
    const struct
    {
        bool hidden;
        int xOffset, yOffset;
    } cases[] = {{false, 60, -90}, {false, -45, 80}, {false, 2000, -70}, {true, 30, -50}};
    for (const auto& c : cases) {
        GraphViewFixture f({Plan(100), Plan(100)});
        f.view->State().options.showLabels = 1;
        GraphTrace* t = f.view->DisplayedTraces()[1];
        GraphLabel user;
        user.text = QStringLiteral("Mine");
        user.pointIndex = 50;
        user.xOffset = c.xOffset;
        user.yOffset = c.yOffset;
        t->labels.push_back(user);
        if (c.hidden) {
            t->hidden = 1;
        } else {
            t->zoomLevel = 1;
            t->SetCurrentZoom(kStart.value() + 0.01, kStart.value() + 0.02, 5.0, 50.0);
        }
        f.view->RefreshAnnotations();
        CChart* chart = f.view->Chart(0);
        const GraphLabel& l = t->labels.back();
        const int slot = l.annotationIndex - 2; // the marker; the leader's end follows it
        ASSERT_EQ(chart->GetIndexed(3246, slot + 1).toInt(), 45);
        double px = 0, py = 0, vx = chart->GetIndexed(3291, slot).toDouble(),
               vy = chart->GetIndexed(3292, slot).toDouble();
        chart->ConvertCoords(1, px, py, vx, vy, 1);
        double qx = 0, qy = 0, wx = chart->GetIndexed(3291, slot + 1).toDouble(),
               wy = chart->GetIndexed(3292, slot + 1).toDouble();
        chart->ConvertCoords(1, qx, qy, wx, wy, 1);
        EXPECT_NEAR(qx - px, c.xOffset, 0.5) << c.xOffset;
        EXPECT_NEAR(qy - py, c.yOffset, 0.5) << c.yOffset;
        EXPECT_EQ(l.xOffset, c.xOffset); // not clamped, not rewritten
        if (!c.hidden) { // the window's start and end, kept inside the data, become the visible ones
            EXPECT_DOUBLE_EQ(f.view->VisibleWindow().first, kStart.value() + 0.01);
        }
    }
}

TEST(GraphViewEvents, TheHoverTestAddsTheEventsUnderThePointerAndTheClickListsThemAfresh)
{
    auto f = std::make_unique<GraphViewFixture>(WithEvents(7));
    f->view->State().options.showEvents = 1;
    Recreate(*f);
    CChart* chart = f->view->Chart(0);
    CEventDlg& dlg = CEventDlg::Instance();
    dlg.Clear();
    dlg.Refill();
    dlg.hide();
    const QPoint at = SessionEventHotSpot(*f);
    ASSERT_GE(at.x(), 0);
    // Resting on the block: its events are added, but nothing is listed or shown yet.
    QTest::mouseMove(chart->Plot(), at);
    QTest::mouseMove(chart->Plot(), at + QPoint(1, 0));
    EXPECT_TRUE(dlg.HasEntries());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.RowCount(), 0);
    EXPECT_TRUE(f->view->ShowEventDetails(chart, false, false));
    // The click empties the list first: each event of the block once.
    QTest::mousePress(chart->Plot(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.RowCount(), 7);
    // Away from every callout the hover test answers no, whatever the list holds.
    QTest::mouseMove(chart->Plot(), chart->PlotRect().topLeft() + QPoint(5, 5));
    EXPECT_FALSE(f->view->ShowEventDetails(chart, false, false));
    f.reset();
}

TEST(GraphViewEvents, CalloutLinesReadUpwardFromTheLastLine)
{
    GraphViewFixture f({Plan(100)});
    CChart* chart = f.view->Chart(0);
    const double x = kStart.value() + 0.01;
    for (const bool up : {true, false}) {
        const int s = f.view->AnnotationCount();
        f.view->DrawLabelCallout(0, QStringLiteral("a\r\nb\r\nc"), x, 20.0, x, up ? 30.0 : 10.0);
        const QString expected[3] = {up ? "  c" : "  a", "  b", up ? "  a" : "  c"};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(chart->GetIndexed(3293, s + 3 + k).toString(), expected[k]);
        EXPECT_EQ(up, chart->GetIndexed(3292, s + 4).toDouble() > chart->GetIndexed(3292, s + 3).toDouble());
        EXPECT_EQ(chart->GetIndexed(3246, s + 2).toInt(), 18);
        EXPECT_EQ(chart->GetIndexed(3089, s + 2).toInt(), 1);
        EXPECT_EQ(f.view->AnnotationCount(), s + 6);
    }
}

TEST(GraphViewEvents, ClickingAnEventCalloutListsItsEventsInTheEventWindow)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    auto f = std::make_unique<GraphViewFixture>(WithEvents(7, 1));
    f->view->State().options.showEvents = 1;
    Recreate(*f);
    CChart* chart = f->view->Chart(0);
    // The "Event Block" hot spot.
    const QPoint at = SessionEventHotSpot(*f);
    ASSERT_GE(at.x(), 0);
    QTest::mouseMove(chart->Plot(), at);
    EXPECT_TRUE(f->host.status.contains(QStringLiteral("1:Event Label")));
    QTest::mousePress(chart->Plot(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, at);
    CEventDlg& dlg = CEventDlg::Instance();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.RowCount(), 7);
    EXPECT_EQ(dlg.RowText(0, 0), QStringLiteral("System Event"));
    EXPECT_EQ(dlg.RowImage(0), 1);
    EXPECT_TRUE(dlg.SelectedDescription().startsWith(QStringLiteral("User Event #1\r\nOccurred at: ")));
    dlg.grab().save(QDir::current().filePath(QStringLiteral("event_list.png")));

    // "Show all Events" lists every event of the chart (the gas event and "Log Stop" as well).
    SendRegisteredMessage(f->view.get(), msg::DisplayEvents, 0, 1);
    EXPECT_EQ(dlg.RowCount(), 9);
    EXPECT_EQ(dlg.RowImage(dlg.RowCount() - 1), 1);

    // The view closes: the window is emptied and hidden; its check box then sends nothing.
    f.reset();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.HasEntries());
    EXPECT_EQ(dlg.View(), nullptr);
    dlg.ShowAllBox()->click();
    EXPECT_EQ(dlg.ShowAllValue(), 1);
    EXPECT_EQ(dlg.RowCount(), 0);
    dlg.ShowAllBox()->click();
    EXPECT_EQ(dlg.ShowAllValue(), 0);
    QLocale::setDefault(QLocale::c());
}

TEST(EventDlg, RowsImagesSortingAndThePanel)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    CEventDlg dlg;
    dlg.AddMarkerText(QStringLiteral("CO"));
    dlg.AddMarkerText(QStringLiteral("H2S"));
    GraphLabel gas, system, service;
    gas.text = QStringLiteral("H2S \n Inst. Hi Latch");
    gas.secondText = QStringLiteral("gas details");
    gas.eventDetailFlag = 1;
    gas.subsetIndex = 1;
    gas.xValue = kStart.value() + 0.2;
    system.text = QStringLiteral("Battery low");
    system.secondText = QStringLiteral("system details");
    system.systemEventFlag = 1;
    system.xValue = kStart.value() + 0.1;
    service = gas;
    service.serviceEventFlag = 1;
    service.secondText = QStringLiteral("service details");
    service.xValue = kStart.value() + 0.3;
    for (const GraphLabel& l : {gas, system, service})
        dlg.AddEntry(l);
    dlg.Refill();
    dlg.resize(900, 360);
    dlg.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dlg.RowCount(), 3);
    // By time, ascending; the first row selected and its description in the panel.
    EXPECT_EQ(dlg.RowText(0, 0), QStringLiteral("System Event"));
    EXPECT_EQ(dlg.RowText(1, 0), QStringLiteral("Gas Event"));
    EXPECT_EQ(dlg.RowImage(1), 3); // marker 1: image 2 + 1
    EXPECT_EQ(dlg.RowText(2, 0), QStringLiteral("Service Event (H2S)"));
    EXPECT_EQ(dlg.RowImage(2), 0);
    EXPECT_EQ(dlg.RowText(1, 1), QStringLiteral(" Inst. Hi Latch")); // "H2S \n" removed
    EXPECT_EQ(dlg.RowText(0, 2),
              QLocale().toString(OleDateTime(system.xValue).toQDateTime().time(), QLocale::ShortFormat) +
                  QStringLiteral(" ") +
                  QLocale().toString(OleDateTime(system.xValue).toQDateTime().date(), QLocale::ShortFormat));
    EXPECT_EQ(dlg.SelectedRow(), 0);
    EXPECT_EQ(dlg.SelectedDescription(), QStringLiteral("system details"));
    EXPECT_EQ(dlg.ImageCount(), 4);
    EXPECT_EQ(dlg.Image(2).size(), QSize(37, 32));
    // No column is cut: each is as wide as its widest row, and the list shows them side by side.
    int total = 0;
    for (int c = 0; c < 3; ++c) {
        const int width = dlg.List()->columnWidth(c);
        dlg.List()->resizeColumnToContents(c);
        EXPECT_LE(dlg.List()->columnWidth(c), width) << c;
        dlg.List()->setColumnWidth(c, width);
        total += width;
    }
    EXPECT_LE(total, dlg.List()->viewport()->width());
    dlg.grab().save(QDir::current().filePath(QStringLiteral("event_dialog.png")));

    // "Event Type" ascending, then "Description" descending.
    dlg.OnColumnClick(0);
    EXPECT_TRUE(dlg.SortAscending());
    EXPECT_EQ(dlg.RowText(0, 0), QStringLiteral("Gas Event"));
    EXPECT_EQ(dlg.RowText(2, 0), QStringLiteral("System Event"));
    dlg.OnColumnClick(1);
    EXPECT_FALSE(dlg.SortAscending());
    EXPECT_EQ(dlg.RowText(0, 1), QStringLiteral("Battery low"));
    // Ties keep their order: the two " Inst. Hi Latch" rows stay as the type sort left them.
    EXPECT_EQ(dlg.RowEntry(0), 1);
    EXPECT_EQ(dlg.RowEntry(1), 0);
    EXPECT_EQ(dlg.RowEntry(2), 2);
    dlg.OnColumnClick(2); // and "Event Time" ascending again
    EXPECT_TRUE(dlg.SortAscending());
    EXPECT_EQ(dlg.RowEntry(0), 1);
    EXPECT_EQ(dlg.RowEntry(2), 2);

    // Selecting a row shows its description.
    dlg.List()->setCurrentItem(dlg.List()->topLevelItem(2));
    EXPECT_EQ(dlg.SelectedDescription(), QStringLiteral("service details"));

    // One entry: its description, no row selected.
    dlg.Clear();
    dlg.AddEntry(system);
    dlg.Refill();
    EXPECT_EQ(dlg.RowCount(), 1);
    EXPECT_EQ(dlg.SelectedRow(), -1);
    EXPECT_EQ(dlg.SelectedDescription(), QStringLiteral("system details"));
    QLocale::setDefault(QLocale::c());
}

TEST(GraphViewEvents, AnOverlayChartWithEveryAnnotationAsAPicture)
{
    // The gas's names as the installed tables give them (the picture shows the trace name).
    const auto saved = CurrentNameTables();
    auto tables = std::make_shared<NameTableSet>(*saved);
    tables->strings.gasShortNames = {{}, {}, {}, QStringLiteral("CO")};
    tables->strings.gasNames = {{}, {}, {}, QStringLiteral("Carbon Monoxide")};
    InstallNameTables(tables);
    SessionPtr s = BuildGraphSession({Plan(400)}, 1);
    for (int k = 0; k < 3; ++k)
        s->AddLoggedEvent(
            EventPtr(new Event(k + 1, 14, kStart + OleDateTimeSpan::fromSeconds(3000.0 + 20.0 * k), 2)));
    s->GetGas(0)->AddEvent(EventPtr(new Event(1, 1, kStart + OleDateTimeSpan::fromSeconds(7000.0), 6)));
    GraphViewFixture f(s, QSize(1200, 800));
    GraphOptions& o = f.view->State().options;
    o.displayAlarms = 1;
    o.showGasStatistics = 1;
    o.showEvents = 1;
    o.showLabels = 1;
    o.dayTransition = 1;
    GraphLabel user;
    user.text = QStringLiteral("Entry opened");
    user.pointIndex = 150;
    user.xOffset = 40;
    user.yOffset = -60;
    f.view->State().traces[0]->labels.push_back(user);
    Recreate(f);
    const double start = kStart.value();
    f.view->Regions().push_back({QString(), start + 120.0 / 1440.0, start + 160.0 / 1440.0, 15.0, 35.0});
    f.view->RefreshAnnotations();
    CChart* chart = f.view->Chart(0);
    ASSERT_FALSE(f.doc->HasMixedGases());
    EXPECT_FALSE(chart->DrawnLines().empty());
    EXPECT_EQ(chart->GetTableInt(3, TableShown), 1);
    EXPECT_EQ(chart->GetTableInt(4, TableShown), 1);
    EXPECT_FALSE(OfType(chart, 61).empty());
    EXPECT_GE(OfType(chart, 38).size(), 5u);
    const QString path = QDir::current().filePath(QStringLiteral("overlay_annotations.png"));
    EXPECT_TRUE(chart->grab().save(path));
    InstallNameTables(saved);
}
