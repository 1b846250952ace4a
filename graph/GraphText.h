#pragma once
// Number, date and colour texts shared by the graph view's parts. Numbers are written in the C locale
// ("%<width>.*f"), so they never take the user's decimal separator; dates and times follow the user's
// locale.

#include <algorithm>
#include <charconv>

#include <QLocale>
#include <QRgb>
#include <QString>

#include "platform/OleDateTime.h"
#include "platform/WallClock.h"

namespace graphtext {

// "%<width>.*f" in the C locale; a negative precision reads as none given (6).
inline QString Fixed(double value, int decimals, int width = 0)
{
    char buffer[400];
    if (decimals < 0)
        decimals = 6;
    decimals = std::min(decimals, 60);
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    QString text = r.ec == std::errc() ? QString::fromLatin1(buffer, r.ptr - buffer) : QStringLiteral("0");
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char(' ')));
    return text;
}

// Date and time in the user's locale, as the unit's clock logged them (no time-zone conversion).
inline QString DateTimeText(const OleDateTime& t)
{
    return QLocale().toString(WallClock(t), QLocale::ShortFormat);
}

// Date only / time only in the user's locale.
inline QString DateText(const OleDateTime& t)
{
    return QLocale().toString(WallClock(t).date(), QLocale::ShortFormat);
}
inline QString TimeText(const OleDateTime& t)
{
    return QLocale().toString(WallClock(t).time(), QLocale::ShortFormat);
}

// A palette colour as the chart's colour value (0xRRGGBB).
inline int ColourValue(QRgb rgb)
{
    return int(rgb & 0xFFFFFF);
}

} // namespace graphtext
