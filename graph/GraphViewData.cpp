// CGraphView's chart data and what is read from it (GraphView.h): the cells of every subset with the
// traces' extremes, the first trace's sum and gas-action count; the y axis ranges; the trace names;
// the hidden traces and their table.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "data/model/JoinedParts.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "tables/Translation.h"

using namespace chartprop;

namespace {

constexpr float kGap = float(CGraphView::kNullValue);

} // namespace

// ---- Pure rules.

std::uint64_t ReadingsFingerprint(const std::uint16_t* words, std::size_t count)
{
    // The constant multiplies every lane after each XOR to mix it. The lanes are seeded with the
    // count, so word sequences that differ only in length start from different seeds.
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    std::uint64_t lane[4] = {count, 1, 2, 3};
    std::size_t k = 0;
    // Each block of 16 words is read as four 64-bit values of 4 words each, one per lane. memcpy
    // avoids any alignment need on the words, and the result depends on the host's byte order.
    for (; k + 16 <= count; k += 16) {
        for (int l = 0; l < 4; ++l) {
            std::uint64_t v;
            std::memcpy(&v, words + k + 4 * l, sizeof v);
            lane[l] = (lane[l] ^ v) * kMul;
        }
    }
    // Leftover words go one at a time into lane k % 4. For example, with 18 words, words 0 to 15
    // form one block and words 16 and 17 go into lanes 0 and 1.
    for (; k < count; ++k)
        lane[k % 4] = (lane[k % 4] ^ words[k]) * kMul;
    std::uint64_t h = 0;
    for (const std::uint64_t l : lane)
        h = (h ^ (l >> 29) ^ l) * kMul;
    return h;
}

// Rounds by printing the value in fixed notation with the given decimals and parsing it back; for
// example, 12.3456 with 2 decimals gives "12.35" and then 12.35. Negative decimals mean 6, and
// more than 60 are capped at 60. If either conversion fails, the value comes back unrounded.
double CGraphView::RoundPlaces(double value, int decimals)
{
    char buffer[400];
    decimals = decimals < 0 ? 6 : std::min(decimals, 60);
    const auto w = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (w.ec != std::errc())
        return value;
    double out = value;
    const auto r = std::from_chars(buffer, w.ptr, out);
    return r.ec == std::errc() ? out : value;
}

// For example, minimum 10, maximum 20, not oxygen, 1 decimal: r = 10, hi = 21, lo = 10 less a
// hair. Both round to 21.0 and 10.0. The span of 0.5 is narrower than 11, so nothing widens. The
// low end then drops by 1e-7 x 11 to 9.9999989.
std::pair<double, double> CGraphView::AutomaticRange(double minimum, double maximum, bool oxygen,
                                                     int decimals)
{
    // Only oxygen traces get 10% headroom below; the others start at their minimum.
    const double r = maximum - minimum;
    double hi = maximum + 0.1 * r;
    double lo = oxygen ? minimum - 0.1 * r : minimum;
    lo -= 1e-7 * (hi - lo);
    const double span = 5.0 / std::pow(10.0, decimals);
    hi = RoundPlaces(hi, decimals);
    const auto roundLow = [&] {
        const double rounded = RoundPlaces(lo, decimals);
        if (rounded != 0.0)
            lo = rounded; // a minimum that rounds to 0 keeps its own value
    };
    roundLow();
    // A range narrower than 5 units of the last decimal is widened. A flat trace at 5 with 0
    // decimals becomes 5 to 10, while an oxygen trace is centred on its low end instead. hi is not
    // rounded again after this.
    if (span > hi - lo) {
        if (!oxygen) {
            hi = lo + span;
        } else {
            hi = lo + span / 2.0;
            lo -= span / 2.0;
            roundLow();
        }
    }
    lo -= 1e-7 * (hi - lo);
    return {lo, hi};
}

