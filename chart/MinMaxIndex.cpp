#include "chart/MinMaxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace minmax {

Index Build(const std::vector<double>& y)
{
    Index index;
    index.blocks.resize((y.size() + kBlock - 1) / kBlock);
    for (std::size_t b = 0; b < index.blocks.size(); ++b) {
        Block& blk = index.blocks[b];
        const std::size_t end = std::min(y.size(), (b + 1) * kBlock);
        for (std::size_t i = b * kBlock; i < end; ++i) {
            const double v = y[i];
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
    }
    return index;
}

namespace {

// Collects one column: the lowest and highest point of each run of values, a NaN at each gap.
class ColumnWriter
{
public:
    ColumnWriter(const std::vector<double>& x, Summary& out) : m_x(x), m_out(out) {}

    void value(std::size_t i, double v) { take(i, v, i, v); }
    void block(const Block& b, const std::vector<double>& y)
    {
        take(b.minAt, y[b.minAt], b.maxAt, y[b.maxAt]);
    }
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

    const std::vector<double>& m_x;
    Summary& m_out;
    bool m_open = false;
    double m_min = 0.0, m_max = 0.0;
    std::size_t m_minAt = 0, m_maxAt = 0;
};

} // namespace

Summary Summarise(const std::vector<double>& x, const std::vector<double>& y, const Index& index, double xLo,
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
    std::size_t i = first;
    while (i < last) {
        // The column of cell i (the cells just outside the range join the first and last columns);
        // it runs to the first cell of the next column.
        const double column = width > 0
                                  ? std::clamp(std::floor((x[i] - xLo) / width), 0.0, double(columns - 1))
                                  : double(columns - 1);
        std::size_t end = last;
        if (column < double(columns - 1)) {
            const double columnEnd = xLo + (column + 1.0) * width;
            end = std::size_t(
                std::lower_bound(x.begin() + std::ptrdiff_t(i), x.begin() + std::ptrdiff_t(last), columnEnd) -
                x.begin());
        }
        if (end <= i)
            end = i + 1;
        ColumnWriter col(x, out);
        std::size_t k = i;
        while (k < end) {
            const std::size_t b = k / kBlock;
            if (k % kBlock == 0 && k + kBlock <= end && b < index.blocks.size() && !index.blocks[b].hasGap) {
                if (index.blocks[b].hasValue)
                    col.block(index.blocks[b], y);
                k += kBlock;
                continue;
            }
            if (std::isnan(y[k]))
                col.gap(k);
            else
                col.value(k, y[k]);
            ++k;
        }
        col.flush();
        i = end;
    }
    return out;
}

} // namespace minmax
