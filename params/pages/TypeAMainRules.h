#pragma once
// The rules of the Type A main page as pure functions: the due date's bytes, adding months to it, the
// logging interval's bounds and the "Add" list of months.
//
// Due-date bytes (image 17-19): year code, month, day. The year code is the unit's year offset from 2007
// (the serial protocol reads the same addresses when it sets the unit's clock), so a code reads as
// 2007 + code and a year writes as year - 2007. A date that is not valid writes its fields as -1
// (year code -1 - 2007), each kept to 8 bits: 40, 255, 255.

#include <array>
#include <cstdint>

#include <QDate>

namespace TypeAMainRules {

inline constexpr int kBaseYear = 2007;
// The picker's range: the year codes 0..91 a unit can hold and read back through its clock.
inline constexpr int kLastYear = 2098;
inline constexpr std::int64_t kMaxIntervalSeconds = 65535; // 16 bits, image bytes 15-16

// The date of bytes 17-19; invalid when they do not form one.
QDate DecodeDueDate(std::uint8_t yearCode, std::uint8_t month, std::uint8_t day);
// Bytes 17-19 for `date` (see above for a date that is not valid).
std::array<std::uint8_t, 3> EncodeDueDate(const QDate& date);
// `date` moved on by `months`, on the same day of the month or, when the new month is shorter, on its
// last day; invalid when `date` is.
QDate AddMonths(const QDate& date, int months);
// The months of the "Add" list's entries "1".."12", "18", "24" by index; 0 for no entry.
int MonthsOfIndex(int index);
inline constexpr int kMonthEntries = 14;

enum class Interval
{
    Ok,
    Zero,    // "Logging interval must be higher than 0"
    TooLong, // "Logging interval must be 65535 seconds or less"
};
Interval CheckInterval(std::int64_t seconds);

} // namespace TypeAMainRules
