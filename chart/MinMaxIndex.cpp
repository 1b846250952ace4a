#include "chart/MinMaxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace minmax {

namespace {

void Merge(Block& into, const Block& b)
{
    into.hasGap = into.hasGap || b.hasGap;
    if (!b.hasValue)
        return;
    if (!into.hasValue || b.min < into.min) {
        into.min = b.min;
        into.minAt = b.minAt;
    }
    if (!into.hasValue || b.max > into.max) {
        into.max = b.max;
        into.maxAt = b.maxAt;
    }
    into.hasValue = true;
}

// Blocks and groups of groups [g0, g1); with Replace, null cells become NaN on the way.
template <bool Replace>
void BuildGroups(double* y, std::size_t n, double null1, double null2, Index& index, std::size_t g0,
                 std::size_t g1)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t g = g0; g < g1; ++g) {
        Block group;
        const std::size_t bEnd = std::min(index.blocks.size(), (g + 1) * kGroup);
        for (std::size_t b = g * kGroup; b < bEnd; ++b) {
            Block blk;
            const std::size_t end = std::min(n, (b + 1) * kBlock);
            for (std::size_t i = b * kBlock; i < end; ++i) {
                double v = y[i];
                if constexpr (Replace) {
                    if (v == null1 || v == null2) {
                        y[i] = nan;
                        v = nan;
                    }
                }
                if (std::isnan(v)) {
                    blk.hasGap = true;
                    continue;
                }
                if (!blk.hasValue || v < blk.min) {
                    blk.min = v;
                    blk.minAt = std::uint32_t(i);
                }
                if (!blk.hasValue || v > blk.max) {
                    blk.max = v;
                    blk.maxAt = std::uint32_t(i);
                }
                blk.hasValue = true;
            }
            index.blocks[b] = blk;
            Merge(group, blk);
        }
        index.groups[g] = group;
    }
}

template <bool Replace> Index BuildIndex(double* y, std::size_t n, double null1, double null2)
{
    Index index;
    index.blocks.resize((n + kBlock - 1) / kBlock);
    index.groups.resize((index.blocks.size() + kGroup - 1) / kGroup);
    BuildGroups<Replace>(y, n, null1, null2, index, 0, index.groups.size());
    for (const Block& g : index.groups)
        Merge(index.all, g);
    return index;
}

// The first position in [from, last) whose x is not below `value`, searched outwards from `hint`
// (the cells of the next column usually lie about as far on as those of the last one).
std::size_t LowerBoundNear(std::span<const double> x, std::size_t from, std::size_t last, std::size_t hint,
                           double value)
{
    hint = std::clamp(hint, from, last);
    std::size_t lo = from, hi = last;
    if (hint < last && x[hint] < value) {
        // Gallop forwards: the answer lies after hint.
        std::size_t step = 1;
        lo = hint + 1;
        while (lo + step < last && x[lo + step] < value) {
            lo += step + 1;
            step *= 2;
        }
        hi = std::min(last, lo + step + 1);
    } else if (hint > from) {
        // Gallop backwards: the answer lies at or before hint.
        std::size_t step = 1;
        hi = hint;
        while (hi > from + step && !(x[hi - step - 1] < value)) {
            hi -= step + 1;
            step *= 2;
        }
        lo = hi > from + step + 1 ? hi - step - 1 : from;
    }
    return std::size_t(
        std::lower_bound(x.begin() + std::ptrdiff_t(lo), x.begin() + std::ptrdiff_t(hi), value) - x.begin());
}

// Collects one column: the lowest and highest point of each run of values, a NaN at each gap.
class ColumnWriter
{
public:
    ColumnWriter(std::span<const double> x, Summary& out) : m_x(x), m_out(out) {}

