#pragma once
// Property ids, notification codes and hot-spot kinds of the chart control (CChart), named once.
// The graph view, printing and export code use these numbers; what each does in the control is said
// beside it. Ids not listed here are stored and read back but change nothing drawn.

namespace chartprop {

// Chart type of ChartCreate.
inline constexpr int kGraphType = 304;

// Titles and fonts (texts; font flags 0/1).
inline constexpr int MainTitle = 2105;
inline constexpr int SubTitle = 2110;
inline constexpr int TitleFontSize = 2435; // size code 0..4
inline constexpr int MainTitleFace = 2445;
inline constexpr int MainTitleBold = 2450;
inline constexpr int MainTitleItalic = 2455;
inline constexpr int MainTitleUnderline = 2460;
inline constexpr int SubTitleFace = 2485;
inline constexpr int SubTitleBold = 2490;
inline constexpr int SubTitleItalic = 2495;
inline constexpr int SubTitleUnderline = 2500;
inline constexpr int LabelFace = 2525;
inline constexpr int LabelBold = 2530;
inline constexpr int LabelItalic = 2535;
inline constexpr int LabelUnderline = 2540;
inline constexpr int CharSet = 2927; // only stored

// Data.
inline constexpr int Subsets = 2115;
inline constexpr int Points = 2120;
inline constexpr int SubsetLabels = 2125; // indexed text
inline constexpr int CellY = 2140;        // cell: reading
inline constexpr int CellX = 3013;        // cell: OLE date
inline constexpr int NullValue = 3268;    // double: a reading that is not drawn (a gap)
inline constexpr int NullValue2 = 3656;

// Colours (0xRRGGBB).
inline constexpr int SubsetColours = 2190; // indexed; as a plain int the default subset colour
inline constexpr int DeskBack = 2320;
inline constexpr int DeskFore = 2325;
inline constexpr int GraphFore = 2335;
inline constexpr int GraphBack = 2340;
inline constexpr int QuickStyle = 2672; // 0 colours as set; 1.. a preset scheme
inline constexpr int GradientMode = 2703;
// Line type, indexed by subset: 0 thin, 6 medium, 10 thick; 1 to 4 dashed, dotted, dash-dotted and
// dash-dot-dotted, and the same four again after every fifth type (thin below 6, medium below 10,
// thick from 10).
inline constexpr int LineWidth = 3271;
// 0 colour; 1 monochrome (every subset drawn in the graph's foreground colour, told apart by its
// line type); 2 monochrome with a symbol of its own on each subset.
inline constexpr int ViewingStyle = 2230;

// Axes.
inline constexpr int SubsetsPerAxis = 3001; // indexed by axis
inline constexpr int LeftAxisLabel = 3005;
inline constexpr int WorkingAxis = 3006;
inline constexpr int LeftLabelStyle = 3027;
inline constexpr int RightLabelStyle = 3028;
inline constexpr int LeftAxisColour = 3036;
inline constexpr int RightAxisColour = 3037;
inline constexpr int YScaleMode = 3050; // of the working axis: 0 automatic, 3 manual
inline constexpr int YMin = 3055;       // of the working axis
inline constexpr int YMax = 3060;
inline constexpr int AxisCount = 3059; // element 0
inline constexpr int RightAxisLabel = 3255;
inline constexpr int RightAxis = 3286; // 1: the working axis is drawn on the right
inline constexpr int XScaleMode = 3615;
inline constexpr int XMin = 3620;
inline constexpr int XMax = 3625;
inline constexpr int GridLines = 3100; // 0 both, 1 horizontal only, 2 vertical only, 3 none

// Interaction.
inline constexpr int HotAnnotation = 2610;
inline constexpr int CursorMode = 2617;
inline constexpr int CursorLines = 2622;
inline constexpr int LastMouse = 2637; // readable: QPoint in pixels
inline constexpr int PlotRect = 3049;  // readable: QRect in pixels
inline constexpr int ZoomBoxXMin = 3248;
inline constexpr int ZoomBoxXMax = 3249;
inline constexpr int ZoomBoxYMin = 3284;
inline constexpr int ZoomBoxYMax = 3285;
inline constexpr int ZoomStyle = 3282;      // 0 no box, 1 horizontal-only box, 3 horizontal and vertical
inline constexpr int VisibleSubsets = 3080; // CChart::SetVisibleSubsets: the subsets drawn

// Vertical markers, indexed by slot: position (OLE date), label (a two-character placement prefix,
// "|h" or "|B", then the text), type (8 a labelled vertical line, 0 a cleared slot), fourth value.
inline constexpr int MarkerPosition = 3218;
inline constexpr int MarkerLabel = 3219;
inline constexpr int MarkerType = 3221;
inline constexpr int MarkerFourth = 3222;
inline constexpr int MarkerStyle = 3029;     // only stored
inline constexpr int XAxisTitle = 3056;      // text under the x axis
inline constexpr int XAxisTitleStyle = 3244; // only stored

// Horizontal lines (3003, 3216, 3213, 3217, 3214), graph annotations (3002, 3291, 3292, 3246, 3236,
// 3293, 3089) and the cursor line (2617): see ChartAnnotations.cpp.

// Table annotations: 2977 selects the working table (its number); the table properties below belong
// to the working table; cells by CChart::SetTableCell (row, column).
inline constexpr int WorkingTable = 2977;
inline constexpr int TableRows = 2951;
inline constexpr int TableColumns = 2952;
inline constexpr int TableCellSymbol = 2953;  // cell; only stored
inline constexpr int TableCellText = 2954;    // cell text
inline constexpr int TableCellColour = 2955;  // cell; only stored
inline constexpr int TableCellHotSpot = 2956; // cell hot-spot id; non-zero cells are hot spots
inline constexpr int TablePlacement = 2961;   // only stored: the table is drawn at the plot's top left
inline constexpr int TableLook = 2962;
inline constexpr int TableBorder = 2964;
inline constexpr int TableWidth = 2965;
inline constexpr int TableRow = 2966;
inline constexpr int TableShown = 2968; // 1 drawn, 0 hidden

} // namespace chartprop

// Notification codes (CChart::notify).
namespace chartnotify {
inline constexpr int LeftDown = 3954;
inline constexpr int ZoomBoxDone = 3966;
inline constexpr int RightButton = 3968;
inline constexpr int MouseMove = 3969;
inline constexpr int LeftUp = 3971;
inline constexpr int StepDragEnded = 3972;
inline constexpr int CursorPrompt = 3979;
} // namespace chartnotify

// Hot-spot kinds of CChart::HitTest.
namespace charthot {
inline constexpr int None = 0;
inline constexpr int LegendEntry = 1;       // data 0: subset
inline constexpr int DataPoint = 5;         // data 0: subset, data 1: point
inline constexpr int GraphAnnotation = 6;   // data 0: annotation index
inline constexpr int TableCellBase = 23;    // 23 + n: a hot cell of table n; data 0: column, data 1: row
inline constexpr int HiddenTraceEntry = 24; // a cell of table 1 (the hidden-trace table)
} // namespace charthot
