/*
 * Lays out one session's gas traces as charts on a scrollable canvas: either all traces in one
 * overlay chart, or one chart per trace in a two-column grid. It routes chart notifications,
 * scroll, wheel and menu commands to their handlers. CreateTraces builds a GraphTrace per gas and
 * merges in the state saved in the document; fillDisplayedTraces picks which traces the view mode
 * shows. RebuildGraphs then sorts those traces, makes each chart with CreateChart and re-annotates
 * them. Most set-up methods act on the chart at m_current, so callers set that index first.
 * Layout, view-mode and size changes destroy every chart and rebuild.
 */
#include "graph/GraphView.h"

#include <algorithm>
#include <cmath>

#include <QResizeEvent>
#include <QWheelEvent>

#include <QStyle>
#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "controls/Scroll.h"
#include "controls/SelectButton.h"
#include "data/model/ReadingTimeline.h"
#include "docview/CommandIds.h"
#include "graph/GraphExportHost.h"
#include "graph/GraphFileCommands.h"
#include "graph/GraphHost.h"
#include "graph/SessionDoc.h"
#include "graph/ZoomButton.h"
#include "graph/dialogs/StelDlg.h"
#include "graph/records/GraphProfileKeys.h"
#include "graph/records/LegacyLabels.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

using namespace chartprop;

namespace {

// The 16 colours that trace and chart colour codes index; PaletteColour wraps any code into this
// range.
constexpr std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(240, 240, 240), qRgb(225, 225, 225), qRgb(255, 0, 0),   qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255)};

// Chooses the slot map a view mode uses: modes 2, 3 and 4 each have their own, while 0, 1 and any
// other value share slot 0.
int SlotIndex(int viewMode)
{
    switch (viewMode) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// Decodes a fixed 500-character text field with the code page of the current language.
QString FieldText(const TextField<500>& field)
{
    return CodePage::fieldToString(field, GetLanguageCodePage());
}

// Drops the alpha byte, leaving the 0xRRGGBB value the chart takes.
int ColourInt(QRgb rgb)
{
    return int(rgb & 0xFFFFFF);
}

} // namespace

CGraphView::CGraphView(CSessionDoc* document, QWidget* parent) : QScrollArea(parent), m_doc(document)
{
    setObjectName(QStringLiteral("GraphView"));
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("GraphCanvas"));
    setWidget(m_canvas);
    // The canvas keeps the size RebuildGraphs gives it, so a separate layout taller than the
    // viewport scrolls vertically; horizontal scrolling is off.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);

    const char* const units[] = {"PPM", "%VOL", "%LEL", "PPB", "%RH"};
    // m_units is indexed by a gas's units code in AxisLabelWithUnit; codes 0 to 4 take these
    // translated names.
    for (int i = 0; i < 5; ++i)
        m_units[std::size_t(i)] = TranslateText(QString::fromLatin1(units[i]));
    // The %c placeholder is replaced only after translation, so translated texts keep the
    // placeholder form; codes 5 and 6 get the same character before C and F.
    m_units[5] = TranslateText(QStringLiteral("%cC")).replace(QStringLiteral("%c"), QString(QChar(176)));
    m_units[6] = TranslateText(QStringLiteral("%cF")).replace(QStringLiteral("%c"), QString(QChar(176)));
    m_units[7] = QStringLiteral("V");
    m_units[8] = TranslateText(QStringLiteral("%"));
    createNataReport();
}

CGraphView::~CGraphView() = default;

QString CGraphView::AxisLabelWithUnit(const QString& label, int gas, int axis, const std::vector<int>& axisOf,
                                      int chart) const
{
    // The axis names its unit ("CO (PPM)") when every subset on it reads in that unit.
    const int units = m_doc->GetGasUnitsCode(gas);
    // An empty label, a units code outside m_units or a code with no unit text leaves the label as
    // given.
    if (label.trimmed().isEmpty() || units < 0 || units >= int(m_units.size()) ||
        m_units[std::size_t(units)].isEmpty())
        return label;
    // axisOf holds one axis index per subset of the chart that starts at display position `chart`;
    // a single subset on the same axis in another unit keeps the plain label.
    for (std::size_t s = 0; s < axisOf.size(); ++s) {
        const GraphTrace* t = displayed(chart + int(s));
        if (axisOf[s] == axis && t && m_doc->GetGasUnitsCode(t->gasIndex) != units)
            return label;
    }
    return QStringLiteral("%1 (%2)").arg(label, m_units[std::size_t(units)]);
}

// ---- Pure rules.

QRgb CGraphView::PaletteColour(int code)
{
    // Colour codes are stored as given; the palette is indexed modulo 16.
    return kPalette[std::size_t(((code % 16) + 16) % 16)];
}

// Maps the profile's language number to the chart's character-set value; unlisted numbers give -1,
// which CreateChart takes as "leave unset" (the profile default 9999 lands there).
int CGraphView::CharSetFor(int languageNumber)
{
    switch (languageNumber) {
    case 1:
        return 128;
    case 5:
        return 134;
    case 4:
        return 129;
    case 0:
    case 2:
    case 3:
    case 6:
        return 1;
    default:
        return -1;
    }
}

int CGraphView::LineWidthCode(int thickness)
{
    // Thickness 1 gives 10, 2 gives 6 and any other value gives 0; ApplyChartStyle sets the result
    // on every subset.
    return thickness == 1 ? 10 : thickness == 2 ? 6 : 0;
}

int CGraphView::GridLinesCode(bool vertical, bool horizontal, bool displayAlarms)
{
    // Showing alarms wins over both grid flags and gives the same code as no grid; otherwise both
    // lines give 0, horizontal only 1, vertical only 2 and none 3.
    if (displayAlarms)
        return 3;
    if (vertical && horizontal)
        return 0;
    if (horizontal)
        return 1;
    if (vertical)
        return 2;
    return 3;
}

int CGraphView::CursorModeFor(bool snap, bool mixed, int timeAxisMode)
{
    // Without snap the mode is 5; with snap, a single-kind session gives 4, and a mixed one
    // follows the time-axis mode (0 gives 3, 1 gives 5, others give 4).
    if (!snap)
        return 5;
    if (!mixed)
        return 4;
    return timeAxisMode == 0 ? 3 : timeAxisMode == 1 ? 5 : 4;
}

double CGraphView::StepDays(int seconds)
{
    // Whole minutes and leftover seconds are added as day fractions: 90 seconds gives 30/86400 +
    // 1/1440, about 0.00104 days.
    return double(seconds % 60) / 86400.0 + double(seconds / 60) / 1440.0;
}

// ---- Access.

std::vector<std::uint8_t>& CGraphView::SlotMap(int viewMode)
{
    // Returns the map by reference, so a caller that changes it changes the view's stored order
    // for that mode.
    return m_slotMaps[std::size_t(SlotIndex(viewMode))];
}

