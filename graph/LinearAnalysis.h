#pragma once
// The low-range linearisation analysis of a graph window as pure rules: where the gas starts (the
// onset), the five measurement windows, the window averages, the tolerance and factor flags, the
// correction factors and their normalisation on the cal step, and the step label texts.
//
// Units: a reading position and a second are one unit throughout (reading n lies n seconds after the
// start used). Times are OLE dates (days). Levels and averages are display units; a factor is a
// 16-bit count where 32768 is 1.0. Slot 5 x g + s of the record holds step s of gas g (g 0 or 1).
// Numbers in texts are "%1.*f" in the C locale with the locale's decimal point (LocaleText).
// Thread rule: none (pure).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QLocale>
#include <QString>

#include "data/model/SSNLinearParamsBlock.h"

namespace linearanalysis {

inline constexpr int kSteps = 5;
inline constexpr int kGases = 2; // only gases 0 and 1 are analysed
inline constexpr int kWindowReadings = 20;
inline constexpr int kOnsetLookAhead = 60; // readings; also the seconds a window starts early
inline constexpr double kWindowDays = 0.0002314814814814815; // 20 seconds
inline constexpr float kFlatFactor = 32768.0f;
inline constexpr double kFactorLow = 26214.4;
inline constexpr double kFactorHigh = 39321.6;

// Reading k of one gas in display units; 0 outside the stored readings.
using ReadingAt = std::function<float(int)>;

// 0.02 x the gas's full scale.
double OnsetThreshold(float fullScale);
// The first position n whose reading is above `threshold` and whose reading 60 positions later is
// not below it (readings past the end count as 0); -1 when there is none.
int Onset(const std::vector<float>& readings, double threshold);

struct Window
{
    double start = 0.0; // OLE date
    double end = 0.0;   // start + 20 s
    double low = 0.0;   // level - level x 0.2
    double high = 0.0;  // level + level x 0.2
};

// The five windows of one gas: offset = onset - 60 s, plus interval 0 when level 0 is not 0; step 0
// starts at `sessionStart` + offset, each further step s after the offset grows by interval s.
std::array<Window, kSteps> PlaceWindows(double sessionStart, int onset,
                                        const std::array<std::uint16_t, kSteps>& intervals,
                                        const std::array<float, kSteps>& levels);
// The tolerance lines of a level (double precision from the float level).
double LowLine(float level);
double HighLine(float level);
// Writes windows into slots 5 x gas .. 5 x gas + 4 of the record.
void StoreWindows(SSNLinearParamsBlock& record, int gas, const std::array<Window, kSteps>& windows);

// The last step whose level equals `calGas` exactly; `previous` when none does.
int CalStep(const std::array<float, kSteps>& levels, float calGas, int previous);

// Reading positions are kept within +-2e9 (about 63 years of seconds) so that a window's last
// position still fits an int.
inline constexpr int kPositionLimit = 2000000000;
// Whole seconds from `gasStart` to `windowStart`, halves away from zero, clamped to
// +-kPositionLimit; none when either time is not a finite number (a damaged record).
std::optional<int> StartPosition(double windowStart, double gasStart);
// The float sum of the 20 readings from `position`, divided by 20.
float WindowAverage(const ReadingAt& reading, int position);
// The average lies below the low line or above the high line of `level`, or is not a number.
bool OutsideTolerance(float average, float level);
// Slot `slot` of the record has finite window times, level and high line (a record read from a
// damaged file may hold anything).
bool StepReadable(const SSNLinearParamsBlock& record, int slot);
// Every slot of gases 0 .. `gases` - 1 is readable.
bool RecordReadable(const SSNLinearParamsBlock& record, int gases);
// average / level x 32768; 32768 for level 0.
float Factor(float average, float level);
// A factor of a non-zero level above 39321.6, below 26214.4 or not a finite number; never for
// level 0.
bool FactorOutOfLimits(float factor, float level);

// Everything ShowLinearisationResults computes from the record and the readings.
struct Analysis
{
    std::array<float, SSNLinearParamsBlock::kSlots> averages{};
    std::array<float, SSNLinearParamsBlock::kSlots> factors{}; // normalised on gas 0's cal step
    std::array<std::uint8_t, SSNLinearParamsBlock::kSlots> toleranceFlags{};
    std::array<std::uint8_t, SSNLinearParamsBlock::kSlots> factorFlags{};
    std::array<float, kGases> ratios{1.0f, 1.0f}; // applied level / average of each gas's cal step
};

// Analyses gases 0 .. `gases` - 1 (at most 2) of `record`: window averages from each gas's readings
// (`readings[g]`, positions counted from `gasStarts[g]`), tolerance flags (recomputed, set or
// cleared), factor flags on the factors before normalisation, then every factor of a non-zero level
// multiplied by gas 0's ratio (the cal step's becomes 32768); a factor that is then not finite is
// flagged as well. Slots of gases not analysed keep the record's flags and factors.
Analysis Analyse(const SSNLinearParamsBlock& record, int gases, const std::array<ReadingAt, kGases>& readings,
                 const std::array<double, kGases>& gasStarts);

// Whether a record's factor slot names a factor the unit holds: a zero (a slot no one filled) or a
// value that is not a number does not.
bool StoredFactorKnown(float factor);

// The step label. `factor` is the value the label shows: the stored factor for "Stored Factor
// Value", the new one for "Calculated Factor Value". A stored factor that is not known is said to be
// so, never shown as a number.
struct LabelInput
{
    bool calStep = false;
    bool linearisationLog = false;
    int gas = 0;
    int phase = 0;
    float factor = 0.0f;
    bool factorKnown = true;
    float ratio = 1.0f; // of this gas: N/F = (ratio - 1) x 100
    float average = 0.0f;
    float level = 0.0f;
    int nfDecimals = 0; // gas 0's decimal places
    int decimals = 0;   // this gas's decimal places
};
QString LabelText(const LabelInput& in, const QLocale& locale = QLocale());

// Label placement: horizontal -140 + 10 x s and vertical -10 - 30 x s pixels from the anchor.
int LabelXOffset(int step);
int LabelYOffset(int step);

} // namespace linearanalysis
