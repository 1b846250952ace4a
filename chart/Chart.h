#pragma once
// The chart control that the graph, print and export code drive: a widget holding a QCustomPlot,
// set up through numbered properties (ChartProps.h). Values stay until changed; setters only store,
// and the plot takes them at the next Reinitialize (also run before any read that depends on the
// layout, and queued after every change). QCustomPlot draws the axes, date-time ticks, graphs with
// gaps, legend, titles and selection box; the control draws nothing itself. The plot's image is drawn
// at the paint that shows it: the changes made between two paints cost one drawing, and a chart out
// of sight (its window not painted, scrolled out of its window's view, of no size) draws nothing
// until a paint reaches it.
//
// Long series: each subset keeps its cells and a min/max index of them (MinMaxIndex.h); its
// QCPGraph holds only the per-pixel-column summary of the visible x range, rebuilt on every range
// change and resize.
//
// Coordinates: x values are OLE dates (days), y values readings; pixels are the control's own client
// coordinates. User actions come out as `notify(code)` (chartnotify codes).
// Ownership: a child of its parent widget. Thread rule: user-interface thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "chart/CellArray.h"
#include "chart/MinMaxIndex.h"

class QCustomPlot;
class QCPAxis;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPTextElement;
class QCPAbstractItem;
class QMouseEvent;
class QCPLayoutGrid;
class ChartTableElement;
class QCPPainter;

class CChart : public QWidget
{
    Q_OBJECT
public:
    struct HotSpot
    {
        int kind = 0; // charthot kinds
        int data0 = 0;
        int data1 = 0;
    };
    // One property write, kept while the write log is on (tests read the set-up sequence).
    struct Write
    {
        int property = 0;
        int index = -1; // index, subset or axis; -1 for a plain property
        QVariant value;
    };

    explicit CChart(QWidget* parent = nullptr);
    ~CChart() override;

    void SetInt(int property, int value);
    int GetInt(int property) const;
    void SetDouble(int property, double value);
    // Axis limits (3055, 3060, 3620, 3625) read back as the plot shows them.
    double GetDouble(int property);
    void SetText(int property, const QString& text);
    QString GetText(int property) const;
    void SetIndexed(int property, int index, const QVariant& value);
    QVariant GetIndexed(int property, int index) const;
    // Cells: 3013 (x, OLE date) and 2140 (y) of (subset, point); the arrays grow as needed.
    void SetCell(int property, int subset, int point, double value);
    double GetCellDouble(int property, int subset, int point) const;
    // All cells of one subset at once. Long series come as CellArray (taken over as they are); a
    // std::vector is copied into one.
    void SetSubsetCells(int subset, chart::CellArray x, chart::CellArray y);
    void SetSubsetCells(int subset, const std::vector<double>& x, const std::vector<double>& y);
    // A subset's cells with their index, handed from a chart about to go to the chart made next for
    // the same series (a layout or view-mode switch, a resize), so that no cell is filled or indexed
    // again. Gap cells may already read NaN; the index is taken over only when it was made with the
    // same null values as the receiving chart has.
    struct SubsetCells
    {
        chart::CellArray x;
        chart::CellArray y;
        minmax::Index index;
        bool indexed = false; // index is that of y
        double null1 = 0.0, null2 = 0.0;
    };
    // Leaves the subset without cells.
    SubsetCells TakeSubsetCells(int subset);
    void SetSubsetCells(int subset, SubsetCells cells);
    // Drops every subset's cells and summary (ChartDestroy: the storage is free before the widget
    // goes).
    void ReleaseCells();
    // Deletes the chart from the event loop once no answer to one of its own mouse events is running
    // (ChartDestroy). An answer can run an event loop (the popup menu, a dialog) in which the owner
    // rebuilds its charts, and the plot goes on with its handling of the event after the answer: a
    // chart deleted by that loop left the plot writing into freed memory.
    void DeleteWhenIdle();

    // direction 1: values (vx, vy) -> pixels (px, py); 0: pixels -> values. On the subset's y axis.
    void ConvertCoords(int subset, double& px, double& py, double& vx, double& vy, int direction);
    void Reinitialize();
    void ResetImage();
    // Whether the plot's drawing waits for the paint that shows it (its properties changed since it
    // was last painted: it was not painted yet, or is out of sight).
    bool IsDrawingWaiting() const { return m_replotPending; }
    HotSpot HitTest(const QPoint& pixel);
    QPoint LastMouse() const { return m_lastMouse; }
    QRect PlotRect();
    // The x range the data span (OLE dates), as the automatic scale takes it.
    std::pair<double, double> DataXRange() const;

