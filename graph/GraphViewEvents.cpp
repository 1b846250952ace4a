// CGraphView's event labels, label layout and callouts (GraphView.h).
//
// Event labels are made from the session's events each time a chart is created (never saved):
// gas events on their trace, session events and the end of the log on the first visible trace. The
// layout draws every label of the current chart as a callout; event labels that crowd each other
// (closer than 100 pixels) are stacked 70 pixels apart, and a crowd of six or more becomes one "Event
// Block" callout whose hot spot all its labels share. An event callout whose text would still cover
// another's (texts wider than the crowding distance, a narrow or low chart) is moved up, or down in a
// chart too low for that, only as far as it must (LabelStacking); its marker stays at the event's
// time. A user label is drawn at least 40 pixels inside
// the plot; the layout never changes its stored offsets (pixels from its point, as placed). A click on
// a callout hands its events to the program's event window (CEventDlg).

#include <algorithm>
#include <cmath>

#include "chart/AnnotationText.h"
#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "graph/EventDlg.h"
#include "graph/GraphHost.h"
#include "graph/GraphText.h"
#include "graph/GraphView.h"
#include "graph/LabelStacking.h"
#include "graph/SessionDoc.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

using namespace chartprop;
using graphtext::Fixed;

namespace {

constexpr int kCrowdPixels = 100;
constexpr int kStackStep = 70;
constexpr int kEdgePixels = 40;
constexpr int kBigGroup = 6;
constexpr int kSeparateTextPercent = 85; // callout text size (3242) in the separate layout
constexpr int kOverlayTextPercent = 105;
constexpr double kLineStepPixels = 15.0; // between callout text lines (DrawLabelCallout)
constexpr double kHotSpotReach = 4.0;    // half the hot-spot square, rounded up
constexpr double kMarkerClearance = 12.0; // above the time axis, for the event markers

// One callout of the layout: its point (x1, y1), its label position (x2, y2) and text, and the labels
// whose annotation index is its hot spot's slot.
struct Callout
{
    int axis = 0;
    int subset = 0;
    QString text;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    std::vector<GraphLabel*> labels;
    bool event = false;
    bool shown = false; // drawn ("Show Events" / "Show Labels"); one not drawn still names a slot
};

void SpreadEventCallouts(CChart* chart, bool separate, std::vector<Callout>& callouts)
{
    // The event callouts drawn on the current chart, in the order of their events' times: a text that
    // would cover another is moved up (or, in a chart too low for that, down) to the nearest free
    // place; its marker stays at the event's time and its leader grows to reach it.
    const int percent = separate ? kSeparateTextPercent : kOverlayTextPercent;
    const QRect plot = chart->PlotRect();
    std::vector<Callout*> drawn;
    std::vector<QRectF> boxes;
    for (Callout& c : callouts) {
        if (!c.event || !c.shown)
            continue;
        double hx = 0.0, hy = 0.0, px1 = 0.0, py1 = 0.0;
        chart->ConvertCoords(c.subset, hx, hy, c.x2, c.y2, 1);
        chart->ConvertCoords(c.subset, px1, py1, c.x1, c.y1, 1);
        // The hot-spot square, and the text lines one line step apart upward from it (downward when
        // the callout hangs below its point), as DrawLabelCallout places them.
        QRectF box(hx - kHotSpotReach, hy - kHotSpotReach, 2 * kHotSpotReach, 2 * kHotSpotReach);
        QString lines[3];
        const int count = CGraphView::SplitLines(c.text, lines[0], lines[1], lines[2]);
        const double step = hy < py1 ? -kLineStepPixels : kLineStepPixels;
        for (int k = 0; k < count; ++k) {
            const QString& line = step < 0.0 ? lines[count - 1 - k] : lines[k];
            box |= annotationtext::Box(*chart->Plot(), QStringLiteral("  ") + line, {hx, hy + (k + 1) * step},
                                       percent, plot);
        }
        drawn.push_back(&c);
        boxes.push_back(box);
    }
    if (boxes.size() < 2)
        return;
    // A callout moved down keeps its hot spot clear above the event markers on the time axis.
    const std::vector<double> shifts =
        LabelStacking::Shifts(boxes, plot.top(), plot.bottom() - kMarkerClearance);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (shifts[i] == 0.0)
            continue;
        Callout& c = *drawn[i];
        double hx = 0.0, hy = 0.0;
        chart->ConvertCoords(c.subset, hx, hy, c.x2, c.y2, 1);
        hy += shifts[i];
        double x = 0.0;
        chart->ConvertCoords(c.subset, hx, hy, x, c.y2, 0);
    }
}

} // namespace

