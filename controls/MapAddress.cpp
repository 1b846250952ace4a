/*
 * Turns latitude and longitude texts into a web map address: parseNumber checks each text,
 * ParseMapLocation pairs them, and BuildMapAddress formats the numbers and label into one
 * percent-encoded q value.
 */
#include "controls/MapAddress.h"

#include <cmath>

#include <QLocale>

namespace {

std::optional<double> parseNumber(const QString& text, double limit)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Plain decimal text only: sign, digits and one point (no exponents, no "nan"/"inf").
    for (QChar c : t) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+'))
            return std::nullopt;
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Bounds are inclusive: latitude 90 is kept and 90.5 refused.
    if (!ok || !std::isfinite(v) || v < -limit || v > limit)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<MapLocation> ParseMapLocation(const QString& latitudeText, const QString& longitudeText)
{
    const auto lat = parseNumber(latitudeText, 90.0);
    const auto lon = parseNumber(longitudeText, 180.0);
    if (!lat || !lon)
        return std::nullopt;
    return MapLocation{*lat, *lon};
}

QUrl BuildMapAddress(const MapLocation& location, const QString& label)
{
    QString value = QString::number(location.latitude, 'f', 6) + QLatin1Char(',') +
                    QString::number(location.longitude, 'f', 6);
    QString clean;
    for (QChar c : label) {
        // The 80-character cap counts only kept characters, and applies before trimming.
        if (c.category() != QChar::Other_Control && clean.size() < 80)
            clean.append(c);
    }
    clean = clean.trimmed();
    if (!clean.isEmpty())
        value += QStringLiteral(" (") + clean + QLatin1Char(')');
    // Percent-encoding turns the comma, spaces, parentheses and any '&' or '#' in the label into
    // %XX escapes, so everything stays inside the q value.
    const QString text = QLatin1String(kMapBaseAddress) + QStringLiteral("?q=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(value));
    return QUrl(text, QUrl::StrictMode);
}

QUrl MapAddressFor(const QString& latitudeText, const QString& longitudeText, const QString& label)
{
    const auto location = ParseMapLocation(latitudeText, longitudeText);
    if (!location)
        return {};
    return BuildMapAddress(*location, label);
}
