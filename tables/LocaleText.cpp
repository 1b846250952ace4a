#include "tables/LocaleText.h"

#include <algorithm>
#include <charconv>

#include <QDate>
#include <QTime>

namespace LocaleText {

QString ListSeparatorOf(const QLocale& locale)
{
    return locale.decimalPoint() == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
}

QString Number(double value, int places, int width, const QLocale& locale)
{
    char buffer[512];
    places = std::clamp(places, 0, 20);
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    const QString point = locale.decimalPoint();
    if (point != QStringLiteral("."))
        text.replace(QLatin1Char('.'), point);
    if (text.size() < width)
        text = QString(width - text.size(), QLatin1Char(' ')) + text;
    return text;
}

namespace {

// The date and the time of day as the OLE date holds them; null for an invalid date. Taken from the
// fields directly: a local date-time would look the time zone up on every call (a file check each
// time), and its date and time are these fields anyway.
QDate DateOf(const OleDateTime& t)
{
    int y, mo, d, h, mi, s;
    return t.fields(y, mo, d, h, mi, s) ? QDate(y, mo, d) : QDate();
}

QTime TimeOf(const OleDateTime& t)
{
    int y, mo, d, h, mi, s;
    return t.fields(y, mo, d, h, mi, s) ? QTime(h, mi, s) : QTime();
}

} // namespace

QString DateText(const OleDateTime& t, const QLocale& locale)
{
    return locale.toString(DateOf(t), QLocale::ShortFormat);
}

QString TimeFormat(const QLocale& locale)
{
    // The long time form without the time zone: the time with seconds.
    QString pattern = locale.timeFormat(QLocale::LongFormat);
    pattern.remove(QLatin1Char('t'));
    return pattern.trimmed();
}

QString TimeText(const OleDateTime& t, const QLocale& locale)
{
    return locale.toString(TimeOf(t), TimeFormat(locale));
}

QString DateTimeText(const OleDateTime& t, const QLocale& locale)
{
    return DateText(t, locale) + QStringLiteral(" ") + TimeText(t, locale);
}

} // namespace LocaleText
