#include "export/TabulatedTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool TabulatedColumn::IsEmpty(std::size_t entry) const
{
    return !empty.empty() && std::binary_search(empty.begin(), empty.end(), int(entry));
}

namespace TabulatedTable {

namespace {

constexpr std::int64_t kPowers[4] = {1, 10, 100, 1000};

} // namespace

std::int32_t Scale(double reading, int decimals)
{
    const double scaled = reading * double(kPowers[StoresDecimals(decimals) ? decimals : 0]);
    if (!std::isfinite(scaled))
        return 0;
    const double rounded = std::round(scaled); // half away from zero
    constexpr double lowest = double(std::numeric_limits<std::int32_t>::min()) + 1.0;
    constexpr double highest = double(std::numeric_limits<std::int32_t>::max());
    if (rounded <= lowest)
        return std::int32_t(lowest);
    if (rounded >= highest)
        return std::int32_t(highest);
    return std::int32_t(rounded);
}

QString CellText(std::int32_t stored, int decimals, QChar point)
{
    if (!StoresDecimals(decimals))
        return QString();
    const std::int64_t value = stored;
    const std::uint64_t magnitude = std::uint64_t(std::llabs(value));
    QString text = QString::number(magnitude / std::uint64_t(kPowers[decimals]));
    if (decimals > 0) {
        text += point;
        text += QString::number(magnitude % std::uint64_t(kPowers[decimals]))
                    .rightJustified(decimals, QLatin1Char('0'));
    }
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool OverRange(std::int32_t stored, int decimals, float fullScale)
{
    if (!StoresDecimals(decimals))
        return false;
    return double(stored) / double(kPowers[decimals]) > double(fullScale);
}

TabulatedRows FillRows(const TabulatedData& data)
{
    TabulatedRows rows;
    const int rowCount = std::max(0, data.rowCount);
    const std::size_t columns = data.columns.size();
    rows.times.reserve(std::size_t(rowCount));
    rows.index.reserve(std::size_t(rowCount));
    rows.overRange.resize(boost::extents[rowCount][columns + 2]);
    std::fill_n(rows.overRange.data(), rows.overRange.num_elements(), std::uint8_t(0));

    const OleDateTimeSpan jumpUnit = OleDateTimeSpan::fromSeconds(TabulatedData::kJumpSeconds);
    OleDateTime t = data.firstTime;
    int d = 0;
    std::size_t nextBreak = 0;
    while (d < rowCount) {
        while (nextBreak < data.breaks.size() && data.breaks[nextBreak].entry <= d) {
            if (data.breaks[nextBreak].entry == d)
                t = OleDateTime(data.breaks[nextBreak].time);
            ++nextBreak;
        }
        bool marker = false;
        bool ended = false;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::vector<std::int32_t>& values = data.columns[c].values;
            if (std::size_t(d) >= values.size() || values[std::size_t(d)] != TabulatedData::kMarker)
                continue;
            // A gap: the raw jump words follow the marker; without both of them the rows end.
            marker = true;
            if (std::size_t(d) + 2 >= values.size()) {
                ended = true;
                break;
            }
            const std::int64_t hi = std::uint16_t(values[std::size_t(d) + 1]);
            const std::int64_t lo = std::uint16_t(values[std::size_t(d) + 2]);
            t = t + OleDateTimeSpan(jumpUnit.days() * double(hi * 65536 + lo));
            d += 3;
            break;
        }
        if (ended)
            break;
        if (marker)
            continue;
        const int i = rows.size();
        rows.times.push_back(t.value());
        rows.index.push_back(d);
        for (std::size_t c = 0; c < columns; ++c) {
            const TabulatedColumn& column = data.columns[c];
            if (std::size_t(d) < column.values.size() && !column.IsEmpty(std::size_t(d)) &&
                OverRange(column.values[std::size_t(d)], column.decimals, column.fullScale))
                rows.overRange[i][c + 2] = 1;
        }
        t += data.step;
        ++d;
    }
    return rows;
}

} // namespace TabulatedTable