// ---- Event labels.

QString CGraphView::EventCalloutText(int position, const QString& text, bool grouped)
{
    return grouped ? QString::number(position) + QStringLiteral(" ") + text : text;
}

void CGraphView::RemoveEventLabels()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    RepaintChart(chart);
    const QRect plot = chart->PlotRect();
    // The plot's right edge is left + width (right() is its last inner pixel).
    double ax = plot.left(), ay = plot.top(), bx = plot.left() + plot.width(), by = plot.top(), v = 0.0;
    chart->ConvertCoords(0, ax, ay, m_visibleStart, v, 0);
    chart->ConvertCoords(0, bx, by, m_visibleEnd, v, 0);
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        GraphTrace* t = displayed(m_current + s);
        if (!t)
            continue;
        for (int j = int(t->labels.size()) - 1; j >= 0; --j)
            if (t->labels[std::size_t(j)].IsEventLabel())
                t->labels.erase(t->labels.begin() + j);
    }
}

void CGraphView::AddEventLabels()
{
    if (m_displayed.empty())
        return;
    GraphHost* host = GraphHost::current();
    const bool service = host && host->HasServiceFeature(1);
    const auto admitted = [&](const EventPtr& ev) { return ev && (service || !ev->UsesExtendedText()); };

    for (int y = 0; y < m_subsetsPerChart; ++y) {
        GraphTrace* t = displayed(m_current + y);
        if (!t)
            continue;
        const int g = t->gasIndex;
        for (int k = 0; k < m_doc->GetGasAllEventCount(g); ++k) {
            const EventPtr ev = m_doc->GetGasEvent(g, k);
            if (!admitted(ev))
                continue;
            static const char* const words[] = {"Inst. Hi non-Latch", "Inst. Hi Latch", "Inst. Low non-Latch",
                                                "Inst. Low Latch"};
            const int code = ev->GetCode();
            const QString w = code >= 0 && code <= 3 ? TranslateText(QString::fromLatin1(words[code]))
                                                     : ev->GetDescription();
            GraphLabel label;
            label.text = t->name + QStringLiteral(" \n ") + w;
            label.secondText = ev->GetDescription();
            label.byteField = std::uint8_t(code);
            label.xValue = ev->GetTime().value();
            label.serviceEventFlag = ev->UsesExtendedText() ? 1 : 0;
            label.eventDetailFlag = 1;
            label.yOffset = -kStackStep;
            label.subsetIndex = y;
            t->labels.push_back(label);
        }
    }

    GraphTrace* host0 = displayed(m_current + m_firstVisible);
    if (!host0)
        host0 = displayed(m_current);
    if (!host0)
        return;
    // The events the session holds (indexes past them would be blank events).
    const int events = std::min(m_doc->GetSessionEventTotal(), m_doc->GetLoggedEventCount());
    for (int n = 0; n < events; ++n) {
        const EventPtr ev = m_doc->GetEvent(n);
        if (!admitted(ev))
            continue;
        GraphLabel label;
        if (ev->IsFamily6TypeSeven())
            label.text = TranslateText(QStringLiteral("Changed LEL gas\r\nto")) + QStringLiteral(" ") +
                         m_doc->GetTextAt(ev->GetCode());
        else
            label.text = ev->GetDescription();
        label.secondText = label.text;
        label.byteField = std::uint8_t(ev->GetCode());
        label.xValue = ev->GetTime().value();
        label.serviceEventFlag = ev->UsesExtendedText() ? 1 : 0;
        label.systemEventFlag = 1;
        label.yOffset = -kStackStep;
        label.subsetIndex = m_firstVisible;
        host0->labels.push_back(label);
    }
    if (!m_doc->HasMixedGases()) {
        GraphLabel label;
        label.text = label.secondText = TranslateText(QStringLiteral("Log Stop"));
        label.byteField = 15;
        label.systemEventFlag = 1;
        label.xValue = m_doc->GetEndTime().value();
        label.yOffset = -kStackStep;
        label.subsetIndex = m_firstVisible;
        host0->labels.push_back(label);
    }
}

