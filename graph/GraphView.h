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
#include <functional>
#include <memory>
#include <vector>

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include "docview/DocumentHooks.h"
#include "graph/LinearityReport.h"
#include "graph/TraceFill.h"
#include "graph/records/GraphState.h"
#include "platform/RegisteredMessage.h"

class ReadingTimeline;

class CChart;
class CToolTip2;
class Gas;
class QDrag;
class QTimer;
class QFontMetrics;
class CScroll;
class CSelectButton;
class CSessionDoc;
class QMenu;
class LinearityReportWindow;
class QTableView;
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
    // Takes the cells of every chart for the charts the next RebuildGraphs makes (before a
    // DestroyCharts that changes only the layout, the view mode or the size); that rebuild drops
    // what it did not use.
    void KeepChartCells();
    void RefreshTraceNames();
    void RefreshAnnotations();

    // Time-axis markers (GraphViewTimeAxis.cpp).
    void SetTimeAxisLabels();
    void SetRelativeTimeLabels();
    int MarkerCount(int chart) const;
    OleDateTime LastClockLabelTime() const { return m_lastClockLabel; }

    // Utilities (GraphViewUtil.cpp).
    bool HitTestRegion(CChart* chart);
    bool HitTestLabel();
    // Status pane 2 readout at pixel (x, y) of the last notifying chart.
    void ShowDataReadout(int x, int y);
    // The visible part of displayed trace `position` into the main frame's copied-trace slot; false
    // when nothing was copied.
    bool CopyVisibleTrace(int position);
    // "%1.*f" in the C locale; with `replace` every `from` becomes `to`.
    static QString FormatReading(float reading, int decimals, QChar from, QChar to, bool replace);
    static QString FormatDuration(int seconds);
    // Sensor decay with the view's decay levels (a pure form below).
    void ApplySensorDecay(float& reading, int sampleNumber, int sampleCount) const;
    static void SensorDecay(float& reading, int sampleNumber, int sampleCount, double startLevel,
                            double endLevel);
    static int SplitLines(const QString& text, QString& line1, QString& line2, QString& line3);
    double GetPointTime(int chart, int position, int point) const;
    int HoveredSample() const { return m_hoveredSample; }

    // Axis ranges, names and hidden traces (GraphViewData.cpp).
    void SetAxisRanges();
    void MakeTraceNamesUnique();
    void SetTraceHidden(int subset, bool hide);
    void ShowHiddenTraces();
    int FirstVisible() const { return m_firstVisible; }

    // Zoom and scrolling (GraphViewZoom.cpp).
    void ApplyZoom(bool redraw);
    void FitZoomWindow(double& xMin, double& xMax);
    void OnZoomBoxDone();
    // Wheel step at the current chart's last mouse position; `delta` >= 0 zooms in. 1 when it reset.
    int OnMouseWheelMove(int delta);
    void ZoomSeparateCharts(double xMin, double xMax, double yMin, double yMax);
    // action 0 reset, 1 undo, on `chart` (and the charts marked with it).
    void OnZoomMessage(int action, int chart);
    void OnResetZoom() { OnZoomMessage(0, 0); }
    void OnUndoZoom() { OnZoomMessage(1, 0); }
    // A scroll action of `chart`'s bar (Scroll codes below); `position` for the thumb codes.
    void OnHScroll(int code, int position, int chart);
    void SyncScrollBar(int chart);
    void OnLegendButton(int chart);
    void CopyZoomHistory(int target, int source);
    void SetZoomType(int type); // 1 horizontal only, 0 horizontal and vertical
    void OnRegionSelector();
    int ZoomType() const { return m_state.options.zoomType; }
    bool IsRegionSelect() const { return m_regionSelect; }

    // Scroll action codes of OnHScroll.
    enum ScrollCode
    {
        LineLeft = 0,
        LineRight = 1,
        PageLeft = 2,
        PageRight = 3,
        ThumbPosition = 4,
        ThumbTrack = 5,
        ToLeft = 6,
        ToRight = 7,
        EndScroll = 8
    };
    static constexpr int kScrollRange = 1000000000;

    // Annotations (GraphViewAnnotations.cpp): alarm lines and legend, period and statistics tables,
    // day transitions, regions, step boxes, measurement marker and banners.
    void DrawAlarmLines();
    void ShowPeriodDisplayed();
    void DrawDayTransitions();
    void ShowGasStatistics();
    void DrawRegion(const QString& text, double start, double finish, double yMin, double yMax);
    void DrawRegions();
    void DrawStepBoxes();
    void AddLineAnnotation(double x1, double y1, double x2, double y2, std::uint8_t failed);
    void DrawMeasurementMarker();
    void ShowMessageBanner(const QString& text, int table, int location, bool show);
    void SetMeasurement(int trace, double y1, double y2, double x);
    int AnnotationCount() const { return m_annotationCount; }
    int HorizontalLineCount() const { return m_lineCount; }
    bool LegendExpanded() const { return m_legendExpanded != 0; }
    std::pair<double, double> VisibleWindow() const { return {m_visibleStart, m_visibleEnd}; }
    // The text of an event callout: a label of a stacked group of crowded callouts leads with its list
    // position (the number the event list shows), so the stack reads in order; a callout on its own
    // shows its text alone.
    static QString EventCalloutText(int position, const QString& text, bool grouped);
    // Where a user label's text is drawn on a plot: `pixel` (its point plus its offsets) kept 40
    // pixels inside `plot`, the far edge (bottom, right) applied first, so a plot too small for both
    // gives the near one.
    static QPointF KeptInsidePlot(QPointF pixel, const QRect& plot);
    // The period text of the window [a, b] (one date when both fall on the same calendar date).
    static QString PeriodText(const OleDateTime& a, const OleDateTime& b);
    // Screen-data figures of raw reading words [i0, i1) (gap marker and its jump words skipped).
    struct ScreenFigures
    {
        int used = 0;
        double sum = 0.0, minimum = 0.0, maximum = 0.0;
        int above = 0;
    };
    static ScreenFigures ScreenStatistics(const Readings& words, int i0, int i1, unsigned divisor,
                                          double level);
    // The same over the readings of `line` (the words' timeline: its gap words are skipped).
    static ScreenFigures ScreenStatistics(const Readings& words, const ReadingTimeline& line, int i0, int i1,
                                          unsigned divisor, double level);

    // Event labels, label layout and callouts (GraphViewEvents.cpp).
    void RemoveEventLabels();
    void AddEventLabels();
    bool ShowEventDetails(CChart* chart, bool clear, bool all);
    LPARAM_T OnDisplayEvents(WPARAM_T wParam, LPARAM_T lParam);
    void LayOutLabels();
    void DrawLabelCallout(int axis, const QString& text, double x1, double y1, double x2, double y2);
    // The label position (x2, y2) of a callout on a zoomed or hidden trace, from its offsets.
    void CalloutOffsetInWindow(GraphTrace& trace, const GraphLabel& label, double x1, double y1, double& x2,
                               double& y2);

    // Chart mouse interaction (GraphViewMouse.cpp).
    void OnChartButtonDown(CChart* chart);
    void OnChartButtonUp(CChart* chart);
    void OnChartMouseMove(CChart* chart);
    // The graph popup menu over a legend entry (onTrace, its subset) or elsewhere: built as data
    // (ContextMenuModel), shown at the cursor, and the chosen command run (RunContextCommand).
    void ShowContextMenu(bool onTrace, int trace);
    // One item of the popup menu (GraphViewMenu.cpp). Ids: 1 to 19 copy displayed trace id - 1,
    // 20 "Paste", 21 to 23 the time-axis modes, 24 "Delete Trace", 25 "Options", 26 "Styles",
    // 27 "Change Range", 28 "Export...", 29 "Reset Range", 30 "Advanced Range Options...",
    // kMenuSeparator a separator.
    struct MenuItem
    {
        int id = 0;
        QString text;
        bool enabled = true;
        bool checked = false;
        int bitmap = 0;  // 0 none, kCopyMark (recoloured to `colour`) or kPasteMark
        QRgb colour = 0; // the copy mark's colour
    };
    static constexpr int kMenuSeparator = 99;
    static constexpr int kCopyMark = 408;
    static constexpr int kPasteMark = 409;
    // What the popup menu depends on.
    struct MenuFacts
    {
        bool onTrace = false;
        int trace = 0;                // the legend entry's subset
        bool modifiedSession = false; // changed since it was extracted
        bool mixedGases = false;
        int timeAxisMode = 0;
        bool separate = false;
        std::vector<QString> names;  // the displayed traces, in order
        std::vector<QRgb> colours;   // their palette colours
        bool pasteAvailable = false; // the copied-trace slot holds a gas and the session has room
    };
    static std::vector<MenuItem> ContextMenuItems(const MenuFacts& facts);
    std::vector<MenuItem> ContextMenuModel(bool onTrace, int trace) const;
    // The menu of `items` (each action's data is its id); owned by `parent`.
    static QMenu* BuildContextMenu(const std::vector<MenuItem>& items, QWidget* parent);
    // Bitmap kCopyMark with its black turned into `colour`, or kPasteMark; 16 x 16.
    static QPixmap MenuBitmap(int bitmap, QRgb colour);
    // The menu item's icon: MenuBitmap, and the same pixels enlarged two and three times (each pixel
    // a square), so that a menu on a scaled screen draws it sharp instead of smoothing it.
    static QIcon MenuIcon(int bitmap, QRgb colour);
    // Runs popup command `id` of the menu over legend entry `trace` (onTrace) or elsewhere; `trace` is
    // the entry's subset of the current chart. Ids of a trace no longer displayed, and 0 (the menu
    // dismissed), do nothing.
    void RunContextCommand(int id, bool onTrace, int trace);
    void HandOverCursor(CChart* chart);
    // The process-wide hand-over counter and cursor-shown flag.
    static int& HandOverCounter();
    static std::uint8_t& CursorShown();
    // Right button: step box, label edit, range-change cancel, else the popup menu (a pending swap
    // is cancelled after it in separate layout).
    void OnChartRightButton(CChart* chart);
    void EndStepDrag() { m_stepDrag = 0; }
    // The readout text of the chart's cursor prompt record (CursorPrompt.h).
    void OnCursorPrompt(CChart* chart);
    // Separate layout: the first legend click remembers `chart`, the second swaps the two charts'
    // places; `cancel` drops a pending swap and its banner.
    void SwapGraph(int chart, bool cancel);
    void UpdateRangeDrag(bool start);
    void MoveLabel(CChart* chart);
    void MoveSteps(CChart* chart);
    // "Label Graph": the next click on a data point asks for a label text.
    void OnLabelGraph();
    bool IsLabelInsert() const { return m_labelInsert != 0; }
    // Timer 101: the drag-copy's first 200 ms.
    void OnTimer(int id);
    // "Change Range" on displayed trace `trace` (its prompt on the current chart, no zoom box): the
    // next left-button drag gives it a user range.
    void ArmRangeChange(int trace);
    int RangeChangeState() const { return m_rangeChange; }
    // Drag-copy of a trace between session windows (GraphViewDrag.cpp): the drag carries this MIME
    // type and no data (the gas stays in the main frame's copied-trace slot). The runner executes
    // the drag; tests replace it to deliver the drop events themselves.
    static const QString& TraceMimeType();
    static std::function<void(QDrag&)>& TraceDragRunner();
    // A drop of the slot's gas on `target` is taken (paste flag, another chart, a modified session,
    // a gas in the slot, fewer than 20 gases).
    bool AcceptsTraceDrop(const CChart* target) const;
    CToolTip2* ToolTip();

    // Regions of interest and step boxes.
    struct REGION_DETAILS
    {
        QString text;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    struct StepBox
    {
        double x1 = -1.0, x2 = -1.0, y1 = -1.0, y2 = -1.0;
        std::uint8_t failed = 0;
    };
    static constexpr int kMaxStepBoxes = 10;
    std::vector<REGION_DETAILS>& Regions() { return m_regions; }
    // The step boxes of the linearisation record, the one list that drawing and the hit test read:
    // box i runs from (x1, y1) = (window start, high line) to (x2, y2) = (window end, low line).
    int StepBoxCount() const;
    StepBox StepBoxAt(int i) const;
    int HitStep() const { return m_hitStep; }
    std::pair<int, int> HitLabel() const { return {m_hitLabelSubset, m_hitLabelIndex}; }
    void SetScrollLimits(double lower, double upper)
    {
        m_scrollMin = lower;
        m_scrollMax = upper;
    }

    // Graph options and styles: the dialogs work on copies and clones, taken back only after "Use"
    // (GraphViewSettings.cpp). `onRange` opens the options on the range of displayed trace `trace`.
    void OnGraphPreferences();
    void ShowGraphOptions(bool onRange, int trace);
    void OnGraphStyle();
    // Moves every time of the session so that it starts at `newStart` (nothing when it does not move).
    void ShiftSessionOrigin(const OleDateTime& newStart);

    // Graph state <-> the document's graph data.
    void SaveGraphData();
    void LoadGraphData();
    void ImportLegacyLabels();

    // Commands.
    bool OnCommand(int id) override;
    // Command 32972: the test report with this window's response-time results, through GraphHost.
    bool OnTestReport();
    // The response-time test (GraphViewResponse.cpp): commands 32964 and 32965 start the incline or
    // decline test (or cancel the one running); the next chart click hands MeasureResponseTimes the
    // data point under the cursor. The mode is m_state.t90.partA.direction (0 none).
    void OnResponseIncline();
    void OnResponseDecline();
    bool AskResponseTestGas();
    void MeasureResponseTimes(int clickedSample);
    int ResponseMode() const { return m_state.t90.partA.direction; }
    // Ctrl+F11 and Ctrl+F12 become the commands only while no test runs and service feature 0 is
    // granted.
    static bool ResponseKeysAllowed(int mode, bool serviceFeature0) { return mode == 0 && serviceFeature0; }
    // The click prompt (empty: hidden).
    void ShowResponseBanner(const QString& text);
    bool OnUpdateCommand(int id, bool& enabled, bool& checked, QString& text) override;
    // The choices marked with a radio dot: the layout, the view mode, the zoom type and the
    // response-time test, one group each.
    int CommandRadioGroup(int id) const override;
    // The commands of the session window's menu and toolbars that the view runs before the main
    // frame's routing (GraphViewCommands.cpp): labels, events, tile, cascade, the response-time test
    // re-checked. False: not one of them.
    bool RunWindowCommand(int id);
    // The keyboard filter: Ctrl+F11 and Ctrl+F12 start the incline or decline response-time test while
    // none runs and service feature 0 is granted. True when the key was consumed.
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers);
    void OnShowLabels();
    void OnShowEvents();
    int NoSensorChannels() const { return m_noSensorChannels; }

    // Low-range linearisation (GraphViewLinear.cpp; rules in graph/LinearAnalysis.h and
    // graph/LinearityReport.h) on the record m_state.linear. Each command checks again that it is
    // available (LinearCommandAvailable) and does nothing otherwise.
    // Command 32968: the serial and length checks, the onset, the unit's levels and phase, the
    // windows, the results; then the write prompt (second phase) or the final-phase filing.
    void OnDoLinearisation();
    // Command 32971: windows and results again from the record's levels, phase 1.
    void OnShowCalPoints();
    // Averages, flags, factors, step boxes, labels (created with `show`, else updated in place) and
    // the linearity report.
    void ShowLinearisationResults(bool show);
    // The "Write factors to instrument" prompt on chart 0 (table 5; cell 1 OK, cell 2 CANCEL).
    void ShowWriteFactorsPrompt(bool show);
    bool WriteFactorsPromptShown() const;
    // A click on the prompt's cell `id`: 1 hides it and completes the linearisation, 2 hides it.
    void OnWriteFactorsCell(int id);
    // The factors written to the unit and the run filed, through GraphHost.
    void CompleteLinearisation();
    // Command 32995: the serial number of gas 0 from CInsertSN, then the labels updated.
    void OnInsertSerialNumber();
    // The linearity report from the ten window averages (slot order).
    void BuildNataReport(const std::array<float, SSNLinearParamsBlock::kSlots>& averages);
    // Command 32970: hides the report window when visible, else shows, updates and raises it.
    void OnShowNataReport();
    bool NataReportVisible() const;
    const linearreport::Report& NataReport() const { return m_nataReport; }
    // The report window (null when the shell made none).
    LinearityReportWindow* NataReportWindow() const;
    // The report's list for the test report of the unit whose serial-number text is `unitSerialText`
    // (linearreport::MatchesUnit); null when it is not this session's unit or there is no window.
    QTableView* LinearityListFor(const QString& unitSerialText) const;
    // Whether command 32968, 32970, 32971 or 32995 is available to this window now.
    bool LinearCommandAvailable(int id) const;
    // The rule: 32968 device code 133, service feature 1, a unit connected, not a linearisation log;
    // 32971 the same without the unit; 32970 and 32995 feature 1 and a linearisation log.
    static bool LinearCommandRule(int id, unsigned deviceCode, bool feature1, bool connected,
                                  bool linearisationLog);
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
    // The window's title (and so its Windows menu entry): the document's file, or its display name
    // while it has none. Called as the view is built and after the document is saved under a name.
    void UpdateFrameTitle();
    // The units texts by units code (translated).
    const std::array<QString, 20>& UnitsTexts() const { return m_units; }
    // What the export layer writes back: the statistics window of a zoomed session information
    // text, and the visible range a CSV export or tabulated view set when it clamped the first
    // trace's zoom window to its gas.
    struct ExportRanges
    {
        OleDateTime statisticsStart, statisticsEnd, visibleStart, visibleEnd;
    };
    ExportRanges& Ranges() { return m_exportRanges; }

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
    // Actual-time markers of the window [a, b] (OLE dates) on a plot `plotWidth` pixels wide with the
    // overlay font size code: the first marker time and the step, both in days.
    struct TimeStep
    {
        double start = 0.0;
        double step = 0.0;
    };
    static TimeStep TimeLabelStep(double a, double b, int plotWidth, int fontSize);
    // The step of `step` doubled while two neighbouring actual-time labels, written with `metrics`,
    // would run into each other on that plot (a long window's dates are wider than the room the
    // step rule counts on).
    static double SpreadTimeLabels(const TimeStep& step, double a, double b, int plotWidth,
                                   const QFontMetrics& metrics);
    // The text of a relative-time marker at `offset` days from the trace's start.
    static QString RelativeLabel(double offset);
    // The clock or date text of an actual-time marker at `t` and its position (midnight: the date).
    static QString ClockLabel(const OleDateTime& t, double& position);
    // Traces that read alike (same name and data type) numbered "#2", "#3", ... in list order.
    static void NumberAlikeNames(std::vector<QString>& names, const std::vector<int>& dataTypes);
    // The automatic y range of a trace from its minimum and maximum (SetAxisRanges).
    static std::pair<double, double> AutomaticRange(double minimum, double maximum, bool oxygen,
                                                    int decimals);
    // A value through "%1.*f" at `decimals` places and read back (C locale).
    static double RoundPlaces(double value, int decimals);
    // Gas-action percentage of `count` readings above the level out of `readings`: truncated; 0 with
    // no reading.
    static int GasActionPercentage(int count, int readings);