    void SetExportSize(int width, int height);
    bool ExportJpeg(const QString& path);
    QImage ClipboardImage();
    // Draws the chart into `target` (logical units of `painter`) on a printer or PDF page: laid out
    // at the target's size and drawn at the device's resolution through the painter's transform, the
    // texts at their screen size in logical units (ChartRender.cpp).
    void Render(QCPPainter& painter, const QRect& target);

    // Vertical markers and table annotations (ChartMarkers.cpp, ChartTables.cpp).
    // Subsets drawn (3080): the listed subset numbers; every subset until a list is first set.
    void SetVisibleSubsets(const std::vector<int>& subsets);
    const std::vector<int>& VisibleSubsets() const { return m_visibleSubsets; }
    // Cell (row, column) of the working table (2977): text 2954, hot-spot id 2956, others stored.
    void SetTableCell(int property, int row, int column, const QVariant& value);
    QVariant GetTableCell(int table, int property, int row, int column) const;
    // Table property (2951 rows, 2952 columns, 2968 shown, ...) of table `table`.
    int GetTableInt(int table, int property) const;
    // Pixel rectangle of a shown table cell with a text; empty when not drawn.
    QRect TableCellRect(int table, int row, int column);
    // The marker texts and positions as drawn (prefix removed), in slot order.
    std::vector<std::pair<double, QString>> DrawnMarkers();
    // Readings of a subset beyond its axis's shown range, in the visible x range: each such subset
    // shows a mark at the edge it crosses ("▲ 21.8" at the top, "▼ -2" at the bottom) in its colour.
    struct RangeMark
    {
        int subset = 0;
        bool above = true;    // beyond the top (false: below the bottom)
        double extreme = 0.0; // the highest (lowest) reading beyond it
    };
    std::vector<RangeMark> RangeMarks();

    // Horizontal lines and graph annotations (ChartAnnotations.cpp).
    struct DrawnAnnotation
    {
        int slot = 0; // the graph-annotation index, or the horizontal-line index
        int type = 0; // graph annotation type (3246) or line style (3216)
        double x = 0.0, y = 0.0;
        QString text;
        int colour = 0;
        int axis = 0;
    };
    // What the last apply drew: horizontal lines and graph annotations, in index order.
    std::vector<DrawnAnnotation> DrawnLines();
    std::vector<DrawnAnnotation> DrawnAnnotations();
    // The hot-spot record (2610) of the last mouse event: the element under the pointer.
    HotSpot LastHotSpot() const { return m_hot; }
    void ClearHotSpot();
    // The cursor line (2617 not 0) as drawn: its pixel x, or -1 when not shown.
    int CursorLineX() const { return m_cursorX; }
    // Whether the pointer is over the chart: set by its moves and presses, cleared when it leaves.
    bool PointerOver() const { return m_pointerOver; }
    // Places the cursor line and its prompt again at the pointer's last position, as a move there
    // would: for axes that changed under a pointer that did not move. Nothing when the pointer is not
    // over the chart.
    void RefreshCursor();
    // The value prompt beside the cursor line as drawn: its text (empty when none) and its box.
    QString CursorPromptText() const;
    QRect CursorPromptRect() const;
    // The cursor prompt record (3162): what the readout beside the cursor line shows. The owner
    // reads and rewrites it on notification CursorPrompt.
    struct CursorPrompt
    {
        int kind = 0; // 0 or 1 a reading, 2 seconds after the start
        int subset = 0;
        double value = 0.0;
        QString text; // at most 500 bytes in the language's code page
    };
    CursorPrompt& PromptRecord() { return m_prompt; }

    QCustomPlot* Plot() const { return m_plot; }
    QCPGraph* SubsetGraph(int subset) const;
    QCPAxis* SubsetAxis(int subset) const;
    int SubsetAxisIndex(int subset) const;
    // The write log is on from creation (a chart takes a few hundred property writes).
    void SetWriteLogging(bool on) { m_logging = on; }
    const std::vector<Write>& WriteLog() const { return m_log; }
    void ClearWriteLog() { m_log.clear(); }

signals:
    void notify(int code);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The plot is drawn again at its next paint (eventFilter, ChartCursor.cpp).
    void drawAtNextPaint();

    struct Subset
    {
        chart::CellArray x; // OLE dates
        chart::CellArray y; // NaN = not drawn
        minmax::Index index;
        bool indexDirty = true;
        double yMin = 0.0, yMax = 0.0;
        bool hasY = false;
        // The summary last handed to the graph and what it was made for; a
        // summary is made again only when the cells, the x range or the width change.
        minmax::Summary summary;
        double summaryLo = 0.0, summaryHi = 0.0;
        int summaryColumns = 0;
        bool summaryValid = false;
        std::uint64_t summaryGraphs = 0; // the graph generation that holds it (0: none)
    };