CChart* CGraphView::Chart(int index) const
{
    // An out-of-range index gives null, as does a slot whose controls were never made or were
    // reset by destroyControls.
    return index >= 0 && index < kMaxCharts ? m_charts[std::size_t(index)].chart.data() : nullptr;
}
CScroll* CGraphView::ScrollBarOf(int chart) const
{
    return chart >= 0 && chart < kMaxCharts ? m_charts[std::size_t(chart)].scroll.data() : nullptr;
}
ZoomButton* CGraphView::ResetButtonOf(int chart) const
{
    return chart >= 0 && chart < kMaxCharts ? m_charts[std::size_t(chart)].reset.data() : nullptr;
}
ZoomButton* CGraphView::UndoButtonOf(int chart) const
{
    return chart >= 0 && chart < kMaxCharts ? m_charts[std::size_t(chart)].undo.data() : nullptr;
}
CSelectButton* CGraphView::LegendButtonOf(int chart) const
{
    return chart >= 0 && chart < kMaxCharts ? m_charts[std::size_t(chart)].legend.data() : nullptr;
}

GraphTrace* CGraphView::displayed(int position) const
{
    // A position within m_displayed, which is the subset number in overlay layout and the chart's
    // first subset in separate layout; null past the end.
    return position >= 0 && std::size_t(position) < m_displayed.size() ? m_displayed[std::size_t(position)]
                                                                       : nullptr;
}

GraphSessionInfo CGraphView::sessionInfo() const
{
    // A snapshot of document facts that the graph-state loader uses when it reads the saved state.
    GraphSessionInfo info;
    info.instrumentName = m_doc->GetInstrumentName();
    info.displayName = m_doc->GetDisplayName();
    info.deviceCode = int(m_doc->GetDeviceCode());
    info.mixedGases = m_doc->HasMixedGases();
    info.firstGasFamily = int(m_doc->GetGasFamily(0));
    info.linearisationLog = m_doc->IsLinearisationLog();
    info.firstGasSerial = m_doc->GetGasSerialNumber(0);
    if (const auto session = m_doc->GetSession())
        info.linear = session->GetLinearParams();
    return info;
}

// ---- Traces.

void CGraphView::CreateTraces()
{
    // Every slot map is rebuilt as the identity order 0..n-1 of the document's gases.
    for (auto& map : m_slotMaps)
        map.clear();
    m_state.traces.clear();
    bool stelTwa = false;
    for (int i = 0; i < m_doc->GetGasCount(); ++i) {
        auto trace = std::make_unique<GraphTrace>();
        const int type = m_doc->GetGasDataType(i);
        // Types 4 and 5 are the gases that view modes 2 and 3 show on their own (see
        // fillDisplayedTraces).
        if (type == 4 || type == 5)
            stelTwa = true;
        trace->gasIndex = i;
        trace->marked = 1;
        trace->readings = m_doc->GetGasReadings(i);
        trace->name = m_doc->GetGasName(i);
        trace->shortName = m_doc->GetGasShortName(i);
        m_state.traces.push_back(std::move(trace));
        for (auto& map : m_slotMaps)
            map.push_back(std::uint8_t(i));
    }
    // Set before LoadGraphData so the loader sees it, and set again after so the value derived
    // from the gases stands, whatever the saved state held.
    m_state.viewMode.stelTwaFlag = stelTwa ? 1 : 0;
    LoadGraphData();
    m_state.viewMode.stelTwaFlag = stelTwa ? 1 : 0;
    // Readings and the marked flag are taken afresh from the document after the load.
    for (std::size_t i = 0; i < m_state.traces.size(); ++i) {
        m_state.traces[i]->readings = m_doc->GetGasReadings(int(i));
        m_state.traces[i]->marked = 1;
    }
    // The linearisation parameters from the loaded state are copied into the session.
    if (const auto session = m_doc->GetSession())
        session->GetLinearParams() = m_state.linear;
}

namespace {

// A label the user (or a response test) put on a reading: drawn at its point index, which the file
// keeps in 16 bits. Event labels are made again at every draw and production labels stand at their
// own time and value.
bool OnAReading(const GraphLabel& label)
{
    return !label.IsEventLabel() && !label.productionLabelFlag;
}

// Calls `act` with each label on a reading and the timeline of its trace's gas (made once a trace).
template <class Act> void ForEachLabelOnAReading(GraphState& state, const CSessionDoc& doc, Act act)
{
    // Stops at the smaller of the trace count and the document's gas count; a trace's timeline is
    // fetched only when it has at least one such label.
    for (std::size_t i = 0; i < state.traces.size() && int(i) < doc.GetGasCount(); ++i) {
        std::shared_ptr<const ReadingTimeline> line;
        for (GraphLabel& label : state.traces[i]->labels) {
            if (!OnAReading(label))
                continue;
            if (!line)
                line = doc.GetGasTimeline(int(i));
            act(label, *line);
        }
    }
}

// Before a save: each label on a reading notes its reading's logged time in its x value, so that a
// point past the first 65,536 readings is found again when the file is read.
void NoteLabelTimes(GraphState& state, const CSessionDoc& doc)
{
    ForEachLabelOnAReading(state, doc, [](GraphLabel& label, const ReadingTimeline& line) {
        // A label whose index lies outside the timeline keeps its x value as it was.
        if (label.pointIndex >= 0 && label.pointIndex < line.WordCount())
            label.xValue = line.TimeOf(label.pointIndex);
    });
}

// After a read: each label on a reading goes back to the reading whose time it noted.
void PlaceLoadedLabels(GraphState& state, const CSessionDoc& doc)
{
    ForEachLabelOnAReading(state, doc, [](GraphLabel& label, const ReadingTimeline& line) {
        label.pointIndex = GraphLabel::FullPointIndex(label.pointIndex, label.xValue, line.WordCount(),
                                                      [&](int k) { return line.TimeOf(k); });
    });
}

} // namespace

void CGraphView::LoadGraphData()
{
    QByteArray data;
    m_doc->GetGraphData(data);
    graphstate::LoadGraphData(m_state, data, sessionInfo());
    // Labels are placed after the state load, because the load brings in the labels being placed.
    PlaceLoadedLabels(m_state, *m_doc);
}

void CGraphView::SaveGraphData()
{
    // Times are noted first so that the serialised labels carry them.
    NoteLabelTimes(m_state, *m_doc);
    m_doc->SetGraphData(graphstate::SaveGraphData(m_state));
}

