#pragma once
// Min/max summary of a long series for drawing: a per-block index of a subset's cells (built once
// when the cells change) and the per-pixel-column summary of a visible x range (rebuilt on every
// range change and resize). Each column keeps, in x order, the lowest and the highest point of every
// run of drawn values, and a gap (NaN) wherever the series has one, so a single-point spike and a gap
// survive at any zoom. Plain functions; no Qt widgets.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace minmax {

inline constexpr std::size_t kBlock = 64; // cells per index block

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
    std::vector<Block> blocks;
};

// The index of `y` (NaN = gap).
Index Build(const std::vector<double>& y);

struct Summary
{
    std::vector<double> x;
    std::vector<double> y; // NaN marks a gap
};

// The summary of the cells whose x lies in [xLo, xHi] (plus one cell each side, so lines run to the
// edges), `columns` pixel columns wide. `x` is non-decreasing. When the range holds no more than
// 2 x columns cells they are returned as they are.
Summary Summarise(const std::vector<double>& x, const std::vector<double>& y, const Index& index, double xLo,
                  double xHi, int columns);

} // namespace minmax
