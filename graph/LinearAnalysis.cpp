/*
 * Pure helpers for the linearisation analysis. Onset finds where a gas starts in its readings.
 * PlaceWindows turns that onset into five timed windows with tolerance lines, and StoreWindows
 * writes them into record slots. Analyse later reads those slots back, averages 20 readings per
 * window, sets tolerance and factor flags, and normalises the factors on gas 0's cal step.
 * LabelText and the offset helpers build and place each step's label.
 */
#include "graph/LinearAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tables/LocaleText.h"
#include "tables/Translation.h"

namespace linearanalysis {

double OnsetThreshold(float fullScale)
{
    // Example: a full scale of 100 gives a threshold of 2.
    return 0.02 * double(fullScale);
}

int Onset(const std::vector<float>& readings, double threshold)
{
    const int count = int(readings.size());
    for (int n = 0; n < count; ++n) {
        // The test is written with a negation so that a NaN reading never counts as above the
        // threshold.
        if (!(double(readings[std::size_t(n)]) > threshold))
            continue;
        const int later = n + kOnsetLookAhead;
        // A reading past the end counts as 0. So with a positive threshold, a rise in the last 60
        // readings is never accepted: with 100 readings, n = 50 looks at position 110 and is
        // rejected.
        const double value = later < count ? double(readings[std::size_t(later)]) : 0.0;
        if (!(value < threshold))
            return n;
    }
    return -1;
}

double LowLine(float level)
{
    const double l = level;
    // Example: level 50 gives a low line of 40, and HighLine gives 60.
    return l - l * 0.2;
}

double HighLine(float level)
{
    const double l = level;
    return l + l * 0.2;
}

std::array<Window, kSteps> PlaceWindows(double sessionStart, int onset,
                                        const std::array<std::uint16_t, kSteps>& intervals,
                                        const std::array<float, kSteps>& levels)
{
    std::array<Window, kSteps> windows{};
    // Example: onset 100 and a non-zero level 0 with interval 0 = 30 give an offset of 70 s for
    // step 0. Step 1 then starts at 70 + interval 1.
    double offset = double(onset) - kOnsetLookAhead; // seconds
    if (levels[0] != 0.0f)
        offset += intervals[0];
    for (int s = 0; s < kSteps; ++s) {
        if (s > 0)
            offset += intervals[std::size_t(s)];
        Window& w = windows[std::size_t(s)];
        // The offset in seconds becomes days by dividing by 86400.
        w.start = sessionStart + offset / 86400.0;
        w.end = w.start + kWindowDays;
        w.low = LowLine(levels[std::size_t(s)]);
        w.high = HighLine(levels[std::size_t(s)]);
    }
    return windows;
}

void StoreWindows(SSNLinearParamsBlock& record, int gas, const std::array<Window, kSteps>& windows)
{
    for (int s = 0; s < kSteps; ++s) {
        const std::size_t i = std::size_t(kSteps * gas + s);
        // Slots beyond the record stop the write. A negative gas wraps to a huge index and writes
        // nothing.
        if (i >= std::size_t(SSNLinearParamsBlock::kSlots))
            return;
        const Window& w = windows[std::size_t(s)];
        record.windowStarts[i] = w.start;
        record.windowEnds[i] = w.end;
        record.lowLines[i] = w.low;
        record.highLines[i] = w.high;
    }
}

int CalStep(const std::array<float, kSteps>& levels, float calGas, int previous)
{
    // Floats are compared exactly and the last match wins. Levels {0, 50, 50, 80, 100} with calGas
    // 50 give 2.
    int step = previous;
    for (int s = 0; s < kSteps; ++s)
        if (levels[std::size_t(s)] == calGas)
            step = s;
    return step;
}

std::optional<int> StartPosition(double windowStart, double gasStart)
{
    // std::round rounds halves away from zero.
    const double seconds = std::round((windowStart - gasStart) * 86400.0);
    // A NaN or infinite time from a damaged record yields no position.
    if (!std::isfinite(seconds))
        return std::nullopt;
    // Example: a difference of 90.5 s rounds to 91.
    return int(std::clamp(seconds, double(-kPositionLimit), double(kPositionLimit)));
}

float WindowAverage(const ReadingAt& reading, int position)
{
    // Positions are within +-kPositionLimit, so position + 19 stays inside int.
    position = std::clamp(position, -kPositionLimit, kPositionLimit);
    float sum = 0.0f;
    for (int k = 0; k < kWindowReadings; ++k)
        sum += reading(position + k);
    return sum / float(kWindowReadings);
}

bool OutsideTolerance(float average, float level)
{
    const double a = average;
    // A NaN average always counts as outside tolerance.
    if (!std::isfinite(a))
        return true;
    return a < LowLine(level) || a > HighLine(level);
}

bool StepReadable(const SSNLinearParamsBlock& record, int slot)
{
    if (slot < 0 || slot >= SSNLinearParamsBlock::kSlots)
        return false;
    const std::size_t i = std::size_t(slot);
    return std::isfinite(record.windowStarts[i]) && std::isfinite(record.windowEnds[i]) &&
           std::isfinite(record.appliedLevels[i]) && std::isfinite(record.highLines[i]);
}

bool RecordReadable(const SSNLinearParamsBlock& record, int gases)
{
    // Out-of-range counts are clamped, so 0 gases checks nothing and returns true.
    gases = std::clamp(gases, 0, kGases);
    for (int slot = 0; slot < kSteps * gases; ++slot)
        if (!StepReadable(record, slot))
            return false;
    return true;
}

float Factor(float average, float level)
{
    if (level == 0.0f)
        return kFlatFactor;
    // Example: average 45 at level 50 gives 29491.2. The limits 26214.4 and 39321.6 are 0.8 and
    // 1.2 times 32768.
    return average / level * kFlatFactor;
}

bool FactorOutOfLimits(float factor, float level)
{
    if (level == 0.0f)
        return false;
    const double f = factor;
    return !std::isfinite(f) || f > kFactorHigh || f < kFactorLow;
}

Analysis Analyse(const SSNLinearParamsBlock& record, int gases, const std::array<ReadingAt, kGases>& readings,
                 const std::array<double, kGases>& gasStarts)
{
    Analysis a;
    // Copying the record's arrays first lets slots of gases that are not analysed keep their
    // stored values.
    a.factors = record.factors;
    a.toleranceFlags = record.toleranceFlags;
    a.factorFlags = record.factorFlags;
    gases = std::clamp(gases, 0, kGases);
    // A damaged cal step is clamped into 0..4, so it still indexes a step.
    const int calStep = std::clamp(int(record.calStep), 0, kSteps - 1);
    std::array<float, SSNLinearParamsBlock::kSlots> raw = record.factors;
    for (int g = 0; g < gases; ++g) {
        for (int s = 0; s < kSteps; ++s) {
            const std::size_t i = std::size_t(kSteps * g + s);
            const float level = record.appliedLevels[i];
            const std::optional<int> p = StartPosition(record.windowStarts[i], gasStarts[std::size_t(g)]);
            // A window with no readable start has no average: both flags are set below.
            const float average = p && std::isfinite(level) ? WindowAverage(readings[std::size_t(g)], *p)
                                                            : std::numeric_limits<float>::quiet_NaN();
            a.averages[i] = average;
            a.toleranceFlags[i] = OutsideTolerance(average, level) ? 1 : 0;
            // A NaN average makes this ratio NaN. With gas 0 that turns every normalised factor
            // non-finite and flagged. With 0 gases the ratio stays 1.
            if (s == calStep)
                a.ratios[std::size_t(g)] = level / average;
            raw[i] = Factor(average, level);
            a.factorFlags[i] = FactorOutOfLimits(raw[i], level) ? 1 : 0;
        }
    }
    // Normalisation on gas 0's cal step (the product in double precision); the cal step's own factor
    // is 32768. A zero level keeps the flat factor.
    const double ratio = a.ratios[0];
    // Gas 0's ratio scales both gases. Example: cal level 50 with average 48 gives a ratio of
    // about 1.0417 and a raw factor of 31457.28, whose product lands at about 32768.
    for (int g = 0; g < gases; ++g) {
        for (int s = 0; s < kSteps; ++s) {
            const std::size_t i = std::size_t(kSteps * g + s);
            const float level = record.appliedLevels[i];
            if (level == 0.0f) {
                a.factors[i] = kFlatFactor;
                continue;
            }
            a.factors[i] = float(double(raw[i]) * ratio);
            if (g == 0 && s == calStep && std::isfinite(a.factors[i]))
                a.factors[i] = kFlatFactor; // the product may miss it by a rounding step
            // This flags a factor that became non-finite only through the ratio, even if its raw
            // value passed.
            if (!std::isfinite(a.factors[i]))
                a.factorFlags[i] = 1;
        }
    }
    return a;
}

bool StoredFactorKnown(float factor)
{
    // Zero means the slot was never filled. NaN and infinity come from unreadable data.
    return std::isfinite(factor) && factor != 0.0f;
}

QString LabelText(const LabelInput& in, const QLocale& locale)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString equals = QStringLiteral(" = ");
    // Example: a ratio of 1.05 shows N/F as about 5%, with gas 0's decimal places.
    const QString nf = QStringLiteral("(") + TranslateText(QStringLiteral("N/F")) + QStringLiteral(": ") +
                       LocaleText::Number((double(in.ratio) - 1.0) * 100.0, in.nfDecimals, 0, locale) +
                       QStringLiteral("%)");
    const QString readings = TranslateText(QStringLiteral("Gas Reading Average")) + equals +
                             LocaleText::Number(in.average, in.decimals, 0, locale) + crlf +
                             TranslateText(QStringLiteral("Applied Gas")) + equals +
                             LocaleText::Number(in.level, in.decimals, 0, locale);
    // Gas 1 in a linearisation log shows only the readings, preceded by the N/F line on the cal
    // step.
    const bool verification = in.linearisationLog && in.gas == 1;
    if (verification)
        return (in.calStep ? nf + crlf : QString()) + readings;
    // A factor is stored only outside a linearisation log with a non-zero phase. It is shown with
    // no decimals.
    const bool stored = !in.linearisationLog && in.phase != 0;
    QString text = stored && !in.factorKnown
                       ? TranslateText(QStringLiteral("Stored Factor Value not known"))
                       : TranslateText(stored ? QStringLiteral("Stored Factor Value")
                                              : QStringLiteral("Calculated Factor Value")) +
                             equals + LocaleText::Number(in.factor, 0, 0, locale);
    if (in.calStep)
        text += QStringLiteral(" ") + nf;
    return text + crlf + readings;
}

int LabelXOffset(int step)
{
    // Example: step 2 gives x = -120 and, from LabelYOffset, y = -70.
    return -140 + 10 * step;
}

int LabelYOffset(int step)
{
    return -10 - 30 * step;
}

} // namespace linearanalysis