// dataTypes must be at least as long as names. Walking from the last name back means names already
// numbered no longer match. For example, three "CO" of one type become "CO", "CO#2" and "CO#3".
void CGraphView::NumberAlikeNames(std::vector<QString>& names, const std::vector<int>& dataTypes)
{
    for (int c = int(names.size()) - 1; c >= 0; --c) {
        int n = 0;
        for (int k = 0; k < int(names.size()); ++k)
            if (k != c && names[std::size_t(k)] == names[std::size_t(c)] &&
                dataTypes[std::size_t(k)] == dataTypes[std::size_t(c)])
                ++n;
        if (n > 0)
            names[std::size_t(c)] = names[std::size_t(c)] + QStringLiteral("#") + QString::number(n + 1);
    }
}

// Truncates toward zero, so 7 of 30 readings gives 23; zero or negative readings give 0.
int CGraphView::GasActionPercentage(int count, int readings)
{
    if (readings <= 0)
        return 0;
    return int(double(count) / double(readings) * 100.0);
}

// ---- Chart data.

void CGraphView::FillChartData()
{
    // Chart(m_current) is looked up before the index check, and a missing chart or an index
    // outside 0 to kMaxCharts - 1 fills nothing.
    CChart* chart = Chart(m_current);
    if (!chart || m_current < 0 || m_current >= kMaxCharts)
        return;
    const int c = m_current;
    const int total = m_doc->GetMaxReadingCount();
    const bool modified = m_doc->IsSessionModified();
    const bool joined = m_doc->IsJoined();
    const bool averaged = m_doc->IsAveragedData();
    const int firstFamily = int(m_doc->GetGasFamily(0));
    const std::vector<std::uint16_t>& partCounts = m_doc->GetJoinedPartSampleCounts();
    const QStringList& partCodes = m_doc->GetJoinedPartDeviceCodes();
    // An earlier join read back unchanged is read part by part; any other gas by its own rule.
    const bool byPart = joined && JoinedParts::ReadByPart(m_doc->GetGas(0)->GetJoinedFlag(), modified);
    GasActionRecord& action = m_state.gasAction;
    // When charts are overlaid every chart counts as first; in the separate layout only chart 0
    // does.
    const bool firstChart = !m_separate || c == 0;
    const GraphTrace* firstTrace = displayed(0);
    const bool firstIsTypeA = firstTrace && m_doc->GetGasFamily(firstTrace->gasIndex) == 1;
    std::vector<TraceFill>& fills = m_fills[std::size_t(c)];
    // Every subset's fill starts as a default TraceFill, so subsets with no trace, and every
    // subset of a joined session, keep that default.
    fills.assign(std::size_t(std::max(0, m_subsetsPerChart)), TraceFill());

    for (int y = 0; y < m_subsetsPerChart; ++y) {
        GraphTrace* t = displayed(c + y);
        if (!t)
            continue;
        const int g = t->gasIndex;
        const GasPtr gas = m_doc->GetGas(g);
        const ReadingsPtr words = gas->GetReadings();
        const int family = int(m_doc->GetGasFamily(g));
        const int count = m_doc->GetGasReadingCount(g);
        const QString name = m_doc->GetGasName(g);
        const bool noSensor = m_doc->IsGasNoSensor(g);
        const bool decay = action.sensorDecayFlag && !noSensor && name != QStringLiteral("Battery Volts") &&
                           name != QStringLiteral("GPRS Signal Strength - Instantaneous");
        const bool suppress = (averaged || firstFamily == 1) && m_state.options.negativeSuppress;
        // Only subset 0 of a first chart feeds the reading sum and the gas-action count.
        const bool counting = y == 0 && firstChart;
        const bool actionOn = counting && (averaged || firstIsTypeA) && action.gasActionFlag &&
                              !m_doc->IsGasNoSensor(displayed(c) ? displayed(c)->gasIndex : g);
        const int interval = m_doc->GetGasStepSeconds(g);
        const double step = StepDays(interval);
        // Time-axis mode 0 starts at the gas's own start; any other mode starts at the session
        // start plus the gas's time offset.
        double time = m_state.options.timeAxisMode == 0
                          ? m_doc->GetGasStartTime(g).value()
                          : (m_doc->GetStartTime() + OleDateTimeSpan(gas->GetTimeOffset().value())).value();
        // These are cleared here for the joined path. In the other path applyFill overwrites them
        // from the fill.
        if (counting) {
            action.readingSum = 0.0;
            action.gasActionCount = 0;
        }
        if (!joined) {
            // Every cell of a trace depends only on these: a chart of the same trace made just before
            // (kept by KeepChartCells) hands over its cells and their index.
            TraceFillKey key;
            key.gas = gas.get();
            key.readings = words.get();
            key.count = count;
            // The fingerprint makes readings rewritten inside the same buffer miss the kept cells
            // even though the pointers match.
            key.content = words ? ReadingsFingerprint(words->data(), words->size()) : 0;
            key.total = total;
            key.modified = modified;
            key.family = family;
            key.gasFamily = gas->GetFamily();
            key.divisor = gas->GetDivisor();
            key.sensorCode = gas->GetSensorCode();
            key.decay = decay;
            key.decayStart = decay ? action.decayStartLevel : 0.0;
            key.decayEnd = decay ? action.decayEndLevel : 0.0;
            key.suppress = suppress;
            key.start = time;
            key.step = step;
            key.counting = counting;
            key.actionOn = actionOn;
            key.actionLevel = actionOn ? action.gasActionLevel : 0.0;
            // A kept entry is reused only if its key matches and it holds exactly total + 1 cells
            // on both axes.
            const std::size_t cells = std::size_t(std::max(total, 0)) + 1;
            const auto kept =
                std::find_if(m_keptCells.begin(), m_keptCells.end(), [&](const KeptTraceCells& k) {
                    return k.fill.key == key && k.cells.x.size() == cells && k.cells.y.size() == cells;
                });
            if (kept != m_keptCells.end()) {
                fills[std::size_t(y)] = kept->fill;
                // The kept cells are moved into the chart, so their entry is erased and cannot be
                // handed over twice.
                chart->SetSubsetCells(y, std::move(kept->cells));
                m_keptCells.erase(kept);
            } else {
                fills[std::size_t(y)] = fillTraceCells(chart, y, key, *gas);
            }
            applyFill(*t, fills[std::size_t(y)]);
            continue;
        }
        // Joined sessions: the parts' own scales; every reading at the time the gas's timeline gives it
        // (gaps coded either way), and one gap cell per gap word at the time of the reading missing.
        const std::shared_ptr<const ReadingTimeline> line = m_doc->GetGasTimeline(g);
        const double shift = time - line->Start(); // the time-axis mode's start less the gas's
        JoinedParts::ModeCursor parts(partCounts, partCodes);
        chart::CellArray xs, ys;
        xs.reserve(std::size_t(total) + 1);
        ys.reserve(std::size_t(total) + 1);
        const auto point = [&](double x, float v) {
            xs.push_back(x);
            ys.push_back(double(v));
        };
        for (int k = 0; k < total; ++k) {
            // Past this gas's own count the trace gets gap cells one step apart, continuing from
            // the last time.
            if (k >= count) {
                point(time, kGap); // the trace ends early
                time += step;
                continue;
            }
            // byPart reads each reading in the mode of the joined part it falls in; otherwise all
            // readings use the gas family.
            const int mode = byPart ? parts.ModeAt(k) : family;
            // The timeline sets each reading's time. The step added later only matters for the
            // cells past the count and for the trailing point.
            time = line->TimeOf(k) + shift;
            if (!line->IsReading(k)) {
                point(time, kGap);
                continue;
            }
            float v = gas->GetReadingAt(k, mode);
            if (decay)
                ApplySensorDecay(v, k + 1, count);
            if (suppress && v < 0.0f)
                v = 0.0f;
            if (counting)
                action.readingSum += v;
            // Extremes restart only when reading 0 is a value; if it is a gap, the trace's earlier
            // extremes stay as the starting point.
            if (k == 0) {
                t->minimum = t->maximum = v;
                t->minimumTime = t->maximumTime = OleDateTime(time);
            }
            if (v < t->minimum) {
                t->minimum = v;
                t->minimumTime = OleDateTime(time);
            }
            if (v > t->maximum) {
                t->maximum = v;
                t->maximumTime = OleDateTime(time);
            }
            // Only readings strictly above the action level count.
            if (actionOn && double(v) > action.gasActionLevel)
                ++action.gasActionCount;
            point(time, v);
            time += step;
        }
        // The trailing point closes every subset with a gap.
        point(time, kGap);
        chart->SetSubsetCells(y, std::move(xs), std::move(ys));
    }
    // The percentage divides by the reading count of the first displayed gas of this chart, not by
    // the cells written.
    if (firstChart && displayed(c))
        action.gasActionPercentage =
            GasActionPercentage(action.gasActionCount, m_doc->GetGasReadingCount(displayed(c)->gasIndex));
}