void CGraphView::fillDisplayedTraces()
{
    m_displayed.clear();
    const int mode = m_state.viewMode.viewMode;
    const int n = int(m_state.traces.size());
    GraphHost* host = GraphHost::current();
    // Service feature 1 lets family-4 gases without a sensor show in the default mode.
    const bool feature1 = host && host->HasServiceFeature(1);
    switch (mode) {
    case 2:
    case 3:
        // Mode 2 shows every type-4 gas and mode 3 every type-5 gas, in gas order.
        for (int i = 0; i < n; ++i)
            if (m_doc->GetGasDataType(i) == (mode == 2 ? 4 : 5))
                m_displayed.push_back(m_state.traces[std::size_t(i)].get());
        break;
    case 4: {
        int count = 0;
        for (int a = 0; a < n; ++a) {
            if (m_doc->GetGasDataType(a) != 4)
                continue;
            // stelChoice counts only type-4 gases: a choice of 1 picks the second one, and a
            // choice past the last shows nothing.
            if (count++ != m_state.viewMode.stelChoice)
                continue;
            // The chosen STEL gas with the neighbours that exist (instantaneous before, TWA after).
            for (int i : {a - 1, a, a + 1})
                if (i >= 0 && i < n)
                    m_displayed.push_back(m_state.traces[std::size_t(i)].get());
            break;
        }
        break;
    }
    default:
        for (int i = 0; i < n; ++i) {
            // A gas shows only when it passes both tests: a, a family-4 gas without a sensor needs
            // feature 1; b, any gas without a sensor needs hidden channels turned on
            // (m_noSensorChannels non-zero).
            const int type = m_doc->GetGasDataType(i);
            if (type == 4 || type == 5)
                continue;
            const bool sensor = !m_doc->IsGasNoSensor(i);
            const bool a = feature1 || sensor || m_doc->GetGasFamily(i) != 4;
            const bool b = m_noSensorChannels != 0 || sensor;
            if (a && b)
                m_displayed.push_back(m_state.traces[std::size_t(i)].get());
        }
        break;
    }
}

// ---- Rebuild.

void CGraphView::OnInitialUpdate()
{
    // A joined session exists only in this window until it is saved: it counts as changed, so Save is
    // offered and closing the window or the program asks first.
    if (m_doc->GetGasCount() > 0 && m_doc->IsJoined() && m_doc->GetFilePath().isEmpty())
        m_doc->SetModifiedFlag(true);
    // CreateTraces loads the saved state first; the view then always opens in overlay layout and
    // view mode 0, and m_initialised lets later resize events rebuild.
    CreateTraces();
    m_separate = false;
    m_state.viewMode.viewMode = 0;
    m_initialised = true;
    RebuildGraphs();
}

void CGraphView::RebuildGraphs()
{
    // A changed gas count makes the traces again and starts again from the first position.
    if (int(m_state.traces.size()) != m_doc->GetGasCount()) {
        CreateTraces();
        m_firstVisible = 0;
    }
    m_lastNotifying = nullptr;
    // While this is set, resizeEvent does not rebuild and mouse moves do not hand the cursor to
    // another chart.
    m_rebuilding = 1;
    fillDisplayedTraces();

    // m_firstVisible becomes the first position that is not hidden; when every trace is hidden it
    // keeps its previous value.
    for (std::size_t p = 0; p < m_displayed.size(); ++p) {
        if (m_displayed[p]->hidden == 0) {
            m_firstVisible = std::uint8_t(p);
            break;
        }
    }

    // Ordered by the gases' start before any time offset; equal keys keep their order.
    const auto key = [this](const GraphTrace* t) {
        return m_doc->GetGasStartTime(t->gasIndex) -
               OleDateTimeSpan(m_doc->GetGasTimeOffset(t->gasIndex).value());
    };
    std::stable_sort(m_displayed.begin(), m_displayed.end(),
                     [&](const GraphTrace* a, const GraphTrace* b) { return key(a) < key(b); });

    // Each trace's start offset is its gas's start minus the session's start, in days.
    for (GraphTrace* t : m_displayed)
        t->SetStartOffset((m_doc->GetGasStartTime(t->gasIndex) - m_doc->GetStartTime()).days());

    const QSize client = viewport()->size();
    m_current = 0;
    m_chartCount = 0;
    for (GraphTrace* t : m_displayed)
        t->shortName = m_doc->GetGasShortName(t->gasIndex);

    // Two charts per row, each half the viewport wide and half its height: 5 traces in an 800x600
    // viewport give 3 rows of 300, an 800x900 canvas, and cell 3 at (400, 300).
    if (m_separate) {
        m_subsetsPerChart = 1;
        const int n = int(m_displayed.size());
        const int rowHeight = std::max(1, client.height() / 2);
        const int rows = n > 0 ? ((n - 1) / 2) + 1 : 0;
        m_canvas->resize(client.width(), std::max(client.height(), rows * rowHeight));
        const int half = client.width() / 2;
        const std::vector<std::uint8_t>& map = SlotMap(m_state.viewMode.viewMode);
        for (int j = 0; j < n; ++j) {
            // The slot map chooses the chart index, and so the trace position, for cell j; an
            // entry past the trace count falls back to j.
            m_current = j < int(map.size()) ? map[std::size_t(j)] : j;
            if (m_current >= n)
                m_current = j;
            RefreshTraceNames();
            const QRect rect((j % 2) ? half : 0, (j / 2) * rowHeight, half, rowHeight);
            CreateChart(rect);
        }
    } else {
        // Overlay layout makes one chart, index 0, that fills the viewport and holds every
        // displayed trace as a subset.
        m_subsetsPerChart = int(m_displayed.size());
        m_canvas->resize(client);
        RefreshTraceNames();
        CreateChart(QRect(QPoint(0, 0), client));
    }

    // Label positions within their charts.
    if (m_separate) {
        // A label's subset index is its trace's subset within its chart: always 0 in separate
        // layout, and the display position in overlay.
        for (GraphTrace* t : m_displayed)
            for (GraphLabel& label : t->labels)
                if (!label.IsEventLabel())
                    label.subsetIndex = 0;
    } else {
        for (std::size_t s = 0; s < m_displayed.size(); ++s)
            for (GraphLabel& label : m_displayed[s]->labels)
                if (!label.IsEventLabel())
                    label.subsetIndex = int(s);
    }

    // Each chart's annotations are redrawn with m_current pointing at that chart.
    for (int j = 0; j < m_chartCount; ++j) {
        m_current = j;
        RefreshAnnotations();
    }
    m_rebuilding = 0;

    UpdateFrameTitle();
    // The import clears the marker and posts a rebuild, so this branch runs once per marker.
    if (m_doc->GetLabelsMarker())
        ImportLegacyLabels();
    // A label insert that was under way when the charts were recreated resumes here, once the new
    // charts exist.
    if (m_labelGraphRequest) {
        m_labelGraphRequest = 0;
        OnLabelGraph();
    }
    m_current = 0;
    if (m_doc->IsLinearisationLog() && m_doc->GetGasCount() > 0) {
        // A linearisation log shows its results, and its linearity report when it is opened.
        ShowLinearisationResults(true);
        RefreshAnnotations();
        // The report opens by itself only on the first rebuild of this view.
        if (!m_nataShownOnOpen) {
            m_nataShownOnOpen = true;
            OnShowNataReport();
        }
    }
    m_keptCells.clear(); // cells no new chart took
}

void CGraphView::RefreshTraceNames()
{
    // Every displayed trace's name is set back before the naming, so a suffix is added once.
    for (GraphTrace* t : m_displayed)
        t->name = m_doc->GetGasShortName(t->gasIndex);
    MakeTraceNamesUnique();
}

