#pragma once
// The linearity report of a linearisation session as pure rules: for each of the five steps the
// applied level, the raw window average, the allowed relative error RE and its value in units ME,
// and the corrected reading's relative error with its lower and upper bounds (one resolution
// half-step either way); a bound or mid value whose magnitude is above RE is marked.
//
// The report text: seven cells per step, each followed by TAB, the last by CR LF instead. Numbers are
// "%1.*f" in the C locale with the locale's decimal point. A step with applied level 0 shows "--" in
// its three error cells, unmarked; an error that is not a finite number (a cal-step average of 0)
// shows "--" and is marked. Thread rule: none (pure).

#include <array>

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "data/model/SSNLinearParamsBlock.h"

namespace linearreport {

inline constexpr int kRows = 5;
inline constexpr int kColumns = 7;
inline constexpr int kErrorMinColumn = 4;
inline constexpr int kMidColumn = 5;
inline constexpr int kErrorMaxColumn = 6;

// Column titles and widths (percent of the list's width).
const std::array<const char*, kColumns>& ColumnTitles();
const std::array<int, kColumns>& ColumnPercents();

// One step's figures (float arithmetic throughout).
struct Step
{
    float level = 0.0f;   // L
    float average = 0.0f; // A, raw
    float re = 0.0f;      // 10 - (L / F x 100) / 20
    float me = 0.0f;      // L x RE / 100
    float errorMin = 0.0f;
    float mid = 0.0f;
    float errorMax = 0.0f;
};

// `ratio` = level / average of the cal step; `decimals` gas 0's decimal places; `fullScale` gas 0's.
Step ComputeStep(float level, float average, float ratio, int decimals, float fullScale);

struct Report
{
    QString title;
    QString text;
    QList<QStringList> rows;                        // kRows x kColumns cell texts
    std::array<std::array<bool, 3>, kRows> marks{}; // Error Min, Mid, Error Max of each row
};

struct Input
{
    SSNLinearParamsBlock record;
    std::array<float, SSNLinearParamsBlock::kSlots> averages{};
    bool verification = false; // a linearisation log with more than one gas: slots 5 to 9
    int decimals = 0;          // gas 0's
    float fullScale = 0.0f;    // gas 0's
    std::uint32_t serial = 0;  // gas 0's serial-number field
};

Report Build(const Input& in, const QLocale& locale = QLocale());

// The title: "Quorel %d - Nata Report".
QString Title(std::uint32_t serial);

// The test report of a unit takes the report of a linearisation log of that unit: the unit's
// serial-number text without its first two characters ("QR") is the number in gas 0's serial-number
// field. A text that is not a number matches nothing.
bool MatchesUnit(const QString& unitSerialText, bool linearisationLog, std::uint32_t gasSerial);

// The report text walked into rows: cells end at a TAB (a run of TABs moves one column), rows at CR
// or LF (the pair skipped); characters other than TAB, CR and LF collect into the cell. Text after
// the last line end is no row.
QList<QStringList> SplitText(const QString& text);

} // namespace linearreport