TraceFill CGraphView::fillTraceCells(CChart* chart, int subset, const TraceFillKey& key, const Gas& gas) const
{
    // One cell per reading up to the longest gas's count (a gap past this gas's end) and a trailing
    // gap: total + 1 cells, written in place (the cell storage is not zero-filled first).
    TraceFill fill;
    fill.key = key;
    const int total = std::max(key.total, 0);
    // A gas holding fewer readings than key.count is plotted as 0.0 for the missing ones, not as
    // gaps.
    const int count = std::min(key.count, gas.GetReadingCount());
    const std::uint16_t* words = count > 0 ? gas.GetReadings()->data() : nullptr;
    chart::CellArray xs(std::size_t(total) + 1);
    chart::CellArray ys(std::size_t(total) + 1);
    double* xp = xs.data();
    double* yp = ys.data();
    std::size_t at = 0;
    double time = key.start;
    const double step = key.step;
    const double gap = double(kGap);
    // With no value at all the extremes stay at plus and minus infinity and firstIsValue stays
    // false. applyFill then keeps the trace's earlier extremes, because no comparison with
    // infinity wins.
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    double minimumTime = 0.0, maximumTime = 0.0;
    double sum = 0.0;
    int actions = 0;
    for (int k = 0; k < total; ++k) {
        float v = kGap;
        if (k < key.count) {
            const std::uint16_t w = k < count ? words[k] : 0;
            v = k >= count ? 0.0f : key.modified ? gas.ScaledWordValue(w) : gas.WordValue(w, key.family);
            if (k < count && w == Gas::kMarkerWord) {
                // A gap marker and its two jump words are gap points (whatever the reading form); the
                // next reading follows after the coded jump of (hi x 65536 + lo) x 10 s, as the gas's
                // timeline reads it. A marker without both words ends the readings.
                const int words3 = std::min(3, count - k);
                // Each k writes one cell, and a marker writes words3 cells and skips words3 - 1
                // words, so at keeps pace with k. For example, jump words 0 and 6 move the time by
                // 60 s, that is 60/86400 days.
                for (int p = 0; p < words3; ++p, ++at) {
                    xp[at] = time;
                    yp[at] = gap;
                }
                if (words3 == 3)
                    time += (double(words[k + 1]) * 65536.0 + double(words[k + 2])) * 10.0 / 86400.0;
                k += words3 - 1;
                continue;
            }
        }
        // Cells past key.count keep kGap and are left out of the extremes, sum and counts; so is
        // any reading whose value equals kGap.
        if (v != kGap) {
            if (key.decay)
                ApplySensorDecay(v, k + 1, key.count);
            if (key.suppress && v < 0.0f)
                v = 0.0f;
            sum += v;
            // A marker at word 0 leaves firstIsValue false.
            if (k == 0) {
                fill.firstIsValue = true;
                minimum = maximum = v;
                minimumTime = maximumTime = time;
            }
            if (v < minimum) {
                minimum = v;
                minimumTime = time;
            }
            if (v > maximum) {
                maximum = v;
                maximumTime = time;
            }
            if (key.actionOn && double(v) > key.actionLevel)
                ++actions;
        }
        xp[at] = time;
        yp[at] = double(v);
        ++at;
        time += step;
    }
    // The trailing point closes every subset with a gap.
    xp[at] = time;
    yp[at] = gap;
    fill.minimum = minimum;
    fill.maximum = maximum;
    fill.minimumTime = minimumTime;
    fill.maximumTime = maximumTime;
    // Sum and count are kept only for the counting subset, and applyFill copies only those.
    fill.readingSum = key.counting ? sum : 0.0;
    fill.gasActionCount = key.counting ? actions : 0;
    chart->SetSubsetCells(subset, std::move(xs), std::move(ys));
    return fill;
}

