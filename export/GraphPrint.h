#pragma once
// Printing the charts of a graph window (the window's Print, 57607 with the print dialog, and
// "Print Graph", 32867 on the default printer): landscape pages; the overlay layout prints its one
// chart on one page without a header; the separate layout prints four charts to a page in a 2 x 2
// grid under a header line with the display name and "(Page - n of m)", the pages the print dialog's
// "Pages from ... to" asks for (all without it). Each chart is drawn by the
// chart control's one renderer into its cell, at the printer's resolution; the separate layout's
// charts print monochrome. The print values of the chart properties are set
// before and the screen values restored after; the overlay chart prints in black-and-white line
// types with "Print in B & W Mode". A printed document ends with the "Printing..." message; no
// printer, or a document that cannot start, gives "Could not start print job.". Label-insert mode is
// left before anything is printed.
// Thread rule: user-interface thread only.

class CGraphView;

namespace GraphPrint {

// Chart property ids and values of the print (the chart control's own numbering).
inline constexpr int kViewingStyle = 2230;
inline constexpr int kBorderStyle = 2943;
inline constexpr int kFontSizeX = 3242;
inline constexpr int kFontSizeY = 3244;
inline constexpr int kLineType = 3271;
inline constexpr int kWorkingAxis = 3006;
inline constexpr int kLeftLabelStyle = 3027;
inline constexpr int kRightLabelStyle = 3028;

// True when a document was printed.
bool PrintGraphs(CGraphView& view, bool withDialog);
// Pages of the separate layout for `charts` charts.
int SeparatePages(int charts);
// The pages of a separate-layout print of `pages` pages that the print dialog's "Pages from ... to"
// asks for, from 1: the range clamped to the pages there are, at least its first page; {1, 0} for
// none.
struct PageSpan
{
    int first = 1;
    int last = 0;
};
PageSpan PagesToPrint(int pages, int fromPage, int toPage);
// The restored values: line type of a trace thickness, border style property of a border style.
int LineTypeOf(int thickness);
int BorderValueOf(int borderStyle);

} // namespace GraphPrint