void CGraphView::CreateChart(const QRect& rect)
{
    // Works on the chart at m_current; an index outside 0..kMaxCharts-1 makes nothing and is not
    // counted.
    const int c = m_current;
    if (c < 0 || c >= kMaxCharts)
        return;
    ++m_chartCount;
    // The chart leaves a strip one scroll-bar height tall at the bottom of its cell for the zoom
    // buttons and the scroll bar.
    const int h = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QRect chartRect(rect.left(), rect.top(), rect.width(), std::max(1, rect.height() - h));
    const int stripTop = chartRect.bottom() + 1;

    ChartControls& controls = m_charts[std::size_t(c)];
    // Any chart and controls already at this index are removed first, so one slot never holds two
    // sets.
    destroyControls(c);
    CChart* chart = ChartCreate(kGraphType, true, chartRect, m_canvas, 1001);
    controls.chart = chart;
    // The chart pointer is captured, so the handler knows which chart sent the notification even
    // after m_current has moved.
    connect(chart, &CChart::notify, this, [this, chart](int code) { OnChartNotify(chart, code); });

    controls.scroll = new CScroll(Qt::Horizontal, m_canvas);
    controls.scroll->setProperty("controlId", c);
    // Strip layout: Reset Zoom takes the left 104 pixels, Undo Zoom the right 104, and the scroll
    // bar sits between them with 105 pixels kept at each end.
    controls.scroll->setGeometry(rect.left() + 105, stripTop, std::max(1, rect.width() - 210), h);
    controls.scroll->setEnabled(false);
    controls.scroll->show();
    chart->SetInt(3652, 0);
    controls.reset =
        new ZoomButton(TranslateText(QStringLiteral("Reset Zoom")), ZoomButton::kReset, c, m_canvas);
    controls.reset->setGeometry(rect.left() + 1, stripTop, 104, h);
    controls.undo =
        new ZoomButton(TranslateText(QStringLiteral("Undo Zoom")), ZoomButton::kUndo, c, m_canvas);
    controls.undo->setGeometry(rect.right() - 104, stripTop, 104, h);
    for (ZoomButton* b : {controls.reset.data(), controls.undo.data()}) {
        b->setEnabled(false);
        b->show();
        connect(b, &ZoomButton::zoomPressed, this, &CGraphView::onZoomButton);
    }
    connect(controls.scroll, &QAbstractSlider::actionTriggered, this,
            [this, bar = controls.scroll](int action) {
                // The chart index is looked up from the bar at each action rather than captured.
                const int chart = chartOf(bar);
                switch (action) {
                case QAbstractSlider::SliderSingleStepSub:
                    OnHScroll(LineLeft, 0, chart);
                    break;
                case QAbstractSlider::SliderSingleStepAdd:
                    OnHScroll(LineRight, 0, chart);
                    break;
                case QAbstractSlider::SliderPageStepSub:
                    OnHScroll(PageLeft, 0, chart);
                    break;
                case QAbstractSlider::SliderPageStepAdd:
                    OnHScroll(PageRight, 0, chart);
                    break;
                case QAbstractSlider::SliderToMinimum:
                    OnHScroll(ToLeft, 0, chart);
                    break;
                case QAbstractSlider::SliderToMaximum:
                    OnHScroll(ToRight, 0, chart);
                    break;
                case QAbstractSlider::SliderMove:
                    OnHScroll(ThumbTrack, bar->sliderPosition(), chart);
                    break;
                default:
                    // Actions not listed are left to the bar and do not move it back.
                    return;
                }
                // The bar takes the position the handler chose, not its own step.
                if (bar)
                    bar->setSliderPosition(bar->value());
            });
    // Wheel and drag events on the plot reach eventFilter.
    chart->Plot()->installEventFilter(this);
    chart->Plot()->setAcceptDrops(true); // a trace dragged from a legend entry (GraphViewDrag.cpp)
    if (m_separate) {
        controls.legend = new CSelectButton(m_canvas);
        controls.legend->setProperty("controlId", c);
        controls.legend->SetIcon(405, 16, 16);
        // The report value tells OnLegendButton whose legend was pressed.
        controls.legend->SetReportValue(c);
        // Placed inside the chart's top-right corner and raised so the chart does not cover it.
        controls.legend->setGeometry(QRect(QPoint(chartRect.right() - 65, chartRect.top() + 11),
                                           QPoint(chartRect.right() - 22, chartRect.top() + h + 13)));
        controls.legend->setEnabled(true);
        controls.legend->show();
        controls.legend->raise();
        connect(controls.legend, &CSelectButton::selectPressed, this, &CGraphView::OnLegendButton);
    }

    const int charSet = CharSetFor(Profile::GetInt(QString::fromLatin1(graphkeys::kMisc),
                                                   QString::fromLatin1(graphkeys::kLanguageNumber), 9999));
    // A language number CharSetFor does not list leaves the chart's character set unset.
    if (charSet >= 0)
        chart->SetInt(CharSet, charSet);
    chart->SetInt(3163, 1);
    chart->SetInt(3161, 1);
    chart->SetInt(3160, 1);

    // The titles and fixed properties are set first, then the axes before the data, then the
    // ranges.
    ApplyTitlesAndFonts();
    ApplyFixedChartProperties();
    ApplyChartStyle();
    SetupChartAxes();
    FillChartData();
    SetAxisRanges();
    // The scroll limits start as the x range the chart scaled from its data (taken once the chart
    // has its cells).
    chart->Reinitialize();
    std::tie(m_scrollMin, m_scrollMax) = chart->DataXRange();
    SetFullZoomExtents();

    // After SetupChartAxes may have reordered the traces, each subset's colour is set again with
    // its own axis selected.
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        GraphTrace* t = displayed(c + s);
        if (!t)
            continue;
        chart->SetInt(WorkingAxis, t->yAxisIndex);
        chart->SetInt(3160, 1);
        chart->SetInt(3161, 1);
        chart->SetIndexed(SubsetColours, s, ColourInt(PaletteColour(t->colourCode)));
    }
    // A mixed session with a non-zero time-axis mode starts zoomed to its traces' own time span.
    if (m_doc->HasMixedGases() && m_state.options.timeAxisMode != 0)
        ApplyZoom(false);
    // Event labels are made again at every draw, so the old ones go first.
    RemoveEventLabels();
    AddEventLabels();
    SetGridLines();
    SetTimeAxisLabels();
    ShowPeriodDisplayed();
    ShowGasStatistics();
    ShowHiddenTraces();
    // Put below the scroll bar, buttons and legend button, which share the same canvas.
    chart->lower();
}

void CGraphView::destroyControls(int c)
{
    ChartControls& controls = m_charts[std::size_t(c)];
    // Deleting a null control pointer does nothing; the struct is then reset so that every
    // accessor gives null for this slot.
    if (controls.chart)
        ChartDestroy(controls.chart);
    delete controls.scroll;
    delete controls.undo;
    delete controls.reset;
    delete controls.legend;
    controls = ChartControls();
}