void CGraphView::applyFill(GraphTrace& t, const TraceFill& fill)
{
    // A trace whose first reading is a value starts its extremes afresh; otherwise its earlier
    // extremes give way only to a lower or higher value (the first time it occurs).
    if (fill.firstIsValue) {
        t.minimum = fill.minimum;
        t.maximum = fill.maximum;
        t.minimumTime = OleDateTime(fill.minimumTime);
        t.maximumTime = OleDateTime(fill.maximumTime);
    } else {
        if (fill.minimum < t.minimum) {
            t.minimum = fill.minimum;
            t.minimumTime = OleDateTime(fill.minimumTime);
        }
        if (fill.maximum > t.maximum) {
            t.maximum = fill.maximum;
            t.maximumTime = OleDateTime(fill.maximumTime);
        }
    }
    // Only the counting subset writes the gas-action totals, replacing what FillChartData cleared.
    if (fill.key.counting) {
        m_state.gasAction.readingSum = fill.readingSum;
        m_state.gasAction.gasActionCount = fill.gasActionCount;
    }
}

// Must run before the charts are refilled, so that FillChartData can reuse these cells. Entries
// from an earlier call are dropped first.
void CGraphView::KeepChartCells()
{
    m_keptCells.clear();
    for (int k = 0; k < kMaxCharts; ++k) {
        std::vector<TraceFill>& fills = m_fills[std::size_t(k)];
        if (CChart* chart = m_charts[std::size_t(k)].chart) {
            // Only fills whose key names a gas hold cells worth keeping; the default fills of
            // subsets without a trace, and of joined sessions, are skipped.
            for (std::size_t s = 0; s < fills.size(); ++s)
                if (fills[s].key.gas)
                    m_keptCells.push_back({fills[s], chart->TakeSubsetCells(int(s))});
        }
        // Every chart's fills are cleared, even where no chart exists.
        fills.clear();
    }
}

