/*
 * Implements the date and span types over a double day count. Helpers convert between the stored
 * framework encoding and a linear day count, and between day numbers and proleptic Gregorian
 * fields. Every field read, format and range check goes through breakDown, which rounds to whole
 * seconds and refuses years outside 100..9999. Construction from fields converts forward and back,
 * keeping the value only when the round trip matches. Arithmetic and comparisons work on linear
 * values and return to the stored form through fromLinear.
 */
#include "platform/OleDateTime.h"

#include <array>
#include <cmath>

// The stored value and the "linear" value.
// The stored value keeps the framework encoding: before 30 December 1899 the integer part counts days
// back while the fraction still counts the time of day forward (-1.25 is 29 December 1899 06:00).
// The linear value is the plain number of days since 30 December 1899 00:00 (-1.25 stored is -0.75
// linear), so sums, differences and orderings are taken on it and converted back.

namespace {

// Seconds in a day: as a double to scale day fractions, and as an integer to split whole seconds
// into days and time of day.
constexpr double kSecondsPerDay = 86400.0;
constexpr std::int64_t kSecondsPerDayInt = 86400;
// Beyond the stored values of 1 January 100 (-657434) and 31 December 9999 (2958465), with margin.
constexpr double kRangeGuard = 4.0e6;
// Days from 1 January 1970 back to 30 December 1899.
constexpr std::int64_t kEpochOffset = 25569;

double toLinear(double stored)
{
    // Non-negative values are already linear; only negative ones need their fraction turned
    // around.
    if (stored >= 0.0)
        return stored;
    const double whole = std::trunc(stored); // days back, e.g. -1
    return whole + (whole - stored);         // the fraction counts forward: -1.25 -> -0.75
}

double fromLinear(double linear)
{
    if (linear >= 0.0)
        return linear;
    const double whole = std::floor(linear); // the day the instant falls in, e.g. -1 for -0.75
    const double fraction = linear - whole;  // time of day, 0 <= fraction < 1
    // A whole negative day count has no time of day and is returned as is. Otherwise the day goes
    // back and the fraction is subtracted from it: linear -0.75 gives whole -1 and fraction 0.25,
    // so stored -1.25.
    if (fraction == 0.0)
        return whole;
    return whole - fraction;
}

bool isLeap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Reached only after fieldsInRange has checked month is 1..12, so the table index stays in
    // range; February takes 29 days in leap years.
    return month == 2 && isLeap(year) ? 29 : kDays[std::size_t(month - 1)];
}

// Proleptic Gregorian calendar <-> days since 1 January 1970.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    // Integer division truncates toward zero, so a negative value is shifted first to make the
    // division round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    // The same shift as in daysFromCivil, so negative day counts divide downward.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(std::int64_t(yoe) + era * 400 + (month <= 2));
}

struct Broken
{
    int year, month, day, hour, minute, second;
    int dayOfWeek; // 1 = Sunday
    int dayOfYear; // 1 = 1 January
};

// Splits a stored value into calendar fields, rounded to the nearest whole second.
bool breakDown(double stored, Broken& b)
{
    // Far outside 100..9999 (and NaN): refused before any integer conversion.
    if (!(std::fabs(stored) < kRangeGuard))
        return false;
    // Rounding to whole seconds before splitting means a value a fraction of a second before
    // midnight reads as 00:00:00 of the next day. The range guard above keeps the product within
    // int64.
    const std::int64_t secs = std::llround(toLinear(stored) * kSecondsPerDay);
    std::int64_t dayNumber = secs / kSecondsPerDayInt;
    std::int64_t secOfDay = secs % kSecondsPerDayInt;
    // Division truncates toward zero, so a negative total leaves a negative remainder; one day is
    // borrowed to bring the time into 0..86399. Example: linear -0.75 is -64800 s, giving day 0
    // and -64800, then day -1 and 21600 s, which is 29 December 1899 06:00.
    if (secOfDay < 0) {
        secOfDay += kSecondsPerDayInt;
        --dayNumber;
    }
    // dayNumber counts from 30 December 1899; subtracting kEpochOffset makes it count from 1970,
    // as civilFromDays expects.
    civilFromDays(dayNumber - kEpochOffset, b.year, b.month, b.day);
    // The guard above only bounds the magnitude; the exact year limits are checked here.
    if (b.year < 100 || b.year > 9999)
        return false;
    b.hour = int(secOfDay / 3600);
    b.minute = int(secOfDay / 60 % 60);
    b.second = int(secOfDay % 60);
    // Day 0 gives (0 + 6) % 7 + 1 = 7, Saturday. The added 7 keeps the remainder non-negative for
    // earlier days, so day -1 gives 6, Friday.
    b.dayOfWeek = int(((dayNumber + 6) % 7 + 7) % 7) + 1; // 30 December 1899 was a Saturday
    // Both terms count days since 1970, so their difference is the zero-based position within the
    // year.
    b.dayOfYear = int(dayNumber - kEpochOffset - daysFromCivil(b.year, 1, 1)) + 1;
    return true;
}

