#pragma once
// The user's forms of dates, times and numbers in exported and reported texts, one rule for every
// export and service text:
// - dates are QLocale()'s short date, times its time with seconds (its long time form without the
//   time zone);
// - printf-style numbers are made in the C locale (the program's run-time locale stays "C") and the
//   "." is then replaced by QLocale()'s decimal point, with no digit grouping;
// - the list separator is ";" where the decimal point is ",", else ",".
// Tests pin QLocale::setDefault. Pure functions; any thread.

#include <QLocale>
#include <QString>

#include "platform/OleDateTime.h"

namespace LocaleText {

// The user's list separator.
QString ListSeparatorOf(const QLocale& locale = QLocale());
// printf "%<width>.<places>f" in the C locale, "." replaced by the locale's decimal point.
QString Number(double value, int places, int width = 0, const QLocale& locale = QLocale());
// The locale's date, time, and date and time texts of an OLE date.
QString DateText(const OleDateTime& t, const QLocale& locale = QLocale());
QString TimeText(const OleDateTime& t, const QLocale& locale = QLocale());
QString DateTimeText(const OleDateTime& t, const QLocale& locale = QLocale());
// The pattern of TimeText, in Qt's format letters.
QString TimeFormat(const QLocale& locale = QLocale());

} // namespace LocaleText