// ---- Axis ranges.

void CGraphView::SetAxisRanges()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    const int c = m_current;
    // The scale mode is set to 0 first, and set to 3 again for each axis that gets a range below.
    chart->SetInt(YScaleMode, 0);
    for (int d = 0; d < int(m_axes.size()); ++d) {
        chart->SetInt(WorkingAxis, d);
        // The trace at position d is this axis's own trace; an axis without one is skipped.
        GraphTrace* t = displayed(c + d);
        if (!t)
            continue;
        double lo = 0.0, hi = 0.0;
        switch (t->userRangeType) {
        case 1:
            // Type 1 takes the axis's stored value as the top, with the bottom a hair below 0.
            hi = double(m_axes[std::size_t(d)].value);
            lo = 0.0 - 1e-7 * hi;
            break;
        case 2:
            hi = t->userMaximum;
            // Type 2 takes the user's limits; for example, 0 to 100 gives a bottom of -0.00001.
            lo = t->userMinimum - 1e-7 * (t->userMaximum - t->userMinimum);
            break;
        case 0: {
            // From the traces drawn on this axis; name and decimals from the first of them.
            const GraphTrace* first = nullptr;
            double minimum = 0.0, maximum = 0.0;
            for (int s = 0; s < m_subsetsPerChart; ++s) {
                const GraphTrace* u = displayed(c + s);
                if (!u || u->yAxisIndex != d)
                    continue;
                minimum = first ? std::min(minimum, double(u->minimum)) : double(u->minimum);
                maximum = first ? std::max(maximum, double(u->maximum)) : double(u->maximum);
                if (!first)
                    first = u;
            }
            // When no displayed trace is drawn on this axis, its own trace alone sets the range.
            if (!first) {
                first = t;
                minimum = t->minimum;
                maximum = t->maximum;
            }
            // The automatic range widens downward only for gases whose name contains "Oxy".
            const bool oxygen = m_doc->GetGasName(first->gasIndex).contains(QStringLiteral("Oxy"));
            std::tie(lo, hi) =
                AutomaticRange(minimum, maximum, oxygen, m_doc->GetGasDecimalPlaces(first->gasIndex));
            break;
        }
        default:
            continue; // the axis keeps its range
        }
        chart->SetInt(YScaleMode, 3);
        chart->SetDouble(YMin, lo);
        chart->SetDouble(YMax, hi);
    }
}

