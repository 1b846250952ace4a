/*
 * Gives each stored graph setting one spelling, shared by the code that reads it and the code that
 * writes it: four section names, then the keys of each section, with the defaults that have a name
 * of their own. Some keys are stems: the range keys take a device suffix, and the font keys are
 * built from a title, a layout and a style word, so "Graph Style" also holds entries not listed
 * here.
 */
#pragma once
// Profile sections, keys and defaults of the graph view's settings, named once. The graph defaults
// (GraphState.h) read them at every load; the options and styles dialogs write them.
// Key spellings are the stored ones (including "Graph Plot Mehtod"): they must not be corrected.

namespace graphkeys {

inline constexpr const char* kMainPrefs = "Main Graph Prefs";
inline constexpr const char* kStyle = "Graph Style";
inline constexpr const char* kGraph = "Graph";
inline constexpr const char* kMisc = "Miscellaneous";

// "Main Graph Prefs".
inline constexpr const char* kZoomType = "Graph Zoom Type"; // 1 = "Horizontal Only"
// Read through Bit, so only the low bit counts: a stored 3 reads as 1.
inline constexpr int kZoomTypeDefault = 1;
inline constexpr const char* kPlotMethod = "Graph Plot Mehtod";
// Read through Byte, which keeps the low 8 bits; 2 applies when the entry is absent.
inline constexpr int kPlotMethodDefault = 2;
inline constexpr const char* kAxisLabels = "Graph Axis Labels";
inline constexpr const char* kPrintBlackWhite = "Print in B & W Mode";
inline constexpr const char* kVerticalGrid = "Vertical Grid Lines";
inline constexpr const char* kHorizontalGrid = "Horizontal Grid Lines";
inline constexpr const char* kCursorLines = "Graph Cursor Lines";
inline constexpr const char* kDayTransition = "Show Day Transition";
inline constexpr const char* kSnapCursor = "Snap Cursor to Data Point";
inline constexpr const char* kDateAlignment = "Graph Date Alignment";
inline constexpr const char* kShowLabels = "Show Labels";
inline constexpr const char* kShowEvents = "Show Events";
inline constexpr const char* kShowGasStatistics = "Show Gas Statistics";
// Stored with the opposite sense of statisticsScope: a stored 0 gives scope 1, any other value
// gives scope 0.
inline constexpr const char* kStatsEntireSession = "Show Stats for entire session";
inline constexpr const char* kNegativeSuppress = "Negative Suppress";

// "Graph Style".
inline constexpr const char* kBorderStyle = "Graph Border Style";
inline constexpr const char* kViewingStyle = "Graph Viewing Style";
inline constexpr const char* kTraceThickness = "Trace thickness";
inline constexpr const char* kDisplayAlarms = "Display Alarms";
inline constexpr const char* kOverlayGraphStyle = "Overlay Graph Style";
inline constexpr const char* kSeparateGraphStyle = "Separate Graph Style";
// Each colour entry is read as one byte; the defaults (8, 0, 1, 0, 7) are given where ReadPrefs
// reads them.
inline constexpr const char* kGraphBack = "Graph Back Ground Color";
inline constexpr const char* kGraphFore = "Graph Fore Ground Color";
inline constexpr const char* kDeskBack = "Desk Back Ground Color";
inline constexpr const char* kDeskFore = "Desk Fore Ground Color";
inline constexpr const char* kGasTraceColour = "Gas Trace Color";
inline constexpr const char* kQuickStyle = "Graph Quick Style";
inline constexpr const char* kGradientMode = "Graph Gradient Mode";
// Both sizes default to 2; LoadFontSet picks one of them by layout name.
inline constexpr const char* kOverlayFontSize = "Overlay Font Size";
inline constexpr const char* kSeparateFontSize = "Separate Font Size";
inline constexpr const char* kTraceAnnotationType = "Trace Annotation Type";
// Two decimal digits per trace, twenty pairs: trace i reads the characters at 2i and 2i+1, so
// trace 3 reads "03" and gets 3. TraceCodeAt falls back to this text when the stored one lacks the
// pair.
inline constexpr const char* kTraceAnnotationDefault = "0001020304050607080910111213141516171819";
inline constexpr const char* kTraceColourType = "Trace Color Type";
// Same layout: trace 0 reads "13", trace 1 reads "03".
inline constexpr const char* kTraceColourDefault = "1303101506110407020514001213141516171819";
// When this entry is absent, the instrument name becomes the main title and the display name the
// sub title.
inline constexpr const char* kMainTitle = "Graph Main Title";
inline constexpr const char* kSubTitle = "Graph Sub Title";
// A binary entry of little-endian 32-bit types, one per trace; the key ends with RangeKeySuffix's
// suffix, e.g. "Trace User Range Type TA".
inline constexpr const char* kUserRangeType = "Trace User Range Type";
// Little-endian doubles, one per trace; a trace without one gets 110 as maximum and 10 as minimum.
inline constexpr const char* kUserMaxRange = "Trace User Max Range";
inline constexpr const char* kUserMinRange = "Trace User Min Range";

// "Graph".
inline constexpr const char* kOneAxisOnOverlay = "One Axis On Overlay";

// "Miscellaneous".
inline constexpr const char* kLanguageNumber = "Language Number";

} // namespace graphkeys