bool CGraphView::ShowEventDetails(CChart* chart, bool clear, bool all)
{
    if (!chart)
        chart = Chart(m_current);
    if (!chart)
        return false;
    const CChart::HotSpot hot = chart->LastHotSpot();
    if (hot.kind != charthot::GraphAnnotation && !all)
        return false;
    // The hover test (clear not set) only adds the matching entries and reports whether the window
    // holds any; the next click empties it first.
    CEventDlg& dlg = CEventDlg::Instance();
    if (clear)
        dlg.Clear();
    QString message;
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        const GraphTrace* t = displayed(m_current + s);
        if (!t)
            continue;
        const int g = t->gasIndex;
        for (const GraphLabel& l : t->labels) {
            if (!all && l.annotationIndex != hot.data0)
                continue;
            if (!l.IsEventLabel())
                continue; // a user label is skipped; the events go on
            const OleDateTime at(l.xValue);
            QString d = l.eventDetailFlag ? t->name + QStringLiteral(" ") : QString();
            d += l.secondText + QStringLiteral("\r\n") + TranslateText(QStringLiteral("Occurred at:")) +
                 QStringLiteral(" ") + graphtext::TimeText(at) + QStringLiteral("  ") +
                 graphtext::DateText(at) + QStringLiteral("\r\n");
            QString line;
            if (l.byteField <= 3) {
                static const char* const names[] = {
                    "High Non-Latching Alarm Level", "High Latching Alarm Level",
                    "Low Non-Latching Alarm Level", "Low Latching Alarm Level"};
                const float levels[] = {m_doc->GetHighNonLatchingAlarm(g), m_doc->GetHighLatchingAlarm(g),
                                        m_doc->GetLowNonLatchingAlarm(g), m_doc->GetLowLatchingAlarm(g)};
                const int units = m_doc->GetGasUnitsCode(g);
                const QString u =
                    units >= 0 && units < int(m_units.size()) ? m_units[std::size_t(units)] : QString();
                line = t->name + QStringLiteral(" ") +
                       TranslateText(QString::fromLatin1(names[l.byteField])) + QStringLiteral(": ") +
                       Fixed(double(levels[l.byteField]), m_doc->GetGasDecimalPlaces(g), 3) +
                       QStringLiteral(" ") + u;
            } else {
                line = t->name + QStringLiteral(" \n ") + l.secondText;
            }
            GraphLabel copy = l;
            copy.secondText = d;
            message = d + (l.eventDetailFlag ? line : QString());
            dlg.AddEntry(copy);
        }
    }
    if (!clear)
        return dlg.HasEntries();
    for (const GraphTrace* t : m_displayed)
        dlg.AddMarkerText(t->name.section(QLatin1Char(' '), 0, 0));
    dlg.SetView(this);
    if (dlg.ShowAllValue() == 1) {
        if (!message.isEmpty())
            Prompt::current().information(message);
    } else {
        dlg.Refill();
        if (dlg.HasEntries())
            dlg.show();
    }
    return dlg.HasEntries();
}

LPARAM_T CGraphView::OnDisplayEvents(WPARAM_T wParam, LPARAM_T lParam)
{
    Q_UNUSED(wParam);
    ShowEventDetails(m_lastNotifying ? m_lastNotifying.data() : Chart(m_current), true, lParam != 0);
    return 0;
}

// ---- Label layout and callouts.

