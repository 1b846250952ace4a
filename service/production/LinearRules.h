#pragma once
// The low-range linearisation's command texts, reply readings, entry checks and file names as pure
// functions.
//
// Command texts (8-bit ASCII, numbers in decimal): a query of parameter n is "#n?"; a write of v to
// parameter n is "#n#v$" followed by CR LF. A 16-bit value v goes to two parameters: the low one
// gets v % 256 (C remainder: the sign of v), the high one v / 256 (truncated toward zero).
// Unit parameters: 1 firmware, 2 type byte ('5' or '6': no decimal places), 302 decimal places in
// bits 7-6, 306/307 sensor overflow (counts), 317/318 cal gas (counts), 377..386 points 1-5 (counts),
// 147..156 step intervals 1-5 (s), 127 prepared flag, 387..396 factors 1-5 (32768 = 1.0), 397..399
// factor date (day, month, year - 1999), 42 on the mode text (one character code per parameter, then
// 0), 157/158 two mode bytes.

#include <array>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>

namespace linear {

inline constexpr int kFlatFactor = 32768;
inline constexpr double kFactorLow = 26214.4;  // 0.8 x 32768
inline constexpr double kFactorHigh = 39321.6; // 1.2 x 32768

// Queries of `parameters` in order, CR LF after each but the last (or after each, `crLfAfterLast`).
QByteArray QueryText(const std::vector<int>& parameters, bool crLfAfterLast = false);
// "#n#v$\r\n".
QByteArray WriteText(int parameter, int value);
// The two writes of a 16-bit value: low part to `lowParameter`, high part to the next one.
QByteArray WordWrite(int lowParameter, int value);
// The mode text: each character's low byte, as a signed 8-bit number, to parameters 42 on, then 0;
// with `modeBytes` 8 to 157 and 7 to 158 after it.
QByteArray ModeText(const QString& text, bool modeBytes);

// An entry of the service settings made of writes ("FLT", and the dispatch entries "D_50", "D_200",
// "D_1000", "D_Other"): the leading key name is its label; the rest must be one or more
// CR-LF-separated writes "#n#v$". The command bytes (label left out), or nothing.
std::optional<QByteArray> FlatLinearCommand(const QString& entry, const QString& key = QStringLiteral("FLT"));

// Counts <-> display units: divided by 10 once per decimal place.
float FromCounts(int counts, int decimals);
// A display value in counts, rounded to the nearest count (halves away from zero); a value beyond
// int is held at int's ends, one that is not a number gives 0.
int ToCounts(float value, int decimals);
// The largest count the unit keeps in its 16-bit words.
inline constexpr int kMaxCounts = 65535;
// `value` is a number, not negative, and its counts fit the unit's 16-bit word.
bool CountsFit(float value, int decimals);
// Decimal places from the 302 byte and the type byte.
int DecimalPlaces(int byte302, int typeByte);

// The overflow reply (bytes of 306, 307, 302, 2): decimal places and overflow in display units.
struct OverflowReply
{
    int decimals = 0;
    float overflow = 0.0f;
};
std::optional<OverflowReply> ReadOverflowReply(const QByteArray& reply);

// The values write: cal gas and points in display units, intervals in seconds. 22 writes:
// cal gas 317/318, points 377..386, intervals 147..156. Cal gas and points are rounded to counts.
QByteArray ValuesWrite(float calGas, const std::array<float, 5>& points, const std::array<int, 5>& intervals,
                       int decimals);

// The preparation's entry checks in order; the first failing one's message (untranslated), or empty.
// Every value must also fit the unit's 16-bit word at `decimals` places (CountsFit).
QString PrepareInputError(float calGas, const std::array<float, 5>& points, float overflow, int decimals);
// Minutes and seconds to seconds, and back.
int IntervalSeconds(int minutes, int seconds);

// The points reply of the checking mode (15 bytes: 317, 318, 377..386, 302, 127, 2).
struct PointsReply
{
    float calGas = 0.0f;
    std::array<float, 5> levels{};
    int decimals = 0;
    int preparedFlag = 0;
    int typeByte = 0;
};
std::vector<int> PointsQueryParameters();
std::optional<PointsReply> ReadPointsReply(const QByteArray& reply);
// Prepared, levels >= 0, strictly ascending, cal gas equal to one level.
bool PointsValid(const PointsReply& points);
// The factors reply (10 bytes: 387..396).
std::optional<std::array<int, 5>> ReadFactorsReply(const QByteArray& reply);
// 0 (second phase) when all five are 32768, else 1.
int PhaseOf(const std::array<int, 5>& factors);
QString PhaseName(int phase); // "Second Phase" / "Final Phase"
// Final phase: 0 to 127, 88 to 157, 2 to 158.
QByteArray FinalFlagsWrite();
// The five factors, each truncated toward zero, to 387..396.
QByteArray FactorsWrite(const std::array<float, 5>& factors);
// Day to 397, month to 398, year - 1999 to 399; -1 for each when the date is not valid.
QByteArray DateWrite(const QDate& date);

// Filing names.
// "Incomplete/Incomplete_<serial>.mlg" and "Complete/<yyyymmdd>_<serial>.mlg" below `folder`.
QString IncompleteName(const QString& folder, std::uint32_t serial);
QString CompleteName(const QString& folder, const QDate& date, std::uint32_t serial);
// The part of a file name between the first "_" and the first "." after it ("" when none).
QString SerialPartOf(const QString& fileName);

// Averages and factors of the completion.
// The average of the 20 readings from `position` (missing readings count as 0).
float WindowAverage(const std::vector<float>& readings, int position);
// Seconds from `from` to `to` (OLE days), rounded to the nearest second, halves away from zero,
// held within +-2e9 (about 63 years); none when either time is not a finite number.
inline constexpr double kSecondsLimit = 2.0e9;
std::optional<int> SecondsBetween(double from, double to);
// Within +-20 % of the level.
bool AverageInTolerance(float average, float level);
// average / level x 32768; a level of 0 gives 32768.
double FactorOf(float average, float level);
bool FactorInLimits(double factor);

} // namespace linear