bool fieldsInRange(int year, int month, int day, int hour, int minute, int second)
{
    // && short-circuits, so daysInMonth only ever sees a month that has already passed the 1..12
    // check.
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

OleDateTime fromLinearChecked(double linear)
{
    // Range-checked through breakDown, so a sum landing outside years 100..9999 gives an invalid
    // date rather than an unreadable value.
    const double stored = fromLinear(linear);
    Broken b{};
    if (!breakDown(stored, b))
        return OleDateTime::invalid();
    return OleDateTime(stored);
}

const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

} // namespace

// ---- OleDateTimeSpan ----

OleDateTimeSpan::OleDateTimeSpan(long days, int hours, int minutes, int seconds)
    : m_days(double(days) +
             (double(hours) * 3600.0 + double(minutes) * 60.0 + double(seconds)) / kSecondsPerDay)
{
}

double OleDateTimeSpan::totalHours() const
{
    return m_days * 24.0;
}
double OleDateTimeSpan::totalMinutes() const
{
    return m_days * 1440.0;
}
double OleDateTimeSpan::totalSeconds() const
{
    // Unlike the hour and minute totals, seconds are rounded to a whole number.
    return std::round(m_days * kSecondsPerDay);
}

// The parts below come from the span rounded to whole seconds; a negative span gives negative parts.
long OleDateTimeSpan::getDays() const
{
    // Integer division truncates toward zero: -1.5 days is -129600 s, giving -1 day here and, in
    // getHours, -43200 / 3600 = -12.
    return long(std::llround(m_days * kSecondsPerDay) / kSecondsPerDayInt);
}
int OleDateTimeSpan::getHours() const
{
    return int(std::llround(m_days * kSecondsPerDay) % kSecondsPerDayInt / 3600);
}
int OleDateTimeSpan::getMinutes() const
{
    return int(std::llround(m_days * kSecondsPerDay) % 3600 / 60);
}
int OleDateTimeSpan::getSeconds() const
{
    return int(std::llround(m_days * kSecondsPerDay) % 60);
}

// ---- OleDateTime ----

OleDateTime::OleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    setDateTime(year, month, day, hour, minute, second);
}

bool OleDateTime::setDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // Cleared first, so every failing return below leaves value 0.0 and status Invalid.
    m_value = 0.0;
    m_status = Invalid;
    if (!fieldsInRange(year, month, day, hour, minute, second))
        return false;
    const double linear = double(daysFromCivil(year, unsigned(month), unsigned(day)) + kEpochOffset) +
                          (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    // Time of day is added to the linear day count before conversion: 29 December 1899 06:00 is
    // linear -1 + 0.25 = -0.75, stored -1.25.
    const double stored = fromLinear(linear);
    // The date is kept only when its fields convert back unchanged.
    Broken b{};
    // Any field that does not come back exactly after rounding to the second makes the whole
    // construction fail.
    if (!breakDown(stored, b) || b.year != year || b.month != month || b.day != day || b.hour != hour ||
        b.minute != minute || b.second != second)
        return false;
    m_value = stored;
    m_status = Valid;
    return true;
}

OleDateTime OleDateTime::currentTime()
{
    return fromQDateTime(QDateTime::currentDateTime());
}