void CGraphView::DestroyCharts()
{
    // Before the charts go, each trace's time offset is written to its gas, and the has-offset
    // flag follows the time-axis mode.
    for (const auto& t : m_state.traces) {
        if (GasPtr gas = m_doc->GetGas(t->gasIndex)) {
            gas->SetTimeOffset(OleDateTime(t->timeOffset));
            gas->SetHasTimeOffset(m_state.options.timeAxisMode != 0);
        }
    }
    for (int k = 0; k < std::min(m_chartCount, int(kMaxCharts)); ++k)
        destroyControls(k);
    // A chart made at a swapped index beyond the count goes as well.
    for (int k = 0; k < kMaxCharts; ++k)
        if (m_charts[std::size_t(k)].chart)
            destroyControls(k);
}

void CGraphView::SetFullZoomExtents()
{
    const int c = m_current;
    CChart* chart = Chart(c);
    GraphTrace* first = displayed(c);
    if (!chart)
        return;
    // A first trace that is already zoomed keeps its zoom: it is applied again instead of the
    // extents being reset.
    if (m_subsetsPerChart >= 1 && first && first->zoomLevel > 0) {
        ApplyZoom(false);
        return;
    }
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        GraphTrace* t = displayed(c + s);
        if (!t)
            continue;
        chart->SetInt(WorkingAxis, t->yAxisIndex);
        const double yMin = chart->GetDouble(YMin);
        const double yMax = chart->GetDouble(YMax);
        // Normally the x extent is the scroll range taken from the chart data.
        double xMin = m_scrollMin, xMax = m_scrollMax;
        // In a mixed session on a shifted time axis, x runs from the first trace's start minus its
        // start offset to the latest end among the chart's traces, each end shifted by its own
        // offsets.
        if (m_doc->HasMixedGases() && m_state.options.timeAxisMode != 0 && first) {
            xMin = (m_doc->GetGasStartTime(first->gasIndex) - OleDateTimeSpan(first->startOffset)).value();
            double most = xMin;
            for (int k = 0; k < m_subsetsPerChart; ++k) {
                if (GraphTrace* u = displayed(c + k)) {
                    const double end = (m_doc->GetGasEndTime(u->gasIndex) - OleDateTimeSpan(u->startOffset) +
                                        OleDateTimeSpan(u->timeOffset))
                                           .value();
                    most = k == 0 ? end : std::max(most, end);
                }
            }
            xMax = most;
        }
        t->SetCurrentZoom(xMin, xMax, yMin, yMax);
    }
}

void CGraphView::RepaintChart(CChart* chart)
{
    if (!chart)
        return;
    // Reinitialize applies the properties; the plot's image is drawn at the chart's next paint (once,
    // however many changes come before it).
    chart->Reinitialize();
    chart->update();
    if (m_separate)
        if (CSelectButton* legend = LegendButtonOf(m_current))
            legend->raise();
}

void CGraphView::SetGridLines()
{
    if (CChart* chart = Chart(m_current)) {
        const GraphOptions& o = m_state.options;
        chart->SetInt(GridLines, GridLinesCode(o.verticalGrid, o.horizontalGrid, o.displayAlarms));
    }
}

// ---- Chart set-up.

void CGraphView::ApplyTitlesAndFonts()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    // Separate and overlay layouts keep their own font sets; separate charts show blank titles
    // instead of the session titles.
    const GraphFontSet& f = m_separate ? m_state.separateFonts : m_state.overlayFonts;
    chart->SetText(MainTitle, m_separate ? QStringLiteral(" ") : FieldText(m_state.options.mainTitle));
    chart->SetText(SubTitle, m_separate ? QStringLiteral(" ") : FieldText(m_state.options.subTitle));
    chart->SetInt(TitleFontSize, f.size);
    chart->SetInt(MainTitleItalic, f.mainTitle.italic);
    chart->SetInt(MainTitleUnderline, f.mainTitle.underline);
    chart->SetInt(MainTitleBold, f.mainTitle.bold);
    chart->SetText(MainTitleFace, FieldText(f.mainTitleFace));
    chart->SetInt(SubTitleItalic, f.subTitle.italic);
    chart->SetInt(SubTitleUnderline, f.subTitle.underline);
    chart->SetInt(SubTitleBold, f.subTitle.bold);
    chart->SetText(SubTitleFace, FieldText(f.subTitleFace));
    chart->SetInt(LabelItalic, f.label.italic);
    chart->SetInt(LabelUnderline, f.label.underline);
    chart->SetInt(LabelBold, f.label.bold);
    chart->SetText(LabelFace, FieldText(f.labelFace));
}

void CGraphView::ApplyFixedChartProperties()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    GraphHost* host = GraphHost::current();
    // Without a host the service level reads as 0.
    const int serviceLevel = host ? host->ServiceLevel() : 0;
    chart->SetInt(2155, 1);
    chart->SetText(3000, QStringLiteral(" "));
    chart->SetDouble(NullValue, double(kNullValue));
    chart->SetDouble(NullValue2, double(kNullValue));
    chart->SetInt(3149, 1);
    chart->SetInt(2975, 2);
    chart->SetInt(3082, 2);
    chart->SetInt(3016, 1);
    chart->SetInt(3018, 1);
    chart->SetInt(2703, 1);
    chart->SetInt(3252, 500000);
    chart->SetInt(3066, 1);
    chart->SetInt(3133, 1);
    chart->SetInt(3134, 2);
    chart->SetInt(3290, 1);
    chart->SetInt(2600, 1);
    // 1 in separate layout, or every displayed trace in overlay.
    chart->SetInt(Subsets, m_subsetsPerChart);
    chart->SetInt(2240, 0);
    chart->SetInt(2180, 0);
    chart->SetInt(2165, serviceLevel == 999 ? 1 : 0);
    chart->SetInt(2938, 1);
    chart->SetInt(2984, m_separate ? -200 : 50);
    chart->SetInt(2985, m_separate ? -25 : 100);
    chart->SetInt(3032, 2);
    chart->SetInt(3104, 20);
    chart->SetInt(3154, 1);
}

