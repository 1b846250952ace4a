#include "params/pages/TypeAMainRules.h"

#include <algorithm>

namespace TypeAMainRules {

QDate DecodeDueDate(std::uint8_t yearCode, std::uint8_t month, std::uint8_t day)
{
    return QDate(kBaseYear + yearCode, month, day); // QDate is invalid for fields that are not a date
}

std::array<std::uint8_t, 3> EncodeDueDate(const QDate& date)
{
    const int year = date.isValid() ? date.year() : -1;
    const int month = date.isValid() ? date.month() : -1;
    const int day = date.isValid() ? date.day() : -1;
    return {std::uint8_t(year - kBaseYear), std::uint8_t(month), std::uint8_t(day)};
}

QDate AddMonths(const QDate& date, int months)
{
    if (!date.isValid())
        return {};
    const int s = (date.month() - 1) + months;
    const int year = date.year() + s / 12;
    const int month = s % 12 + 1;
    // A day past the end of the new month (31 May + 6 months) takes that month's last day: the due
    // date must not be lost by moving it on.
    return QDate(year, month, std::min(date.day(), QDate(year, month, 1).daysInMonth()));
}

int MonthsOfIndex(int index)
{
    if (index >= 0 && index < 12)
        return index + 1;
    if (index == 12)
        return 18;
    if (index == 13)
        return 24;
    return 0;
}

Interval CheckInterval(std::int64_t seconds)
{
    if (seconds <= 0)
        return Interval::Zero;
    if (seconds > kMaxIntervalSeconds)
        return Interval::TooLong;
    return Interval::Ok;
}

} // namespace TypeAMainRules