    void value(std::size_t i, double v) { take(i, v, i, v); }
    void block(const Block& b, std::span<const double> y) { take(b.minAt, y[b.minAt], b.maxAt, y[b.maxAt]); }
    void gap(std::size_t i)
    {
        flush();
        if (m_out.y.empty() || !std::isnan(m_out.y.back())) {
            m_out.x.push_back(m_x[i]);
            m_out.y.push_back(std::numeric_limits<double>::quiet_NaN());
        }
    }
    void flush()
    {
        if (!m_open)
            return;
        if (m_minAt == m_maxAt) {
            emit(m_minAt, m_min);
        } else if (m_minAt < m_maxAt) {
            emit(m_minAt, m_min);
            emit(m_maxAt, m_max);
        } else {
            emit(m_maxAt, m_max);
            emit(m_minAt, m_min);
        }
        m_open = false;
    }

private:
    void take(std::size_t minAt, double min, std::size_t maxAt, double max)
    {
        if (!m_open || min < m_min) {
            m_min = min;
            m_minAt = minAt;
        }
        if (!m_open || max > m_max) {
            m_max = max;
            m_maxAt = maxAt;
        }
        m_open = true;
    }
    void emit(std::size_t i, double v)
    {
        m_out.x.push_back(m_x[i]);
        m_out.y.push_back(v);
    }

    std::span<const double> m_x;
    Summary& m_out;
    bool m_open = false;
    double m_min = 0.0, m_max = 0.0;
    std::size_t m_minAt = 0, m_maxAt = 0;
};

} // namespace

Index Build(std::span<const double> y)
{
    // Read only: the replacing pass is not instantiated.
    return BuildIndex<false>(const_cast<double*>(y.data()), y.size(), 0.0, 0.0);
}

Index BuildReplacing(std::span<double> y, double null1, double null2)
{
    return BuildIndex<true>(y.data(), y.size(), null1, null2);
}

Summary Summarise(std::span<const double> x, std::span<const double> y, const Index& index, double xLo,
                  double xHi, int columns)
{
    Summary out;
    const std::size_t n = std::min(x.size(), y.size());
    if (n == 0)
        return out;
    if (xHi < xLo)
        std::swap(xLo, xHi);
    std::size_t first =
        std::size_t(std::lower_bound(x.begin(), x.begin() + std::ptrdiff_t(n), xLo) - x.begin());
    std::size_t last =
        std::size_t(std::upper_bound(x.begin(), x.begin() + std::ptrdiff_t(n), xHi) - x.begin());
    first = first > 0 ? first - 1 : 0;
    last = std::min(n, last + 1); // exclusive
    if (first >= last)
        return out;
    columns = std::max(columns, 1);
    if (last - first <= std::size_t(columns) * 2) {
        out.x.assign(x.begin() + std::ptrdiff_t(first), x.begin() + std::ptrdiff_t(last));
        out.y.assign(y.begin() + std::ptrdiff_t(first), y.begin() + std::ptrdiff_t(last));
        return out;
    }
    out.x.reserve(std::size_t(columns) * 4);
    out.y.reserve(std::size_t(columns) * 4);
    const double width = (xHi - xLo) / double(columns);
    const bool indexed = index.blocks.size() * kBlock >= n;
    const bool grouped = indexed && index.groups.size() * kGroup >= index.blocks.size();
    std::size_t i = first;
    std::size_t span = (last - first) / std::size_t(columns) + 1; // cells of the last column
    while (i < last) {
        // The column of cell i (the cells just outside the range join the first and last columns);
        // it runs to the first cell of the next column.
        const double column = width > 0
                                  ? std::clamp(std::floor((x[i] - xLo) / width), 0.0, double(columns - 1))
                                  : double(columns - 1);
        std::size_t end = last;
        if (column < double(columns - 1))
            end = LowerBoundNear(x, i, last, i + span, xLo + (column + 1.0) * width);
        if (end <= i)
            end = i + 1;
        span = end - i;
        ColumnWriter col(x, out);
        std::size_t k = i;
        while (k < end) {
            if (grouped && k % kGroupCells == 0 && k + kGroupCells <= end) {
                const Block& g = index.groups[k / kGroupCells];
                if (!g.hasGap) {
                    if (g.hasValue)
                        col.block(g, y);
                    k += kGroupCells;
                    continue;
                }
            }
            if (indexed && k % kBlock == 0 && k + kBlock <= end) {
                const Block& b = index.blocks[k / kBlock];
                if (!b.hasGap) {
                    if (b.hasValue)
                        col.block(b, y);
                    k += kBlock;
                    continue;
                }
            }
            const double v = y[k];
            if (std::isnan(v))
                col.gap(k);
            else
                col.value(k, v);
            ++k;
        }
        col.flush();
        i = end;
    }
    return out;
}

} // namespace minmax
