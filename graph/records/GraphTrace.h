#pragma once
// The graph view's state for one gas of the open session: which gas it shows, its names, colour and
// symbol, its y axis and user range, its time offsets, its labels and its zoom history. The session
// file keeps a trace as four named blocks ("TraceLabelBlock", "TraceMainBlock", "TraceZoomBlock",
// "TraceRangeBlock") inside the trace's own container (SaveToBlocks / LoadFromBlocks).
//
// Zoom history: 20 entries of (x-min, x-max, y-min, y-max), x as OLE dates, y in the trace's units.
// Entry 0 is the full extent, 1..19 zoom steps; the level stays in 0..19.
// Plain value type owned by the graph view; user-interface thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/model/Gas.h"
#include "data/model/SSNGraphTraceBlocks.h"
#include "graph/records/GraphLabel.h"
#include "platform/OleDateTime.h"

class GraphTrace
{
public:
    using ZoomEntry = SSNGraphTraceZoomBlock::ZOOM_INFO;
    static constexpr int kZoomEntries = 20;
    static constexpr double kStartOffsetLimit = SSNGraphTraceMainBlock::kRelativeStartLimit; // days

    GraphTrace() = default;
    virtual ~GraphTrace() = default;

    // A new trace with this one's members, except the dates of the maximum and minimum and the y-axis
    // index, which keep their constructed values.
    std::unique_ptr<GraphTrace> Clone() const;

    // The trace's own container (version 0, kind 0): "TraceLabelBlock" (saved labels only: event
    // labels are left out), "TraceMainBlock", "TraceZoomBlock" (entries 0..level), "TraceRangeBlock".
    void SaveToBlocks(QByteArray& out) const;
    // Reads what the container holds; a missing or short block leaves its members as they are. False
    // (nothing changed) when the bytes are not a container.
    bool LoadFromBlocks(const QByteArray& bytes);

    ZoomEntry GetFullZoom() const { return zoom[0]; }
    // Entry i, i taken modulo nothing: callers pass 0..19 (out of range gives entry 0).
    ZoomEntry GetZoomAt(int i) const;
    // The entry of the current level, after clamping the level into 0..19 (the clamp is stored).
    ZoomEntry GetCurrentZoom();
    void SetCurrentZoom(double xMin, double xMax, double yMin, double yMax);
    // The level clamped into 0..19.
    static int ClampZoomLevel(int level);

    // Start offset: valid only inside +-kStartOffsetLimit days.
    void SetStartOffset(double days);

    QString name;
    QString shortName;
    ReadingsPtr readings;     // attached by the view; never stored
    double startOffset = 0.0; // days: the gas's start minus the session's start
    bool startOffsetValid = true;
    double timeOffset = 0.0; // days: the user's shift of the trace; its status is always valid
    std::vector<GraphLabel> labels;
    std::uint8_t marked = 0; // zoom and scroll with the other marked charts; not stored
    std::uint8_t hidden = 0;
    bool secondFlag = false; // kept and written back unchanged
    int colourCode = 0;      // palette index, stored as given (one byte in the file)
    int symbolCode = 0;
    int gasIndex = 0;
    float maximum = 0.0f;
    OleDateTime maximumTime;
    float minimum = 0.0f;
    OleDateTime minimumTime;
    int yAxisIndex = 0;
    std::uint8_t userRangeType = 0;
    double userMaximum = 0.0;
    double userMinimum = 0.0;
    int zoomLevel = 0;
    std::array<ZoomEntry, kZoomEntries> zoom{};
};