protected:
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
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
    void refreshEveryChart();
    // Clones of the displayed traces, in display order; and putting returned clones in their places.
    std::vector<std::unique_ptr<GraphTrace>> cloneDisplayed() const;
    void takeClonesBack(std::vector<std::unique_ptr<GraphTrace>>& clones);
    GraphSessionInfo sessionInfo() const;
    GraphTrace* displayed(int position) const;
    // An axis label with the unit of its gas appended when every subset on axis `axis` of the chart
    // at `chart` shares it.
    QString AxisLabelWithUnit(const QString& label, int gas, int axis, const std::vector<int>& axisOf,
                              int chart) const;
    void destroyControls(int chart);
    // FillChartData's plain path: one trace's cells into the chart's subset (GraphViewData.cpp).
    TraceFill fillTraceCells(CChart* chart, int subset, const TraceFillKey& key, const Gas& gas) const;
    void applyFill(GraphTrace& t, const TraceFill& fill);
    void onZoomButton(int action, int chart);
    void roundZoomY(int trace, double& yMin, double& yMax) const;
    void clampToFirstGas(double& xMin, double& xMax, bool setLimits);
    bool traceMarked(int chart) const;
    void setScrollBar(int chart, int page, int position, bool enabled);
    int chartOf(CScroll* bar) const;
    // The reading of displayed trace `position`'s gas at `t` (as Gas::GetValueAtTime reads it).
    float readingAt(int position, const OleDateTime& t) const;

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
    std::array<std::vector<TraceFill>, kMaxCharts> m_fills; // per chart, per subset (FillChartData)
    std::vector<KeptTraceCells> m_keptCells;
    QString m_title;
    bool m_initialised = false;
    std::array<int, kMaxCharts> m_markerCounts{};
    OleDateTime m_lastClockLabel = OleDateTime::invalid();
    std::vector<REGION_DETAILS> m_regions;
    ExportRanges m_exportRanges;
    bool m_regionSelect = false;
    int m_hitStep = -1;
    int m_hitLabelSubset = -1;
    int m_hitLabelIndex = -1;
    int m_hoveredSample = -1;
    // Annotations and interaction (GraphViewAnnotations.cpp, GraphViewEvents.cpp, GraphViewMouse.cpp).
    int m_annotationHigh = 0; // slots written above the count (the measurement marker)
    int m_lineCount = 0;      // horizontal lines set; 0 is the average line
    int m_legendExpanded = 0; // the alarm legend shows its body (pointer on its hot spots)
    double m_visibleStart = 0.0, m_visibleEnd = 0.0;
    int m_measureTrace = 0;
    double m_measureY1 = 0.0, m_measureY2 = 0.0, m_measureX = 0.0;
    int m_movingLabel = 0;
    int m_stepDrag = 0;
    int m_moveAllSteps = 0;
    // Mouse interaction (GraphViewMouse.cpp, GraphViewLabels.cpp, GraphViewDrag.cpp).
    int m_rangeChange = 0; // 0 off, 1 armed, 2 dragging
    std::uint8_t m_labelInsert = 0;
    // Set by "Recreate Graphs" while label insert is on: the rebuild turns it on again on the new
    // charts (their properties and banner), then clears it.
    std::uint8_t m_labelGraphRequest = 0;
    std::uint8_t m_dragTimerFlag = 0;
    bool m_dragArmed = false; // a legend press copied its trace; a move with the button down drags
    bool m_leftHeld = false;  // the left button, as the last mouse event on a chart had it
    QPoint m_dragPress;
    QPointer<CChart> m_dragChart;
    QPointer<QTimer> m_dragTimer;
    QPointer<CToolTip2> m_tip;
    void insertLabel(CChart* chart, int subset, int point);
    void editLabel(CChart* chart);
    void endRangeChange(CChart* chart);
    void hideSwapBanners();
    void startTraceDrag(CChart* chart);
    void endTraceDrag();
    bool traceDragEvent(QObject* watched, QEvent* event);
    // Linearisation (GraphViewLinear.cpp).
    void createNataReport();
    // The onset of gas 0's readings (linearanalysis::Onset); -1 when none.
    int linearOnset() const;
    linearreport::Report m_nataReport;
    LinearityReportWindow* m_nataWindow = nullptr; // a child window of this view
    QPointer<QWidget> m_nataWidget;                // the same window, to know it still exists
    bool m_nataShownOnOpen = false;
};
