#pragma once
// What the session information text (the graph window's Info command) reads of the graph window,
// besides the session itself: the displayed traces, chart 0's visible time range, the statistics
// settings and sums, the units texts and the window's duration formatter; and the one thing it
// writes back, the statistics window of a zoomed pass.
//
// The graph window is below this layer, so an adapter here in export/ implements this interface over
// CGraphView and its CSessionDoc; tests implement it over an in-memory Session.
// Thread rule: user-interface thread only.

#include <vector>

#include <QString>
#include <QStringList>

#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "platform/OleDateTime.h"

// One displayed trace, in display order.
struct SessionInfoTrace
{
    int gasIndex = 0;     // the gas of the session it shows
    QString name;         // the trace's name text
    ReadingsPtr readings; // the trace's readings (the gas's when null)
    float minimum = 0.0f; // whole-trace extremes, display units
    float maximum = 0.0f;
    OleDateTime minimumTime; // when the extremes were read
    OleDateTime maximumTime;
    int zoomLevel = 0;     // current zoom level; above 0 the trace is zoomed
    double zoomXMin = 0.0; // the current zoom entry's x range, OLE dates
    double zoomXMax = 0.0;
};

// The graph window's settings and sums the text reports.
struct SessionInfoWindow
{
    std::vector<SessionInfoTrace> traces;
    QStringList unitsTexts; // by units code, translated
    QString filePath;       // the document's file path; empty before the first save
    bool gasActionOn = false;
    double gasActionLevel = 0.0;
    bool sensorDecayOn = false;
    bool negativeSuppressOn = false;
    double wholeSessionSum = 0.0; // sum of the first trace's readings over the whole session
    int wholeSessionPercent = 0;  // percentage of them above the gas-action level
};

class SessionInfoSource
{
public:
    virtual ~SessionInfoSource() = default;

    // The document's session; null for a window without one.
    virtual SessionPtr GetSession() const = 0;
    virtual SessionInfoWindow GetWindow() const = 0;
    // Chart 0's visible time range (the data x values at the plot's left and right edges), as the
    // chart control reports it; false when the window has no chart.
    virtual bool GetVisibleRange(OleDateTime& start, OleDateTime& end) const = 0;
    // Stores the statistics window of a zoomed pass in the graph window.
    virtual void SetStatisticsWindow(const OleDateTime& start, const OleDateTime& end) = 0;
    // The graph window's duration text (days, hours, minutes, seconds with translated words).
    virtual QString FormatDuration(int seconds) const = 0;
};
