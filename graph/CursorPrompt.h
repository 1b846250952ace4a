#pragma once
// The texts of the chart's cursor readout prompt (the value beside the cursor line): a time span
// after the start, or a reading at the gas's decimal places. Readings use the C locale.

#include <QString>

namespace cursorprompt {

// Prompt kinds of the chart's record.
inline constexpr int kReading = 0;
inline constexpr int kReadingRight = 1;
inline constexpr int kTime = 2;

// `seconds` truncated to whole seconds: "(+%dD %dH %dM %dS)" from one day up, else "(+%dH %dM %dS)".
QString SpanText(double seconds);
// A reading rounded down to `decimals` places ("%1.*f"): 2.37 at one place reads "2.3". A reading
// that is a whole number of steps reads as it is, also when it arrives in single precision.
QString ReadingText(double value, int decimals);
// The reading text, or empty when it equals `previous`; a text that differs becomes `previous`.
QString RepeatFiltered(const QString& text, QString& previous);

} // namespace cursorprompt
