#pragma once
// The rules of the chart's cursor line and its value prompt, as pure functions: which cell a snapped
// cursor goes to, and where the prompt's box stands beside the line.

#include <cstddef>

#include <QRect>
#include <QSize>

namespace cursorsnap {

// How far (in cells, each way) the search for a cell with a reading goes past cells without one
// (NaN: a gap). Gaps are single cells; the bound keeps a long run of empty cells from costing a pass.
inline constexpr std::size_t kGapReach = 1024;

// The cell whose x is nearest `x` among the first `n` cells of `xs` (ascending) whose `ys` is a
// number; ties go to the earlier cell. -1 when there is none within reach.
std::ptrdiff_t NearestCell(const double* xs, const double* ys, std::size_t n, double x);

// The prompt's box (pixels): `gap` pixels right of the line at `lineX`, or left of it when it would
// pass the plot's right edge (and stays right when it fits neither side); vertically centred on
// `anchorY`, then moved to lie inside the plot.
QRect PromptRect(int lineX, int anchorY, const QSize& box, const QRect& plot, int gap = 4);

} // namespace cursorsnap
