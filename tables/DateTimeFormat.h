#pragma once
// CDateTimeFormat: one date-time turned into text by a user pattern (the date and time columns of
// exported readings, the samples of the date/time format dialog).
//
// Pattern letters (case-sensitive), repeated to choose the form:
//   d  day 1 / 01 / abbreviated weekday / full weekday      M  month 1 / 01 / abbreviated / full name
//   y  year 2026 / 26 / - / 2026                             q  quarter
//   w  week of the year 1 / 01 (weeks start on Sunday; week 1 holds 1 January)
//   g  era (gives nothing)   h  hour 1..12 (midnight 0)   H  hour 0..23   m  minute   s  second
//   t  first letter / whole of the AM or PM designator
// An unsupported repeat count gives "???". Text in apostrophes is copied as it stands; other
// characters are copied when a letter run follows them (characters after the last run are dropped,
// quoted text never is). Names and designators come from the locale given at construction. The output
// holds at most 127 characters; anything beyond is cut.
//
// A short-lived value: construct, set the value, format once or many times. Not shared across threads.

#include <array>

#include <QLocale>
#include <QString>

#include "platform/OleDateTime.h"

class CDateTimeFormat
{
public:
    static constexpr int kMaxText = 127;

    explicit CDateTimeFormat(const QLocale& locale = QLocale());
    virtual ~CDateTimeFormat() = default;

    // Takes `value` when it is valid; an invalid value leaves the previous one in place.
    void SetDateTime(const OleDateTime& value);
    // Empties the output and formats the held value by `pattern` into it.
    void Format(const QString& pattern);
    // The output of the last Format.
    const QString& GetText() const { return m_output; }

    // The user locale's short date pattern and time pattern in this pattern language (at most 90
    // characters each): Qt's "AP"/"ap" become "tt", a 12-hour "h" stays, a 24-hour one becomes "H",
    // time-zone and millisecond fields are dropped.
    static QString LocaleDatePattern(const QLocale& locale = QLocale());
    static QString LocaleTimePattern(const QLocale& locale = QLocale());
    // The conversion itself, from a Qt date or time format.
    static QString PatternFromQtFormat(const QString& qtFormat);

    // The week of the year of a date (1 January = day 1, `weekdayOfJan1` 1 = Sunday .. 7 = Saturday).
    static int WeekOfYear(int dayOfYear, int weekdayOfJan1);

private:
    void Append(const QString& text);
    void EmitRun(QChar letter, int count);

    OleDateTime m_date; // 0.0, valid, at construction
    QLocale m_locale;
    QString m_output;
};