void CGraphView::LayOutLabels()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    struct Item
    {
        GraphLabel* label;
        GraphTrace* trace;
        int subset;
    };
    std::vector<Item> events, users;
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        GraphTrace* t = displayed(m_current + s);
        if (!t)
            continue;
        for (GraphLabel& l : t->labels) {
            if (l.eventDetailFlag && t->hidden)
                continue;
            if (l.IsEventLabel()) {
                const auto at = std::find_if(events.begin(), events.end(),
                                             [&](const Item& e) { return !(e.label->xValue < l.xValue); });
                events.insert(at, {&l, t, s});
            } else {
                users.push_back({&l, t, s});
            }
        }
    }
    std::vector<Callout> callouts; // drawn in this order once every place is known
    std::vector<Item> list = events;
    list.insert(list.end(), users.begin(), users.end());
    const int n = int(list.size());
    if (n == 0)
        return;

    const GraphOptions& o = m_state.options;
    const QRect plot = chart->PlotRect();
    const auto pixelX = [&](double x) {
        double px = 0.0, py = 0.0, vy = 0.0;
        chart->ConvertCoords(0, px, py, x, vy, 1);
        return px;
    };
    enum Mode
    {
        Single,
        Small,
        Big
    };
    Mode mode = Single;
    bool scanning = false, firstEvent = true;
    int groupSize = 0, remaining = 0;
    double groupStart = 0.0;
    int stack = -2 * kStackStep;
    const auto complete = [&](int& b) {
        stack = -kStackStep;
        scanning = false;
        mode = groupSize < kBigGroup ? Small : Big;
        remaining = groupSize;
        b -= groupSize;
    };
    int guard = 0;
    for (int b = 0; b < n && guard < 20 * n + 100; ++guard) {
        Item& it = list[std::size_t(b)];
        GraphLabel& l = *it.label;
        const bool isEvent = l.IsEventLabel();
        const int axis = chart->SubsetAxisIndex(it.subset);
        double x1 = 0.0, y1 = 0.0;
        if (l.productionLabelFlag) {
            x1 = l.xValue;
            y1 = double(float(l.yValue));
        } else if (isEvent) {
            x1 = l.xValue;
            const int sub = l.systemEventFlag ? (m_separate ? 0 : int(m_firstVisible)) : it.subset;
            chart->SetInt(WorkingAxis, chart->SubsetAxisIndex(sub));
            y1 = chart->GetDouble(YMin);
        } else {
            x1 = GetPointTime(m_current, m_current + it.subset, l.pointIndex);
            y1 = chart->GetCellDouble(CellY, it.subset, l.pointIndex);
        }

        bool crowded = false;
        if (isEvent) {
            if (firstEvent) {
                firstEvent = false;
                if (b != n - 1) {
                    groupSize = 1;
                    groupStart = x1;
                    scanning = true;
                    ++b;
                    continue;
                }
            } else {
                crowded = pixelX(x1) - pixelX(groupStart) < kCrowdPixels && b != 0;
                if (crowded && scanning)
                    ++groupSize;
                if (!crowded && scanning) {
                    if (groupSize != 0) {
                        complete(b);
                        continue;
                    }
                    groupSize = 1;
                    groupStart = x1;
                    if (b != n - 1) {
                        ++b;
                        continue;
                    }
                }
                if (!crowded && !scanning)
                    stack = -2 * kStackStep;
                if (b == n - 1 && scanning) {
                    complete(b);
                    ++b; // the group's first label: b - size + 1
                    continue;
                }
            }
        } else if (scanning) {
            complete(b);
            continue;
        }
        if (scanning) {
            ++b;
            continue;
        }

        // Position of the callout.
        if (isEvent) {
            l.yOffset = crowded ? stack : -kStackStep;
            if (crowded)
                stack -= kStackStep;
        }
        double x2 = 0.0, y2 = 0.0;
        if (it.trace->zoomLevel < 1 && !it.trace->hidden) {
            double px = 0.0, py = 0.0;
            chart->ConvertCoords(it.subset, px, py, x1, y1, 1);
            px = std::round(px); // whole pixels, as the offsets are
            py = std::round(py);
            double qx = px + l.xOffset, qy = py + l.yOffset;
            if (!isEvent) {
                // A user label is drawn 40 pixels inside the plot, its offsets left as the user placed
                // them: a window or chart too small for them (a restored or tiled window, the
                // separate layout) only shows it pulled in, and it stands where it was placed again
                // when there is room. Dragging it is what stores a pulled-in place (MoveLabel).
                const QPointF kept = KeptInsidePlot({qx, qy}, plot);
                qx = kept.x();
                qy = kept.y();
            }
            chart->ConvertCoords(it.subset, qx, qy, x2, y2, 0);
        } else {
            CalloutOffsetInWindow(*it.trace, l, x1, y1, x2, y2);
        }
        if (isEvent)
            x2 = x1; // straight above the event

        if (isEvent && mode == Big) {
            const int end = std::min(n, b + std::max(1, remaining));
            Callout block{axis, it.subset, TranslateText(QStringLiteral("Event Block")), x1, y1, x2, y2,
                          {}, true, o.showEvents != 0};
            for (int k = b; k < end; ++k)
                block.labels.push_back(list[std::size_t(k)].label);
            callouts.push_back(std::move(block));
            b = end;
            mode = Single;
            scanning = true;
            groupSize = 0;
            groupStart = x1;
            continue;
        }
        if (isEvent) {
            callouts.push_back({axis, it.subset, EventCalloutText(b, l.text, mode == Small), x1, y1, x2, y2,
                                {&l}, true, o.showEvents != 0});
            if (mode == Small && --remaining <= 0) {
                mode = Single;
                scanning = true;
                groupSize = 0;
                groupStart = x1;
            }
        } else {
            callouts.push_back({axis, it.subset, l.text, x1, y1, x2, y2, {&l}, false, o.showLabels != 0});
        }
        ++b;
    }

    if (o.showEvents)
        SpreadEventCallouts(chart, m_separate != 0, callouts);
    for (const Callout& c : callouts) {
        for (GraphLabel* label : c.labels)
            label->annotationIndex = m_annotationCount + 2;
        if (c.shown)
            DrawLabelCallout(c.axis, c.text, c.x1, c.y1, c.x2, c.y2);
    }
}