// ---- Names and hidden traces.

void CGraphView::MakeTraceNamesUnique()
{
    std::vector<QString> names;
    std::vector<int> types;
    for (const GraphTrace* t : m_displayed) {
        names.push_back(t->name);
        types.push_back(m_doc->GetGasDataType(t->gasIndex));
    }
    // Numbering runs before the STEL and TWA suffixes are added, so only the plain names are
    // compared.
    NumberAlikeNames(names, types);
    for (std::size_t i = 0; i < m_displayed.size(); ++i)
        m_displayed[i]->name = names[i];
    for (const GraphTrace* t : m_displayed) {
        const int type = m_doc->GetGasDataType(t->gasIndex);
        // Data types 4 and 5 take the suffix " - STEL" or " - TWA", translated.
        if (type != 4 && type != 5)
            continue;
        // The suffix goes on the entry of m_state.traces at the gas's index, and only when that
        // index is in range.
        if (t->gasIndex >= 0 && std::size_t(t->gasIndex) < m_state.traces.size())
            m_state.traces[std::size_t(t->gasIndex)]->name +=
                QStringLiteral(" - ") + TranslateText(QLatin1String(type == 4 ? "STEL" : "TWA"));
    }
}

void CGraphView::SetTraceHidden(int subset, bool hide)
{
    GraphTrace* t = displayed(m_current + subset);
    // displayed() is called before the range check of subset, and an empty or out-of-range subset
    // changes nothing.
    if (!t || subset < 0 || subset >= m_subsetsPerChart)
        return;
    if (hide) {
        int visible = 0;
        for (int s = 0; s < m_subsetsPerChart; ++s)
            if (const GraphTrace* u = displayed(m_current + s); u && !u->hidden)
                ++visible;
        // The last visible trace of a chart cannot be hidden.
        if (visible == 1)
            return; // the last visible trace of a chart stays
    }
    t->hidden = hide ? 1 : 0;
}

void CGraphView::ShowHiddenTraces()
{
    CChart* chart = Chart(m_current);
    if (!chart)
        return;
    std::vector<int> visible;
    bool anyHidden = false;
    // One row of 20 columns is used, one column per subset, so subsets from 20 onward get no
    // column.
    chart->SetInt(WorkingTable, 1);
    chart->SetInt(TableRows, 1);
    chart->SetInt(TableColumns, 20);
    chart->SetInt(3400, 1);
    for (int j = 0; j < m_subsetsPerChart && j < 20; ++j) {
        const GraphTrace* t = displayed(m_current + j);
        if (!t)
            continue;
        if (t->hidden) {
            anyHidden = true;
            // A hidden trace shows its name in brackets in a cell marked as a hot spot; visible
            // subsets get an empty cell without one.
            chart->SetTableCell(TableCellText, 0, j, QStringLiteral("[%1]").arg(t->name));
            chart->SetTableCell(TableCellHotSpot, 0, j, 1);
        } else {
            visible.push_back(j);
            chart->SetTableCell(TableCellText, 0, j, QString());
            chart->SetTableCell(TableCellHotSpot, 0, j, 0);
        }
    }
    // The table shows only while at least one trace is hidden.
    chart->SetInt(TableShown, anyHidden ? 1 : 0);
    // If every trace is hidden, m_firstVisible keeps its earlier value.
    if (!visible.empty())
        m_firstVisible = std::uint8_t(visible.front());
    chart->SetVisibleSubsets(visible);
    RepaintChart(chart);
    // The annotations are refreshed for m_current after the repaint.
    RefreshAnnotations();
}
