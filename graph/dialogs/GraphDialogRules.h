#pragma once
// Rules the graph options and graph styles dialogs share with the graph view, as plain functions:
// the zoom-type entry, the styles page's defaults for missing entries, the overlay page's time-offset
// cells, the range page's stored defaults and which trace clones go back to the view.

#include <array>
#include <vector>

#include <QString>

class GraphTrace;

namespace graphdialogs {

// "Main Graph Prefs"/"Graph Zoom Type" holds the options record's horizontal-only byte, as the
// view's defaults read it (its lowest bit): radio 0 "Horizontal Only" is 1, radio 1 "Horizontal and
// Vertical" is 0.
int ZoomRadioFromEntry(int entry);
int ZoomEntryFromRadio(int radio);

// "Restore Default Settings" of the styles dialog for a missing entry (the view's own defaults use
// colour 7 and the language's face).
inline constexpr int kStylesGasTraceColourDefault = 10;
inline constexpr const char* kStylesFaceDefault = "Arial";

// The overlay page's cells of a time offset (days): whole days, then hours, minutes and seconds of
// the day, after rounding to the nearest second (halves away from zero); a negative offset gives
// components that are negative or 0.
struct OffsetCells
{
    int days = 0, hours = 0, minutes = 0, seconds = 0;
    bool operator==(const OffsetCells&) const = default;
};
OffsetCells SplitOffset(double days);
// The offset of four cell texts (an empty cell counts as 0; any count of hours, minutes or seconds
// is taken as it stands). False when the result lies outside +-3,615,897 days.
bool JoinOffset(const std::array<QString, 4>& cells, double& days);

// The range page's stored defaults: "Graph Style"/"Trace User Range Type", "... Max Range" and
// "... Min Range" with the device suffix, 20 entries each (entry n for gas index n), written as 80,
// 160 and 160 bytes. Missing or empty arrays read as type 1, maximum 110, minimum 10.
inline constexpr int kRangeEntries = 20;
struct RangeDefaults
{
    std::array<int, kRangeEntries> type{};
    std::array<double, kRangeEntries> maximum{};
    std::array<double, kRangeEntries> minimum{};
};
RangeDefaults ReadRangeDefaults(int deviceCode);
// Writes the type and limits of `traces` at their gas indexes; the other entries keep their values.
void SaveRangeDefaults(int deviceCode, const std::vector<const GraphTrace*>& traces);
// Gives each of `traces` the stored type and limits of its gas index.
void RestoreRangeDefaults(int deviceCode, const std::vector<GraphTrace*>& traces);

// A clone handed back by a dialog replaces the view's trace only when its gas index names one of the
// view's `traceCount` traces; any other clone is dropped.
bool CloneGoesBack(int gasIndex, int traceCount);

// The lists of the range and colour pages: one row per axis when the session has mixed origins or
// more than six traces, else one row per trace.
bool RowsStandForAxes(bool mixed, int traceCount);
// The trace a colour-page row recolours: with rows per axis, the first trace drawn on that axis
// (`traceAxes`: each trace's axis index, in trace order); else trace `row`. -1 when there is none.
int ColourRowTrace(int row, bool rowsAreAxes, const std::vector<int>& traceAxes);

} // namespace graphdialogs
