#pragma once
// The graph view's records that travel with the session file, as plain structs, and the rules that
// write them into the document's graph data ("GraphDataBlock") and read them back, after the profile
// defaults of "Main Graph Prefs" and "Graph Style" (keys in GraphProfileKeys.h).
//
// Graph data: a named-block container (version 0, kind 0) holding one "GraphTraceBlock" per trace in
// trace order (the trace's own container, GraphTrace::SaveToBlocks), then "GraphOptionsBlock"
// (SSNGraphOptionsBlock, 4098 bytes), "LinearParamsBlock" (SSNLinearParamsBlock) and "T90Block"
// (SSNT90Block). A missing block leaves its record at the default.
//
// Texts are 8-bit in the code page of the chosen language, zero-terminated in 500-byte fields.
// No widgets; user-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "data/model/SSNGraphOptionsBlock.h"
#include "data/model/SSNLinearParamsBlock.h"
#include "data/model/SSNT90Block.h"
#include "graph/records/GraphTrace.h"
#include "platform/OleDateTime.h"

// The options record (offsets of its 1036-byte memory form in brackets).
struct GraphOptions
{
    TextField<500> mainTitle{};         // (0)
    TextField<500> subTitle{};          // (500)
    std::uint8_t showGasStatistics = 0; // (1000)
    std::uint8_t statisticsScope = 0;   // (1001) 0 "Use Screen Data Only", 1 "Use Entire Session"
    std::uint8_t displayAlarms = 0;     // (1002)
    std::uint8_t negativeSuppress = 0;  // (1003)
    std::uint8_t reserved1004 = 0;
    std::uint8_t borderStyle = 0;
    std::uint8_t viewingStyle = 0;
    std::uint8_t traceThickness = 0;
    std::uint8_t reserved1008 = 0;
    std::uint8_t plotMethod = 0;
    std::uint8_t axisLabels = 0;
    std::uint8_t printBlackWhite = 0;
    std::uint8_t verticalGrid = 0;
    std::uint8_t horizontalGrid = 0;
    std::uint8_t cursorLines = 0;
    std::uint8_t dateAlignment = 0;
    std::uint8_t dayTransition = 0;
    std::uint8_t snapCursor = 0;
    std::uint8_t graphStyle = 0; // only kept
    std::uint8_t zoomType = 0;   // 1 = horizontal only
    std::uint8_t showLabels = 0;
    std::uint8_t showEvents = 0;
    std::uint8_t timeAxisMode =
        0; // (1022) 0 actual, 1 "Relative Time (0:0:0)", 2 "Relative Time (Date/Time)"
    std::uint8_t reserved1023 = 0;
    OleDateTime relativeStart; // (1024, status at 1032) start of time-axis mode 2
};

// Gas action and sensor decay.
struct GasActionRecord
{
    std::uint8_t gasActionFlag = 0;
    std::uint8_t sensorDecayFlag = 0;
    double gasActionLevel = 0.0;
    double decayStartLevel = 0.0;
    double decayEndLevel = 0.0;
    double readingSum = 0.0;     // recomputed at every chart fill
    int gasActionCount = 0;      // recomputed likewise
    int gasActionPercentage = 0; // whole percent; the block's 16-bit field at 34
};

using GraphFontSet = SSNGraphOptionsBlock::Fonts;

// Palette codes of the view's 16 colours unless stated.
struct GraphColours
{
    std::uint8_t graphBack = 0;
    std::uint8_t graphFore = 0;
    std::uint8_t deskBack = 0;
    std::uint8_t deskFore = 0;
    std::uint8_t reserved = 0;
    std::uint8_t gasTrace = 0;
    std::uint8_t quickStyle = 0;   // passed to the chart as it is
    std::uint8_t gradientMode = 0; // likewise
};

struct GraphViewModeRecord
{
    std::uint8_t stelTwaFlag = 0; // some gas is STEL or TWA
    std::uint8_t viewMode = 0;    // 0 Instantaneous, 2 All STEL, 3 All TWA, 4 Stel/Twa
    int stelChoice = 0;           // ordinal of the chosen STEL gas (low byte stored)
};

struct GraphState
{
    std::vector<std::unique_ptr<GraphTrace>> traces; // one per gas, in gas order, at most 20
    GraphOptions options;
    GasActionRecord gasAction;
    GraphFontSet overlayFonts;
    GraphFontSet separateFonts;
    GraphColours colours;
    GraphViewModeRecord viewMode;
    SSNLinearParamsBlock linear;
    SSNT90Block t90;
};

// What the defaults need of the session (filled by the view from its document).
struct GraphSessionInfo
{
    QString instrumentName;
    QString displayName;
    int deviceCode = 0;
    bool mixedGases = false;
    int firstGasFamily = 0;
    bool linearisationLog = false;
    std::uint64_t firstGasSerial = 0;
    SSNLinearParamsBlock linear; // the session's own linearisation record
};

namespace graphstate {

inline constexpr const char* kTraceBlock = "GraphTraceBlock";
inline constexpr const char* kOptionsBlock = "GraphOptionsBlock";
inline constexpr const char* kLinearBlock = "LinearParamsBlock";
inline constexpr const char* kT90Block = "T90Block";

// The graph data of `state` (SaveGraphData).
QByteArray SaveGraphData(const GraphState& state);
// Profile defaults, then titles and ranges, then the saved state of `data` (when not empty) over them.
// A saved trace replaces trace i only when i is below the number of traces. False when `data` is not
// empty and not a container (the defaults stay).
bool LoadGraphData(GraphState& state, const QByteArray& data, const GraphSessionInfo& info);
// Defaults of "Graph Style" and "Main Graph Prefs", including each trace's symbol and colour codes.
void LoadGraphPrefs(GraphState& state, int languageNumber);
// Titles, user ranges, statistics and negative suppress; time-axis mode 0; the session's
// linearisation record.
void LoadTitlesAndRanges(GraphState& state, const GraphSessionInfo& info);

// One record <-> its block.
QByteArray WriteOptionsBlock(const GraphState& state);
bool ReadOptionsBlock(GraphState& state, const QByteArray& block);
QByteArray WriteTraceBlock(const GraphState& state, int trace);
bool ReadTraceBlock(GraphState& state, int trace, const QByteArray& block);
QByteArray WriteLinearParamsBlock(const GraphState& state);
bool ReadLinearParamsBlock(GraphState& state, const QByteArray& block);
QByteArray WriteT90Block(const GraphState& state);
bool ReadT90Block(GraphState& state, const QByteArray& block);

// Pure rules of the defaults.
// The suffix of the range keys by device code: " TA", " TB", " TD", " TC" or " 5300".
QString RangeKeySuffix(int deviceCode);
// The code of trace i in a "Trace Annotation Type" / "Trace Color Type" text: the two digits at 2i,
// or the default text's pair when they are missing or not digits.
int TraceCodeAt(const QString& text, const QString& defaultText, int trace);
// The default face of the title fonts for a language number.
QString DefaultFontFace(int languageNumber);
// The main title of a linearisation log.
QString LinearisationTitle(std::uint64_t gasSerial);

} // namespace graphstate