OleDateTime OleDateTime::fromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return invalid();
    // Converted to local time because fields are read as local wall-clock time; fractions of a
    // second are dropped.
    const QDateTime local = dt.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return OleDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QDateTime OleDateTime::toQDateTime() const
{
    int y, mo, d, h, mi, s;
    if (!fields(y, mo, d, h, mi, s))
        return {};
    // An invalid date, or one outside 100..9999, gives a default-constructed QDateTime.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

bool OleDateTime::fields(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
    Broken b{};
    if (!isValid() || !breakDown(m_value, b))
        return false;
    year = b.year;
    month = b.month;
    day = b.day;
    hour = b.hour;
    minute = b.minute;
    second = b.second;
    return true;
}

// Each accessor breaks the whole value down again, so reading several fields repeats the work;
// fields gets all six from one breakDown.
#define OLE_FIELD(name, member)                                                                              \
    int OleDateTime::name() const                                                                            \
    {                                                                                                        \
        Broken b{};                                                                                          \
        return isValid() && breakDown(m_value, b) ? b.member : -1;                                           \
    }
OLE_FIELD(year, year)
OLE_FIELD(month, month)
OLE_FIELD(day, day)
OLE_FIELD(hour, hour)
OLE_FIELD(minute, minute)
OLE_FIELD(second, second)
OLE_FIELD(dayOfWeek, dayOfWeek)
OLE_FIELD(dayOfYear, dayOfYear)
#undef OLE_FIELD

QString OleDateTime::format(const QString& pattern) const
{
    Broken b{};
    if (!isValid() || !breakDown(m_value, b))
        return {};
    QString out;
    out.reserve(pattern.size() + 16);
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A '%' as the last character has no code after it and is copied as written.
        if (c != u'%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        // "%#d": the '#' flag drops leading zeros from a number.
        bool noPad = false;
        QChar code = pattern.at(++i);
        // A trailing "%#" keeps '#' as the code and so reaches the default branch, coming out as
        // written.
        if (code == u'#' && i + 1 < pattern.size()) {
            noPad = true;
            code = pattern.at(++i);
        }
        auto num = [&](int v, int width) {
            // Zero-padded to width: day 5 gives "05", and with '#' gives "5".
            out += noPad ? QString::number(v) : QStringLiteral("%1").arg(v, width, 10, QChar(u'0'));
        };
        switch (code.unicode()) {
        case 'd':
            num(b.day, 2);
            break;
        case 'm':
            num(b.month, 2);
            break;
        case 'Y':
            num(b.year, 4);
            break;
        case 'y':
            num(b.year % 100, 2);
            break;
        case 'H':
            num(b.hour, 2);
            break;
        case 'I':
            // On the 12-hour clock, hours 0 and 12 both show as 12, and 13 shows as 1.
            num(b.hour % 12 == 0 ? 12 : b.hour % 12, 2);
            break;
        case 'M':
            num(b.minute, 2);
            break;
        case 'S':
            num(b.second, 2);
            break;
        case 'j':
            num(b.dayOfYear, 3);
            break;
        case 'p':
            out += QLatin1String(b.hour < 12 ? "AM" : "PM");
            break;
        case 'a':
            // breakDown yields dayOfWeek 1..7 and month 1..12, so the name tables are indexed
            // within range.
            out += QLatin1String(kShortDays[b.dayOfWeek - 1]);
            break;
        case 'A':
            out += QLatin1String(kLongDays[b.dayOfWeek - 1]);
            break;
        case 'b':
            out += QLatin1String(kShortMonths[b.month - 1]);
            break;
        case 'B':
            out += QLatin1String(kLongMonths[b.month - 1]);
            break;
        case '%':
            out += u'%';
            break;
        default: // unknown: kept as written
            out += u'%';
            out += code;
            break;
        }
    }
    return out;
}

OleDateTime OleDateTime::operator+(const OleDateTimeSpan& s) const
{
    if (!isValid())
        return invalid();
    // Sums are taken on the linear value: stored -1.25 plus half a day is linear -0.75 + 0.5 =
    // -0.25, which is stored -1.75 (29 December 1899 18:00).
    return fromLinearChecked(toLinear(m_value) + s.days());
}

OleDateTime OleDateTime::operator-(const OleDateTimeSpan& s) const
{
    if (!isValid())
        return invalid();
    return fromLinearChecked(toLinear(m_value) - s.days());
}

OleDateTimeSpan OleDateTime::operator-(const OleDateTime& o) const
{
    // A difference that involves an invalid date is a zero span.
    if (!isValid() || !o.isValid())
        return OleDateTimeSpan(0.0);
    return OleDateTimeSpan(toLinear(m_value) - toLinear(o.m_value));
}

bool OleDateTime::operator==(const OleDateTime& o) const
{
    // Any invalid operand makes every comparison false. Stored values that map to the same linear
    // instant compare equal.
    return isValid() && o.isValid() && toLinear(m_value) == toLinear(o.m_value);
}
bool OleDateTime::operator<(const OleDateTime& o) const
{
    return isValid() && o.isValid() && toLinear(m_value) < toLinear(o.m_value);
}
bool OleDateTime::operator>(const OleDateTime& o) const
{
    return isValid() && o.isValid() && toLinear(m_value) > toLinear(o.m_value);
}
bool OleDateTime::operator<=(const OleDateTime& o) const
{
    return isValid() && o.isValid() && toLinear(m_value) <= toLinear(o.m_value);
}
bool OleDateTime::operator>=(const OleDateTime& o) const
{
    return isValid() && o.isValid() && toLinear(m_value) >= toLinear(o.m_value);
}
