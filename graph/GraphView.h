#pragma once
// The view of a session window: turns the session's gases into graph traces, chooses which are
// displayed for the view mode, and shows them in charts: all on one chart (overlay layout) or one
// chart per trace, two to a row (separate layout). Every change of view mode, layout or session
// content destroys all charts and rebuilds them; "Recreate Graphs", posted to the view itself, does
// the same after the current handler.
//
// The view reads the session only through its document's accessors, owns its traces (GraphState)
// and its charts (children of the scroll area's canvas) with their buttons and scroll bars.
// Thread rule: user-interface thread only.

#include <array>
#include <cstdint>
#include <vector>

#include <QPointer>
#include <QScrollArea>

#include "docview/DocumentHooks.h"
#include "graph/records/GraphState.h"
#include "platform/RegisteredMessage.h"

class CChart;
class CScroll;
class CSelectButton;
class CSessionDoc;
class ZoomButton;

class CGraphView : public QScrollArea,
                   public MessageReceiver,
                   public ViewHooks,
                   public GraphViewHooks,
                   public CommandTarget
{
    Q_OBJECT
public:
    static constexpr int kMaxCharts = 20;
    static constexpr int kNullValue = -3000; // a reading that marks a gap

    // One y axis of the chart being made.
    struct AXIS_INFO
    {
        float value = 0.0f; // range maximum of the gases drawn against it
        QString text;
        std::uint8_t subsets = 0;
    };

    explicit CGraphView(CSessionDoc* document, QWidget* parent = nullptr);
    ~CGraphView() override;

    CSessionDoc* GetDocument() const { return m_doc; }

    // Start: traces, overlay layout, view mode 0, rebuild.
    void OnInitialUpdate() override;
    void CreateTraces();
    void RebuildGraphs();
    void CreateChart(const QRect& rect);
    void DestroyCharts();
    void SetFullZoomExtents();
    void RepaintChart(CChart* chart);
    void SetGridLines();
    // A chart's notification (in place of WM_COMMAND from the chart).
    void OnChartNotify(CChart* chart, int code);

    // Chart set-up.
    void ApplyTitlesAndFonts();
    void ApplyFixedChartProperties();
    void ApplyChartStyle();
    void SetupChartAxes();
    void FillChartData();
    void ApplyZoom(bool all);
    void RefreshTraceNames();
    void RefreshAnnotations();

    // Graph state <-> the document's graph data.
    void SaveGraphData();
    void LoadGraphData();
    void ImportLegacyLabels();

    // Commands.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, bool& enabled, bool& checked, QString& text) override;
    void SetViewMode(int mode);
    void SetLayout(bool separate);

    // Close question: true when there is nothing to save, the session was saved or the user said No;
    // false on Cancel or a failed save.
    bool SaveModified() override;

    // State the tests and the frame read.
    const std::vector<GraphTrace*>& DisplayedTraces() const { return m_displayed; }
    GraphState& State() { return m_state; }
    int TraceCount() const { return int(m_state.traces.size()); }
    CChart* Chart(int index) const;
    int ChartCount() const { return m_chartCount; }
    int SubsetsPerChart() const { return m_subsetsPerChart; }
    bool IsSeparate() const { return m_separate; }
    int ViewMode() const { return m_state.viewMode.viewMode; }
    int CursorMode() const { return m_cursorMode; }
    int CurrentChart() const { return m_current; }
    void SetCurrentChart(int index) { m_current = index; }
    std::vector<std::uint8_t>& SlotMap(int viewMode);
    const std::vector<AXIS_INFO>& Axes() const { return m_axes; }
    QWidget* Canvas() const { return m_canvas; }
    CScroll* ScrollBarOf(int chart) const;
    ZoomButton* ResetButtonOf(int chart) const;
    ZoomButton* UndoButtonOf(int chart) const;
    CSelectButton* LegendButtonOf(int chart) const;
    bool IsModified() const { return m_modified != 0; }
    void SetModified(bool on) { m_modified = on ? 1 : 0; }
    std::pair<double, double> ScrollLimits() const { return {m_scrollMin, m_scrollMax}; }
    QString Title() const { return m_title; }
    // The units texts by units code (translated).
    const std::array<QString, 20>& UnitsTexts() const { return m_units; }

    // Pure rules.
    static QRgb PaletteColour(int code);
    // Property 2927 by language number; -1 leaves it unset.
    static int CharSetFor(int languageNumber);
    // Line width code of a trace thickness.
    static int LineWidthCode(int thickness);
    // Grid lines property of the vertical, horizontal and display-alarms options.
    static int GridLinesCode(bool vertical, bool horizontal, bool displayAlarms);
    // Cursor mode of the snap option, mixed gases and the time-axis mode.
    static int CursorModeFor(bool snap, bool mixed, int timeAxisMode);
    // Logging interval (seconds) -> step in days.
    static double StepDays(int seconds);

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

private:
    struct ChartControls
    {
        QPointer<CChart> chart;
        QPointer<CScroll> scroll;
        QPointer<ZoomButton> reset;
        QPointer<ZoomButton> undo;
        QPointer<CSelectButton> legend;
    };

    void fillDisplayedTraces();
    GraphSessionInfo sessionInfo() const;
    GraphTrace* displayed(int position) const;
    void destroyControls(int chart);
    void onZoomButton(int action, int chart);

    CSessionDoc* m_doc = nullptr;
    GraphState m_state;
    std::vector<GraphTrace*> m_displayed;
    std::array<std::vector<std::uint8_t>, 4> m_slotMaps; // view modes 0, 2, 3, 4
    int m_noSensorChannels = 1;
    bool m_separate = false;
    std::array<ChartControls, kMaxCharts> m_charts;
    QWidget* m_canvas = nullptr;
    int m_current = 0;
    int m_chartCount = 0;
    int m_subsetsPerChart = 0;
    QPointer<CChart> m_lastNotifying;
    int m_annotationCount = 0;
    std::uint8_t m_chartSwitch = 0;
    std::uint8_t m_rebuilding = 1;
    std::uint8_t m_firstVisible = 0;
    std::array<QString, 20> m_units;
    double m_scrollMin = 0.0;
    double m_scrollMax = 0.0;
    std::uint8_t m_modified = 0;
    int m_cursorMode = 5;
    std::vector<AXIS_INFO> m_axes;
    QString m_title;
    bool m_initialised = false;
};
