#pragma once
// The response-time test of a graph window as pure rules: the thresholds of an applied (T100) level,
// the crossings after the clicked reading, the counts kept in the view's "T90Block" record and the
// four labels the window attaches to the trace's data points.
//
// Mode 1 (incline) walks to the first reading at or above 90, 80 and 50 % of the level; mode 2
// (decline) to the first at or below 10, 20 and 50 %. Counts are numbers of logged readings from the
// clicked point; times are counts x gas 0's logging interval in seconds. Label offsets are pixels
// from the data point. Thread rule: none (pure).

#include <array>
#include <vector>

#include <QString>

#include "data/model/SSNT90Block.h"

namespace responsetest {

enum class Outcome
{
    Measured,
    NeverReached, // 90 % of the level is above the trace's highest reading
    NoCrossing    // a threshold is never crossed after the clicked point: nothing is measured
};

struct Label
{
    int position = 0; // the labelled reading
    QString text;
    int xOffset = 0;
    int yOffset = 0;
};

struct Result
{
    Outcome outcome = Outcome::Measured;
    int missedPercent = 0;       // NoCrossing: the threshold not crossed
    std::array<int, 3> counts{}; // in walking order: incline T90, T80, T50; decline T10, T20, T50
    std::vector<Label> labels;   // the three crossings in walking order, then the clicked point
};

// 90, 80, 50, 20 and 10 % of `level` (the product in integers, the division in double precision).
std::array<double, 5> Thresholds(unsigned level);

// `mode` 1 incline, 2 decline; `clicked` the reading under the chart cursor; `traceMax` the trace's
// highest reading; `decimals` the gas's decimal places for the T0 / T100 label.
Result Measure(const std::vector<float>& readings, int clicked, unsigned level, int mode, double traceMax,
               int logIntervalSeconds, int decimals);

// Stores a measured result's counts and level in the record (incline or decline part by `mode`).
void Store(SSNT90Block& record, const Result& result, int mode, unsigned level);

// The applied level of a typed concentration: truncated to a whole unsigned number (49.9 -> 49).
unsigned AppliedLevel(double concentration);

} // namespace responsetest
