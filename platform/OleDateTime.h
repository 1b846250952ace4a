#pragma once
// A date and time with the exact semantics of the framework date type the file formats were written
// with: a double counting days since 30 December 1899 00:00:00 (the fraction is the time of day;
// before 1899 the integer part counts back and the fraction still counts forward, so -1.25 is
// 29 December 1899 06:00), plus a status (valid or invalid).
//
// Construction from calendar fields is valid only when the fields form a real date and time
// (year 100..9999, month 1..12, day in month, hour 0..23, minute 0..59, second 0..59); an invalid
// construction leaves the value 0.0 and the status invalid. Calendar fields are read back rounded to
// the nearest whole second. Comparisons with an invalid date are false (except !=).

#include <cstdint>

#include <QDateTime>
#include <QString>

class OleDateTimeSpan
{
public:
    OleDateTimeSpan() = default;
    explicit OleDateTimeSpan(double days) : m_days(days) {}
    OleDateTimeSpan(long days, int hours, int minutes, int seconds);
    static OleDateTimeSpan fromSeconds(double seconds) { return OleDateTimeSpan(seconds / 86400.0); }

    double days() const { return m_days; }
    double totalDays() const { return m_days; }
    double totalHours() const;
    double totalMinutes() const;
    double totalSeconds() const; // rounded to whole seconds, as the framework does
    long getDays() const;        // whole days (truncated toward zero)
    int getHours() const;        // 0..23 part (of the rounded value)
    int getMinutes() const;
    int getSeconds() const;

    OleDateTimeSpan operator+(const OleDateTimeSpan& o) const { return OleDateTimeSpan(m_days + o.m_days); }
    OleDateTimeSpan operator-(const OleDateTimeSpan& o) const { return OleDateTimeSpan(m_days - o.m_days); }
    OleDateTimeSpan operator-() const { return OleDateTimeSpan(-m_days); }
    bool operator==(const OleDateTimeSpan& o) const { return m_days == o.m_days; }
    bool operator<(const OleDateTimeSpan& o) const { return m_days < o.m_days; }
    bool operator>(const OleDateTimeSpan& o) const { return m_days > o.m_days; }
    bool operator<=(const OleDateTimeSpan& o) const { return m_days <= o.m_days; }
    bool operator>=(const OleDateTimeSpan& o) const { return m_days >= o.m_days; }

private:
    double m_days = 0.0;
};

class OleDateTime
{
public:
    enum Status
    {
        Valid = 0,
        Invalid = 1
    };

    OleDateTime() = default; // 0.0, valid
    explicit OleDateTime(double value, Status status = Valid) : m_value(value), m_status(status) {}
    OleDateTime(int year, int month, int day, int hour, int minute, int second);

    static OleDateTime invalid() { return OleDateTime(0.0, Invalid); }
    // Local wall-clock time now (whole seconds).
    static OleDateTime currentTime();
    // From / to a QDateTime taken as local wall-clock time; an invalid QDateTime gives an invalid date.
    static OleDateTime fromQDateTime(const QDateTime& dt);
    QDateTime toQDateTime() const;

    // Returns false (and sets the status invalid, value 0) when the fields do not form a date.
    bool setDateTime(int year, int month, int day, int hour, int minute, int second);
    bool setDate(int year, int month, int day) { return setDateTime(year, month, day, 0, 0, 0); }
    void setStatus(Status s) { m_status = s; }

    double value() const { return m_value; }
    Status status() const { return m_status; }
    bool isValid() const { return m_status == Valid; }

    // Calendar fields (rounded to whole seconds); -1 for an invalid date.
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int dayOfWeek() const; // 1 = Sunday .. 7 = Saturday
    int dayOfYear() const; // 1 = 1 January
    // All six fields at once; false for an invalid date or one outside 100..9999.
    bool fields(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

    // strftime-like format ("%d/%m/%Y %H:%M:%S" and friends); empty for an invalid date.
    QString format(const QString& pattern) const;

    OleDateTime operator+(const OleDateTimeSpan& s) const;
    OleDateTime operator-(const OleDateTimeSpan& s) const;
    OleDateTimeSpan operator-(const OleDateTime& o) const;
    OleDateTime& operator+=(const OleDateTimeSpan& s) { return *this = *this + s; }
    OleDateTime& operator-=(const OleDateTimeSpan& s) { return *this = *this - s; }

    // Comparisons order by the real instant (so -1.25 < -1.0 is false: 29 Dec 06:00 follows 29 Dec 00:00).
    bool operator==(const OleDateTime& o) const;
    bool operator!=(const OleDateTime& o) const { return !(*this == o); }
    bool operator<(const OleDateTime& o) const;
    bool operator>(const OleDateTime& o) const;
    bool operator<=(const OleDateTime& o) const;
    bool operator>=(const OleDateTime& o) const;

private:
    double m_value = 0.0;
    Status m_status = Valid;
};
