#include "params/pages/TypeAMainRules.h"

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
    return QDate(date.year() + s / 12, s % 12 + 1, date.day());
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