QPointF CGraphView::KeptInsidePlot(QPointF pixel, const QRect& plot)
{
    // Pixel rows grow downward; right() and bottom() are the plot's last inner pixels.
    double x = std::min(pixel.x(), double(plot.right() - kEdgePixels));
    x = std::max(x, double(plot.left() + kEdgePixels));
    double y = std::min(pixel.y(), double(plot.bottom() - kEdgePixels));
    y = std::max(y, double(plot.top() + kEdgePixels));
    return {x, y};
}

void CGraphView::CalloutOffsetInWindow(GraphTrace& trace, const GraphLabel& label, double x1, double y1,
                                       double& x2, double& y2)
{
    // A zoomed or hidden trace: the offsets are measured from the corner (a, c) of the trace's own
    // visible window, a kept inside the first trace's data, and added to the labelled point as data
    // distances.
    CChart* chart = Chart(m_current);
    const GraphTrace* first = displayed(0);
    if (!chart || !first)
        return;
    const GraphTrace::ZoomEntry window = trace.GetCurrentZoom();
    const double a = std::max(window.xMin, m_doc->GetGasStartTime(first->gasIndex).value());
    const double b = std::min(window.xMax, m_doc->GetGasEndTime(first->gasIndex).value());
    const double c = window.yMin;
    m_visibleStart = a;
    m_visibleEnd = b;
    double px = 0.0, py = 0.0, va = a, vc = c;
    chart->ConvertCoords(trace.yAxisIndex - m_firstVisible, px, py, va, vc, 1);
    px += label.xOffset;
    py -= std::abs(label.yOffset); // upward: pixel rows grow downward
    double X = 0.0, Y = 0.0;
    chart->ConvertCoords(trace.yAxisIndex, px, py, X, Y, 0);
    x2 = x1 + (X - a);
    y2 = label.yOffset >= 0 ? y1 - (Y - c) : y1 + (Y - c);
}

void CGraphView::DrawLabelCallout(int axis, const QString& text, double x1, double y1, double x2, double y2)
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    chart->SetInt(3223, 1);
    chart->SetInt(3242, m_separate ? kSeparateTextPercent : kOverlayTextPercent);
    const int colour = chart->GetInt(GraphFore);
    const int s = m_annotationCount;
    if (CChart* first = Chart(0))
        first->SetInt(WorkingAxis, axis);
    const auto slot = [&](int i, double x, double y, int type, int c) {
        chart->SetIndexed(3002, i, axis);
        chart->SetIndexed(3291, i, x);
        chart->SetIndexed(3292, i, y);
        chart->SetIndexed(3246, i, type);
        chart->SetIndexed(3236, i, c);
    };
    slot(s, x1, y1, 38, colour);
    slot(s + 1, x2, y2, 45, colour);
    chart->SetIndexed(3293, s + 1, QString());
    slot(s + 2, x2, y2, 18, 0xFF0000); // red
    chart->SetIndexed(3089, s + 2, 1);
    chart->SetIndexed(3293, s + 2, QString());
    // One text line: the data-y difference between pixel rows 155 and 170 (upward) or 155 and 140.
    const int subset = [&] {
        for (int k = 0; k < m_subsetsPerChart; ++k)
            if (chart->SubsetAxisIndex(k) == axis)
                return k;
        return 0;
    }();
    double px = 0.0, r0 = 155.0, r1 = y2 > y1 ? 170.0 : 140.0, vx = 0.0, v0 = 0.0, v1 = 0.0;
    chart->ConvertCoords(subset, px, r0, vx, v0, 0);
    chart->ConvertCoords(subset, px, r1, vx, v1, 0);
    const double step = v0 - v1;
    QString lines[3];
    const int count = SplitLines(text, lines[0], lines[1], lines[2]);
    for (int k = 0; k < count; ++k) {
        const QString& line = y2 > y1 ? lines[count - 1 - k] : lines[k];
        slot(s + 3 + k, x2, y2 + (k + 1) * step, 0, colour);
        chart->SetIndexed(3293, s + 3 + k, QStringLiteral("  ") + line);
    }
    m_annotationCount = s + 6;
}
