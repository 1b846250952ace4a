#pragma once
// The low-range linearisation's stored values, profile section "Low Linear Key": the cal gas and the
// five points in unit counts ("Low Linear Cal Gas" 50, "Low Linear Step #1".."#5" 16, 25, 50, 75,
// 100), the decimal places of the last prepared unit ("Low Linear num decimals", written only) and
// the five step intervals in seconds ("Step Interval 1 Seconds".."5", 180 each).

#include <array>

namespace linear {

std::array<int, 5> StoredStepIntervals();
void StoreStepIntervals(const std::array<int, 5>& seconds);
// Cal gas first, then the five points, in counts.
std::array<int, 6> StoredCountValues();
void StoreCountValues(const std::array<int, 6>& counts, int decimals);

} // namespace linear
