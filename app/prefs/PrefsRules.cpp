/*
 * Holds preference rules that work on values, not widgets. They parse port text, fill key formats,
 * map separators, reduce a list to five stored entries, build the tolerance texts and choose the
 * chart resource move. Only the tolerance texts depend on translation.
 */
#include "app/prefs/PrefsRules.h"

#include "tables/LocaleText.h"
#include "tables/Translation.h"

namespace prefs {

int PortFromText(const QString& text)
{
    QString t = text;
    // The removal is case-sensitive, so "com3" keeps its letters and gives 0.
    t.remove(QStringLiteral("COM"));
    int i = 0;
    while (i < t.size() && t[i].isSpace())
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (t[i].unicode() - '0');
        // The value is capped at the largest int: "COM99999999999" gives 2147483647, and a leading
        // "-" gives its negative.
        if (value > 0x7fffffff) // a run of digits past any port: stop growing
            value = 0x7fffffff;
    }
    return int(negative ? -value : value);
}

QString KeyFor(const QString& format, int index)
{
    QString key = format;
    // Every "%d" in the format is replaced, not only the first.
    return key.replace(QStringLiteral("%d"), QString::number(index));
}

int SeparatorIndex(const QString& separator)
{
    if (separator.isEmpty())
        return 0;
    // Only the first character counts: ".;" gives 1.
    switch (separator[0].unicode()) {
    case '.':
        return 1;
    case ';':
        return 2;
    case ':':
        return 3;
    default:
        return 0;
    }
}

QString ListSeparatorOf(const QLocale& locale)
{
    return LocaleText::ListSeparatorOf(locale);
}

QString DefaultSeparator(int index)
{
    static const char* const kDefaults[] = {",", ".", ";", ":"};
    // Index 4 and any index outside 0..3 give an empty separator.
    return index >= 0 && index < 4 ? QString::fromLatin1(kDefaults[index]) : QString();
}

StoredList ListToStore(QStringList& items, int selected, const QString& editText)
{
    // No selection, or one outside the items, is treated alike.
    if (selected < 0 || selected >= items.size()) {
        if (!editText.isEmpty()) {
            items.prepend(editText);
            selected = 0;
        } else {
            selected = items.isEmpty() ? -1 : 0;
        }
    } else if (selected >= kStoredListSize) {
        // For example, with seven items and item 6 selected, that item moves to the top and is
        // chosen as 0, and the others shift down.
        items.move(selected, 0);
        selected = 0;
    }
    StoredList stored;
    for (int i = 0; i < kStoredListSize; ++i)
        stored.entries.append(i < items.size() ? items[i] : QString());
    stored.chosen = selected;
    return stored;
}

QStringList ToleranceItems()
{
    QStringList items;
    items << QStringLiteral("30 ") + TranslateText(QStringLiteral("minutes"));
    items << QStringLiteral("1 ") + TranslateText(QStringLiteral("hour"));
    // Index 0 is 30 minutes, and index n is n hours up to 11.
    for (int hours = 2; hours <= 11; ++hours)
        items << QString::number(hours) + QLatin1Char(' ') + TranslateText(QStringLiteral("hours"));
    return items;
}

FileMove ChartResourceMove(int languageNumber)
{
    if (languageNumber == 1)
        return {QString::fromLatin1(kChartJapaneseAside), QString::fromLatin1(kChartJapaneseInUse)};
    return {QString::fromLatin1(kChartJapaneseInUse), QString::fromLatin1(kChartJapaneseAside)};
}

bool IsEastAsianLanguage(int languageNumber)
{
    // These are language numbers 1, 4 and 5.
    return languageNumber == 1 || languageNumber == 5 || languageNumber == 4;
}

} // namespace prefs