    static bool IsAxisProperty(int property);
    static bool IsTableProperty(int property);
    static bool IsAnnotationProperty(int property);
    void annotationChanged();
    void tablesChanged();
    void queueApply();
    void applyMarkers();
    void applyTables();
    void applyAnnotations();
    void updateRangeMarks();
    // The cursor line and its prompt (ChartCursor.cpp).
    void moveCursorLine();
    void hideCursor();
    bool snapCursor(int mode, int& subset, std::ptrdiff_t& cell);
    bool cursorCellShown(int subset, std::ptrdiff_t cell) const;
    bool hitAnnotation(const QPoint& pixel, HotSpot& hot);
    bool hitTable(const QPoint& pixel, HotSpot& hot);
    void log(int property, int index, const QVariant& value);
    void changed();
    void ensureApplied();
    void ensureAxes();
    void apply();
    void applyTitles();
    void applyColours();
    void applyAxes();
    // Each subset's per-column summary for the visible x range at `columns` columns (0: the plot's
    // width in pixels).
    void refreshSummaries(int columns = 0);
    void prepareSubsets();
    // The two null-data values (3268, 3656); NaN for one not set.
    std::pair<double, double> nullValues() const;
    int workingAxis() const;
    int axisInt(int property, int axis, int def) const;
    double axisDouble(int property, int axis, double def) const;
    QString axisText(int property, int axis) const;
    void onPress(QMouseEvent* event);
    void onMove(QMouseEvent* event);
    void onRelease(QMouseEvent* event);
    void onBox(const QRect& rect, QMouseEvent* event);
    // Emits notify(code), counted as an answer running (DeleteWhenIdle). False when the chart is gone
    // or waits to be deleted once the answer has ended: the caller then touches nothing more.
    bool emitNotify(int code);

    QCustomPlot* m_plot = nullptr;
    QCPTextElement* m_mainTitle = nullptr;
    QCPTextElement* m_subTitle = nullptr;
    std::map<int, int> m_ints;
    std::map<int, double> m_doubles;
    std::map<int, QString> m_texts;
    std::map<std::pair<int, int>, QVariant> m_indexed; // (property, index); axis properties by axis
    std::vector<Subset> m_subsets;
    std::vector<QCPAxis*> m_axes;        // by axis index
    std::vector<int> m_subsetAxis;       // axis index of each subset
    std::vector<QCPGraph*> m_graphs;     // by subset
    std::uint64_t m_graphGeneration = 0; // counts the times the graphs were made afresh
    bool m_dirty = true;
    bool m_applyQueued = false;
    bool m_annotationsDirty = false;
    bool m_tablesDirty = false;
    bool m_layoutStale = true; // the plot layout wants an update before pixels are converted
    bool m_replotPending = false; // a replot waits for the plot's next paint
    bool m_logging = true;
    std::vector<Write> m_log;
    QPoint m_lastMouse;
    QSize m_exportSize{640, 480};
    double m_autoXMin = 0.0, m_autoXMax = 1.0;
    std::vector<int> m_visibleSubsets;
    bool m_visibleSet = false;
    std::vector<QCPAbstractItem*> m_markerItems;
    std::vector<QCPAbstractItem*> m_rangeMarkItems; // owned by the plot
    std::vector<RangeMark> m_rangeMarks;
    std::vector<std::pair<double, QString>> m_drawnMarkers;
    std::map<std::pair<int, int>, int> m_tableInts;                  // (table, property)
    std::map<std::tuple<int, int, int, int>, QVariant> m_tableCells; // (table, property, row, column)
    std::vector<ChartTableElement*> m_tableElements;                 // owned by the plot's layouts
    std::map<int, QCPLayoutGrid*> m_tableStacks;                     // inset stacks by alignment
    std::vector<QCPAbstractItem*> m_annotationItems;
    std::vector<DrawnAnnotation> m_drawnLines;
    std::vector<DrawnAnnotation> m_drawnAnnotations;
    std::vector<std::pair<QCPAbstractItem*, int>> m_hotAnnotations; // hot-spot marker, slot
    HotSpot m_hot;
    CursorPrompt m_prompt;
    QCPItemStraightLine* m_cursorLine = nullptr; // owned by the plot
    QCPItemText* m_promptItem = nullptr;         // owned by the plot
    int m_cursorX = -1;
    bool m_pointerOver = false;
    int m_answersRunning = 0;      // notify answers on the stack (emitNotify)
    bool m_deleteWhenIdle = false; // DeleteWhenIdle came while an answer was running
};

// The operations as the graph code names them.
CChart* ChartCreate(int type, bool visible, const QRect& rect, QWidget* parent, int controlId);
void ChartDestroy(CChart* chart);