void CGraphView::ApplyChartStyle()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    const GraphOptions& o = m_state.options;
    const int width = LineWidthCode(o.traceThickness);
    for (int s = 0; s < m_subsetsPerChart; ++s)
        chart->SetIndexed(LineWidth, s, width);
    if (o.dateAlignment)
        chart->SetInt(3654, 1);
    // Points per subset is the joined sample total for a joined session, otherwise the longest
    // reading count, in each case plus one; an unjoined session with nothing displayed leaves it
    // unset.
    if (m_doc->IsJoined())
        chart->SetInt(Points, m_doc->GetJoinedSampleTotal() + 1);
    else if (!m_displayed.empty())
        chart->SetInt(Points, m_doc->GetMaxReadingCount() + 1);
    // Kept in m_cursorMode either way, but written to the chart only when cursor lines are on.
    m_cursorMode = CursorModeFor(o.snapCursor != 0, m_doc->HasMixedGases(), o.timeAxisMode);
    if (o.cursorLines) {
        chart->SetInt(CursorLines, 1);
        chart->SetInt(chartprop::CursorMode, m_cursorMode);
        chart->SetInt(2620, 0);
    }
    // Border styles other than 0 and 1, and viewing styles above 2, leave the chart's own setting.
    if (o.borderStyle == 0)
        chart->SetInt(2943, 2);
    else if (o.borderStyle == 1)
        chart->SetInt(2943, 1);
    if (o.viewingStyle <= 2)
        chart->SetInt(2230, o.viewingStyle);
    chart->SetInt(ZoomStyle, o.zoomType ? 1 : 3);
    chart->SetInt(3247, 1);
    chart->SetInt(2175, 0);
    chart->SetInt(3215, o.plotMethod == 1 ? 1 : 0);
    if (o.plotMethod == 0) {
        for (GraphTrace* t : m_displayed) {
            chart->SetInt(WorkingAxis, t->yAxisIndex);
            chart->SetInt(3090, 17);
            chart->SetDouble(3427, 0.0);
        }
    }
    // The working axis selects which axis the following per-axis properties apply to.
    for (int s = 0; s < m_subsetsPerChart; ++s) {
        if (GraphTrace* t = displayed(s)) {
            chart->SetInt(WorkingAxis, t->yAxisIndex);
            chart->SetInt(3160, 1);
            chart->SetInt(3161, 1);
        }
    }
    chart->SetInt(3208, 1);
    chart->SetInt(3229, 1);
    chart->SetInt(3305, 0);
}

void CGraphView::SetupChartAxes()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    const GraphColours& col = m_state.colours;
    // A non-zero quick style replaces the individual colours; with 0, the palette colours of the
    // saved codes are set one by one.
    chart->SetInt(GradientMode, col.gradientMode);
    if (col.quickStyle != 0) {
        chart->SetInt(QuickStyle, col.quickStyle);
    } else {
        chart->SetInt(QuickStyle, 0);
        chart->SetInt(GraphBack, ColourInt(PaletteColour(col.graphBack)));
        chart->SetInt(GraphFore, ColourInt(PaletteColour(col.graphFore)));
        chart->SetInt(DeskBack, ColourInt(PaletteColour(col.deskBack)));
        chart->SetInt(DeskFore, ColourInt(PaletteColour(col.deskFore)));
        chart->SetInt(SubsetColours, ColourInt(PaletteColour(col.gasTrace)));
    }
    const int n = m_subsetsPerChart;
    if (n == 1)
        chart->SetIndexed(2624, 0, 0);

    const int c = m_current;
    const bool mixed = m_doc->HasMixedGases();
    m_axes.clear();
    // axisOf maps each subset of this chart to its y axis; m_axes is rebuilt for the current chart
    // alone.
    std::vector<int> axisOf(std::size_t(std::max(0, n)), 0);
    const auto v = [&](int s) {
        GraphTrace* t = displayed(c + s);
        return t ? m_doc->GetGasRangeMax(t->gasIndex) : 0.0f;
    };
    // Overlay charts share axes when the session is mixed or shows 7 or more traces; otherwise
    // every subset gets its own axis.
    const bool grouped = !m_separate && (mixed || int(m_displayed.size()) >= 7);
    if (!grouped) {
        for (int s = 0; s < n; ++s) {
            axisOf[std::size_t(s)] = s;
            m_axes.push_back({v(s), QString(), 1});
        }
    } else {
        // With the one-axis profile flag on in a mixed session, every subset after the first joins
        // axis 0; otherwise a subset joins the first axis with an equal range maximum.
        const bool oneAxis =
            mixed && Profile::GetInt(QString::fromLatin1(graphkeys::kGraph),
                                     QString::fromLatin1(graphkeys::kOneAxisOnOverlay), 0) != 0;
        for (int s = 0; s < n; ++s) {
            int found = -1;
            if (oneAxis && s > 0) {
                found = 0;
            } else {
                // Example: range maxima 100, 1000 and 100 make axis 0 (100, two subsets) and axis
                // 1 (1000, one subset).
                for (std::size_t a = 0; a < m_axes.size(); ++a)
                    if (m_axes[a].value == v(s)) {
                        found = int(a);
                        break;
                    }
            }
            if (found >= 0) {
                axisOf[std::size_t(s)] = found;
                ++m_axes[std::size_t(found)].subsets;
            } else {
                axisOf[std::size_t(s)] = int(m_axes.size());
                m_axes.push_back({v(s), QString(), 1});
            }
        }
        // The traces of axis 0 first, then axis 1, ...; each group in its order.
        std::vector<GraphTrace*> ordered;
        std::vector<int> orderedAxis;
        for (std::size_t a = 0; a < m_axes.size(); ++a)
            for (int s = 0; s < n; ++s)
                if (axisOf[std::size_t(s)] == int(a)) {
                    ordered.push_back(displayed(c + s));
                    orderedAxis.push_back(int(a));
                }
        // This chart's display positions are rewritten in axis order, so the example becomes
        // traces 0, 2, 1 on axes 0, 0, 1; m_displayed itself keeps this order afterwards.
        for (int s = 0; s < n; ++s)
            m_displayed[std::size_t(c + s)] = ordered[std::size_t(s)];
        axisOf = orderedAxis;
        if (mixed) {
            for (int s = 0; s < n; ++s) {
                GraphTrace* t = displayed(c + s);
                AXIS_INFO& axis = m_axes[std::size_t(axisOf[std::size_t(s)])];
                // A mixed session appends the range maximum, truncated to an integer, to each
                // name, e.g. "(0 - 100)"; the axis label takes the name of the last trace on that
                // axis.
                t->name += QStringLiteral("(0 - %1)").arg(int(axis.value));
                axis.text = t->name;
            }
        }
    }
    // Each trace stores its axis for the working-axis selections made later in the set-up.
    for (int s = 0; s < n; ++s)
        if (GraphTrace* t = displayed(c + s))
            t->yAxisIndex = axisOf[std::size_t(s)];

    for (std::size_t a = 0; a < m_axes.size(); ++a)
        chart->SetIndexed(SubsetsPerAxis, int(a), int(m_axes[a].subsets));
    chart->SetIndexed(AxisCount, 0, int(m_axes.size()));

    // The family of the first displayed trace decides the right-axis test for every subset.
    const int family0 = displayed(0) ? int(m_doc->GetGasFamily(displayed(0)->gasIndex)) : 0;
    const bool axisLabels = m_state.options.axisLabels != 0;
    for (int s = 0; s < n; ++s) {
        GraphTrace* t = displayed(c + s);
        if (!t)
            continue;
        const int a = axisOf[std::size_t(s)];
        const int count = m_axes[std::size_t(a)].subsets;
        chart->SetInt(WorkingAxis, a);
        const int colour = ColourInt(PaletteColour(t->colourCode));
        // A trace goes on the right axis only in overlay: below family 4 when its gas has no
        // sensor, and from family 4 up (family 99999 excepted) when the gas has its extra flag.
        const bool right =
            !m_separate && ((family0 < 4 && m_doc->IsGasNoSensor(t->gasIndex)) ||
                            (family0 >= 4 && family0 != 99999 && m_doc->GetGasExtraFlag(t->gasIndex)));
        chart->SetIndexed(SubsetColours, s, colour);
        chart->SetIndexed(SubsetLabels, s, t->name);
        if (right) {
            chart->SetInt(RightAxisColour, mixed ? 0 : colour);
            chart->SetText(RightAxisLabel, AxisLabelWithUnit(mixed ? m_axes[std::size_t(a)].text : t->name,
                                                             t->gasIndex, a, axisOf, c));
            chart->SetInt(RightLabelStyle, (axisLabels || mixed) ? 0 : 2);
            chart->SetInt(LeftLabelStyle, 5);
            chart->SetInt(RightAxis, 1);
        } else {
            // The left axis takes the trace colour only in separate layout or for a non-mixed axis
            // with one subset; otherwise it gets colour 0.
            chart->SetInt(LeftAxisColour, (!mixed && (count <= 1 || m_separate)) ? colour : 0);
            QString label;
            if (mixed && !m_separate) {
                label = m_axes[std::size_t(a)].text;
            } else if (count > 1) {
                QStringList names;
                for (int k = 0; k < n; ++k)
                    if (axisOf[std::size_t(k)] == a && displayed(c + k))
                        names << displayed(c + k)->name;
                label = names.join(QStringLiteral(" & "));
            } else {
                label = t->name;
            }
            chart->SetText(LeftAxisLabel, AxisLabelWithUnit(label, t->gasIndex, a, axisOf, c));
            chart->SetInt(LeftLabelStyle,
                          (axisLabels || (count > 1 && !m_separate) || (mixed && !m_separate)) ? 0 : 2);
            chart->SetInt(RightLabelStyle, 5);
        }
    }
}

