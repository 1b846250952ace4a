/*
 * Computes a response-time test on one trace. Thresholds gives the five percentages of the applied
 * level. Measure walks from the clicked reading to three of them in the mode's order, and builds
 * three crossing labels plus an origin label. Store copies the counts of a measured result into
 * the incline or decline part of the record. AppliedLevel turns a typed concentration into the
 * level that Measure and Store take.
 */
#include "graph/ResponseTest.h"

#include "graph/GraphView.h"
#include "tables/Translation.h"

namespace responsetest {

std::array<double, 5> Thresholds(unsigned level)
{
    std::array<double, 5> t{};
    const int percents[5] = {90, 80, 50, 20, 10};
    for (int i = 0; i < 5; ++i)
        t[std::size_t(i)] = double(std::uint64_t(level) * std::uint64_t(percents[i])) / 100.0;
    return t;
}

Result Measure(const std::vector<float>& readings, int clicked, unsigned level, int mode, double traceMax,
               int logIntervalSeconds, int decimals)
{
    Result result;
    const std::array<double, 5> t = Thresholds(level);
    // The 90 % threshold is checked against the trace maximum in both modes, including decline.
    if (t[0] > traceMax) {
        result.outcome = Outcome::NeverReached;
        return result;
    }
    const bool incline = mode == 1;
    // Walking order: incline 90, 80, 50 %; decline 10, 20, 50 %.
    const std::array<int, 3> percents =
        incline ? std::array<int, 3>{90, 80, 50} : std::array<int, 3>{10, 20, 50};
    const std::array<double, 3> levels =
        incline ? std::array<double, 3>{t[0], t[1], t[2]} : std::array<double, 3>{t[4], t[3], t[2]};
    // A negative clicked index is treated as reading 0.
    const int start = std::max(0, clicked);
    std::array<int, 3> crossing{};
    for (int k = 0; k < 3; ++k) {
        // Each threshold walks again from the clicked reading, not from the previous crossing.
        // Example: start 10 with the first reading at or above 90 % at index 25 gives a count of
        // 15.
        int p = start;
        while (p < int(readings.size()) && !(incline ? readings[std::size_t(p)] >= levels[std::size_t(k)]
                                                     : readings[std::size_t(p)] <= levels[std::size_t(k)]))
            ++p;
        if (p >= int(readings.size())) {
            result.outcome = Outcome::NoCrossing;
            result.missedPercent = percents[std::size_t(k)];
            return result;
        }
        crossing[std::size_t(k)] = p;
        result.counts[std::size_t(k)] = p - start;
    }
    // The offsets step per label. Incline gives (0,-180), (-30,-140) and (-60,-100), with the
    // origin at (-90,-60). Decline gives (180,-40), (140,-60) and (100,-80), with the origin at
    // (60,-100).
    int x = incline ? 0 : 180;
    int y = incline ? -180 : -40;
    for (int k = 0; k < 3; ++k) {
        Label label;
        label.position = crossing[std::size_t(k)];
        label.text = QStringLiteral("T%1 @ ").arg(percents[std::size_t(k)]) +
                     CGraphView::FormatDuration(result.counts[std::size_t(k)] * logIntervalSeconds);
        label.xOffset = x;
        label.yOffset = y;
        result.labels.push_back(label);
        x += incline ? -30 : -40;
        y += incline ? 40 : -20;
    }
    Label origin;
    origin.position = start;
    origin.text =
        (incline ? QStringLiteral("T0 @ 0 seconds (FS:") : QStringLiteral("T100 @ 0 seconds (FS:")) +
        QString::asprintf("%1.*f", decimals, double(level)) + QLatin1Char(')');
    origin.xOffset = x;
    origin.yOffset = y;
    result.labels.push_back(origin);
    return result;
}

void Store(SSNT90Block& record, const Result& result, int mode, unsigned level)
{
    if (result.outcome != Outcome::Measured)
        return;
    SSNT90Block::PartB& b = record.partB;
    // Any mode other than 1 writes the decline part.
    if (mode == 1) {
        // Counts are narrowed to 16 bits here.
        b.incline90 = std::uint16_t(result.counts[0]);
        b.incline80 = std::uint16_t(result.counts[1]);
        b.incline50 = std::uint16_t(result.counts[2]);
        b.inclineConcentration = level;
    } else {
        b.decline10 = std::uint16_t(result.counts[0]);
        b.decline20 = std::uint16_t(result.counts[1]);
        b.decline50 = std::uint16_t(result.counts[2]);
        b.declineConcentration = level;
    }
}

unsigned AppliedLevel(double concentration)
{
    // Zero and negative concentrations give 0; other values are truncated toward zero.
    return concentration <= 0 ? 0u : unsigned(concentration);
}

} // namespace responsetest
