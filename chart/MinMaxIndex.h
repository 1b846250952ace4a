#pragma once
// Min/max summary of a long series for drawing: a two-level index of a subset's cells (built once
// when the cells change) and the per-pixel-column summary of a visible x range (rebuilt on every
// range change and resize). Each column keeps, in x order, the lowest and the highest point of every
// run of drawn values, and a gap (NaN) wherever the series has one, so a single-point spike and a gap
// survive at any zoom. Plain functions; no Qt widgets.
//
// Index levels: blocks of kBlock cells, and groups of kGroup blocks. A column takes whole groups and
// blocks without a gap as their two extremes, and walks a block with a gap cell by cell, so the
// summary of a wide range touches a few thousand entries, not every cell.
//
// Everything runs on the calling thread: a subset of 1,000,000 cells is indexed in a few
// milliseconds, and worker threads measured slower than one thread on a busy machine.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace minmax {

inline constexpr std::size_t kBlock = 64;                   // cells per index block
inline constexpr std::size_t kGroup = 64;                   // blocks per index group
inline constexpr std::size_t kGroupCells = kBlock * kGroup; // cells per index group

struct Block
{
    double min = 0.0;
    double max = 0.0;
    std::uint32_t minAt = 0; // cell index of the minimum
    std::uint32_t maxAt = 0;
    bool hasGap = false; // a NaN lies in the block (the block is then walked cell by cell)
    bool hasValue = false;
};

struct Index
{
    std::vector<Block> blocks; // block b covers cells [b x kBlock, (b + 1) x kBlock)
    std::vector<Block> groups; // group g covers blocks [g x kGroup, (g + 1) x kGroup)
    // The extremes of the whole series (hasValue false when every cell is a gap).
    Block all;
};

// The index of `y` (NaN = gap).
Index Build(std::span<const double> y);
// Replaces every cell equal to `null1` or `null2` by NaN (a NaN null matches nothing) and returns
// the index of the result: one pass over the cells instead of two.
Index BuildReplacing(std::span<double> y, double null1, double null2);

struct Summary
{
    std::vector<double> x;
    std::vector<double> y; // NaN marks a gap
};

// The summary of the cells whose x lies in [xLo, xHi] (plus one cell each side, so lines run to the
// edges), `columns` pixel columns wide. `x` is non-decreasing. When the range holds no more than
// 2 x columns cells they are returned as they are.
Summary Summarise(std::span<const double> x, std::span<const double> y, const Index& index, double xLo,
                  double xHi, int columns);

} // namespace minmax