// ---- Notifications and commands.

void CGraphView::OnChartNotify(CChart* chart, int code)
{
    // m_chartSwitch marks that notifications have moved to another chart; RecreateGraphs clears
    // it.
    if (chart != m_lastNotifying)
        m_chartSwitch = 1;
    m_lastNotifying = chart;
    // In separate layout the handlers below work on the notifying chart's index; overlay always
    // uses chart 0.
    if (m_separate) {
        for (int k = 0; k < std::min(m_chartCount, int(kMaxCharts)); ++k)
            if (m_charts[std::size_t(k)].chart == chart) {
                m_current = k;
                break;
            }
    } else {
        m_current = 0;
    }
    switch (code) {
    case chartnotify::ZoomBoxDone:
        OnZoomBoxDone();
        break;
    case chartnotify::MouseMove:
        OnChartMouseMove(chart);
        // No cursor hand-over to other charts during a rebuild.
        if (!m_rebuilding && m_separate)
            HandOverCursor(chart);
        break;
    case chartnotify::LeftDown:
        // An armed response-time test takes the click, at the data point the cursor readout last named.
        if (ResponseMode() != 0) {
            MeasureResponseTimes(m_hoveredSample);
            break;
        }
        OnChartButtonDown(chart);
        break;
    case chartnotify::LeftUp:
        OnChartButtonUp(chart);
        break;
    case chartnotify::StepDragEnded:
        EndStepDrag();
        break;
    case chartnotify::RightButton:
        // Without a displayed trace the popup menu opens at once.
        if (m_displayed.empty())
            ShowContextMenu(false, 0);
        else
            OnChartRightButton(chart);
        break;
    case chartnotify::CursorPrompt:
        OnCursorPrompt(chart);
        break;
    default:
        break;
    }
}

void CGraphView::onZoomButton(int action, int chart)
{
    OnZoomMessage(action, chart);
}

bool CGraphView::eventFilter(QObject* watched, QEvent* event)
{
    if (traceDragEvent(watched, event))
        return true;
    // The message is posted rather than handled here, so it runs after the wheel event returns.
    if (event->type() == QEvent::Wheel) {
        // The wheel posts "Mouse Wheel Move" (delta in the high word) for the chart under it.
        for (int k = 0; k < m_chartCount && k < kMaxCharts; ++k) {
            CChart* chart = m_charts[std::size_t(k)].chart;
            if (chart && chart->Plot() == watched) {
                const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
                // A delta of 120 is sent as 0x00780000 and -120 as 0xFF880000; onRegisteredMessage
                // reads the high word back as a signed 16-bit value.
                PostRegisteredMessage(this, msg::MouseWheelMove,
                                      WPARAM_T(std::uint32_t(std::uint16_t(delta)) << 16), LPARAM_T(k));
                return true;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void CGraphView::SetViewMode(int mode)
{
    m_state.viewMode.viewMode = std::uint8_t(mode);
    // The kept cells are offered to the new charts, and any left over are dropped at the end of
    // RebuildGraphs.
    KeepChartCells();
    DestroyCharts();
    RebuildGraphs();
}

void CGraphView::SetLayout(bool separate)
{
    // No change means no rebuild.
    if (m_separate == separate)
        return;
    KeepChartCells();
    DestroyCharts();
    // The flag changes between destroying and rebuilding, so DestroyCharts still sees the old
    // layout's charts.
    m_separate = separate;
    RebuildGraphs();
}

bool CGraphView::OnCommand(int id)
{
    // Window-level commands are tried first and win over the ids below.
    if (RunWindowCommand(id))
        return true;
    switch (id) {
    case cmd::ID_VIEW_INSTANTANEOUS:
        SetViewMode(0);
        return true;
    case cmd::ID_VIEW_ALL_STEL:
        SetViewMode(2);
        return true;
    case cmd::ID_VIEW_ALL_TWA:
        SetViewMode(3);
        return true;
    case cmd::ID_VIEW_STELTWA: {
        QStringList stelNames;
        for (int i = 0; i < m_doc->GetGasCount(); ++i)
            if (m_doc->GetGasDataType(i) == 4)
                stelNames << m_doc->GetGasName(i);
        // With fewer than two STEL gases, the only one (or none) is chosen without asking.
        if (stelNames.size() >= 2) {
            // Several STEL gases: the user picks one; Cancel keeps the view as it is.
            CStelDlg dlg(this);
            dlg.m_names = stelNames;
            if (dlg.DoModal() != QDialog::Accepted)
                return true;
            // The dialog's position is clamped into the list: -1 gives 0, and 5 with 3 names gives
            // 2.
            m_state.viewMode.stelChoice = std::clamp(dlg.m_position, 0, int(stelNames.size()) - 1);
        } else {
            m_state.viewMode.stelChoice = 0;
        }
        SetViewMode(4);
        return true;
    }
    case cmd::ID_INSERT_LABEL:
        OnLabelGraph();
        return true;
    case cmd::ID_VIEW_OVERLAY:
        SetLayout(false);
        return true;
    case cmd::ID_VIEW_SEPARATE:
        SetLayout(true);
        return true;
    case cmd::ID_TOGGLE_HIDDEN_CHANNELS:
        // Toggles whether gases without a sensor are shown, then rebuilds without keeping cells.
        m_noSensorChannels = m_noSensorChannels ? 0 : 1;
        DestroyCharts();
        RebuildGraphs();
        return true;
    case cmd::ID_ZOOM_H:
    case cmd::ID_ZOOM_HV:
        SetZoomType(id == cmd::ID_ZOOM_H ? 1 : 0);
        return true;
    case cmd::ID_REGION_SELECTOR:
        OnRegionSelector();
        return true;
    case cmd::ID_RESET_ZOOM_MENU:
        OnResetZoom();
        return true;
    case cmd::ID_UNDO_ZOOM_MENU:
        OnUndoZoom();
        return true;
    case cmd::ID_FILE_SAVE:
        // Each call builds a new GraphFileCommands over this view, which holds nothing between
        // commands.
        GraphFileCommands(*this).OnFileSave();
        return true;
    case cmd::ID_FILE_SAVE_AS:
        GraphFileCommands(*this).OnFileSaveAs();
        return true;
    case cmd::ID_FILE_CLOSE:
        GraphFileCommands(*this).OnFileClose();
        return true;
    case cmd::ID_TEST_REPORT:
        return OnTestReport();
    case cmd::ID_GRAPH_PREFERENCES:
        OnGraphPreferences();
        return true;
    case cmd::ID_GRAPH_STYLE:
        OnGraphStyle();
        return true;
    case cmd::ID_DO_LINEARISATION:
        OnDoLinearisation();
        return true;
    case cmd::ID_SHOW_CAL_POINTS:
        OnShowCalPoints();
        return true;
    case cmd::ID_SHOW_NATA_REPORT:
        // Handled even when unavailable, so this command never falls through to the export layer.
        if (LinearCommandAvailable(id))
            OnShowNataReport();
        return true;
    case cmd::ID_INSERT_SERIAL_NUMBER:
        OnInsertSerialNumber();
        return true;
    default:
        // Export, e-mail, print and the tabulated view belong to the export layer.
        if (GraphExportHost* host = GraphExportHost::current())
            return host->OnCommand(*this, id);
        // With no export host the command goes on to the main frame.
        return false;
    }
}

bool CGraphView::OnTestReport()
{
    GraphHost* host = GraphHost::current();
    // False without a host, or when the host has no report, so the main frame gets the command.
    return host && host->ShowTestReport(*this);
}

void CGraphView::customEvent(QEvent* event)
{
    // Messages posted with PostRegisteredMessage arrive here as custom events; anything not
    // dispatched goes to the base class.
    if (!dispatchRegistered(event))
        QScrollArea::customEvent(event);
}

LPARAM_T CGraphView::onRegisteredMessage(const RegisteredMessage& message)
{
    // Rebuilds with interaction state reset: regions, region selection, the expanded legend, label
    // moving and step dragging end, and hidden channels show again.
    if (message.id == msg::RecreateGraphs) {
        DestroyCharts();
        m_regions.clear();
        m_regionSelect = false;
        m_legendExpanded = 0;
        m_movingLabel = m_stepDrag = 0;
        // The step boxes are drawn from the linearisation record, which a rebuild keeps.
        m_lastNotifying = nullptr;
        m_chartSwitch = 0;
        m_rangeChange = 0;
        m_noSensorChannels = 1;
        // A label insert in progress becomes a request that RebuildGraphs serves once the charts
        // exist.
        if (m_labelInsert) {
            m_labelInsert = 0;
            m_labelGraphRequest = 1;
        }
        RebuildGraphs();
    } else if (message.id == msg::DisplayEvents) {
        return OnDisplayEvents(message.wParam, message.lParam);
    } else if (message.id == msg::MouseWheelMove) {
        const int chart = int(message.lParam);
        // The current chart changes only for a valid chart index that exists; in overlay it
        // becomes chart 0.
        if (chart >= 0 && chart < m_chartCount && Chart(chart))
            m_current = m_separate ? chart : 0;
        // Reverses the packing done in eventFilter: the high 16 bits are read as signed.
        return OnMouseWheelMove(std::int16_t(std::uint16_t(std::uint32_t(message.wParam) >> 16)));
    }
    return 0;
}

void CGraphView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    const QSize size = viewport()->size();
    // No rebuild before OnInitialUpdate, during a rebuild or at a zero size.
    if (m_initialised && !m_rebuilding && size.width() > 0 && size.height() > 0) {
        KeepChartCells();
        DestroyCharts();
        RebuildGraphs();
    }
}

void CGraphView::ImportLegacyLabels()
{
    // Each label from the document's legacy list becomes a GraphLabel on the trace it names.
    const std::vector<LegacyLabel> labels = legacylabels::Parse(m_doc->GetLegacyLabels());
    CChart* chart = Chart(0);
    // One offset, taken from the first chart's last mouse point and plot rectangle, applies to
    // every imported label.
    const QPoint offset =
        legacylabels::Offset(chart ? chart->LastMouse() : QPoint(), chart ? chart->PlotRect() : QRect());
    for (const LegacyLabel& l : labels) {
        if (l.traceIndex < 0 || std::size_t(l.traceIndex) >= m_state.traces.size())
            continue; // a label naming a missing trace is skipped
        GraphLabel label;
        label.text = l.text;
        label.secondText = l.text;
        label.pointIndex = l.pointIndex;
        label.slotNumber = std::uint16_t(l.slotNumber);
        label.xValue = l.x;
        label.yValue = l.y;
        label.secondX = l.secondX;
        label.secondY = l.secondY;
        label.xOffset = offset.x();
        label.yOffset = offset.y();
        label.subsetIndex = l.traceIndex;
        m_state.traces[std::size_t(l.traceIndex)]->labels.push_back(label);
    }
    // The marker is cleared before the rebuild is posted, so that rebuild does not import again.
    m_doc->SetLabelsMarker(0);
    PostRegisteredMessage(this, msg::RecreateGraphs);
}

// ---- Saving.

bool CGraphView::SaveModified()
{
    return GraphFileCommands(*this).SaveModified();
}

void CGraphView::UpdateFrameTitle()
{
    // A saved session shows its full path and an unsaved one its display name.
    m_title = m_doc->GetFilePath().isEmpty() ? m_doc->GetDisplayName() : m_doc->GetFilePath();
    QWidget* frame = parentWidget();
    // The nearest QMdiSubWindow ancestor takes the title; without one, only m_title changes.
    while (frame && !frame->inherits("QMdiSubWindow"))
        frame = frame->parentWidget();
    if (frame)
        frame->setWindowTitle(m_title);
}
