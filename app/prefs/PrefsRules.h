#pragma once
// The preference pages' rules that need no window, so each can be tested from a table.

#include <QLocale>
#include <QString>
#include <QStringList>

namespace prefs {

// A COM port typed or chosen in a port list ("COM12", "12"): every "COM" removed, then the decimal
// number of the leading digits (blanks and a sign before them allowed); 0 when there are none.
int PortFromText(const QString& text);

// A profile key format filled with an index: ".qel Default Directory %d" with 2.
QString KeyFor(const QString& format, int index);

// The separator list index of a separator character: 1 ".", 2 ";", 3 ":", 0 any other.
int SeparatorIndex(const QString& separator);
// The user's list separator: ";" where the decimal separator is ",", else ",".
QString ListSeparatorOf(const QLocale& locale);
// The default separator of stored list entry `index` (0..4): ",", ".", ";", ":", then none.
QString DefaultSeparator(int index);

// What a folder or separator list stores on OK: five entries (empty beyond the list's end) and the
// chosen index.
struct StoredList
{
    QStringList entries; // always 5
    int chosen = 0;
};
inline constexpr int kStoredListSize = 5;
// `items` the list's items, `selected` its selected index (-1 none), `editText` the text of its
// edit field (empty for a list without one). Nothing selected: a non-empty edit text is put at the
// top and chosen; an empty one chooses the first item (an empty entry would hide the list's stored
// first entry). An item beyond the fifth is moved to the top, so the chosen index names a stored
// entry. The list's items after the change are returned in `items`.
StoredList ListToStore(QStringList& items, int selected, const QString& editText);

// The time tolerance choices: "30 minutes", "1 hour", "2 hours" .. "11 hours" (texts translated).
QStringList ToleranceItems();

// The chart's Japanese resource file in the install folder: in use under kChartJapaneseInUse, set
// aside under kChartJapaneseAside. Choosing Japanese (language 1) puts it in use, any other language
// sets it aside.
inline constexpr const char* kChartJapaneseInUse = "PE932b.dll";
inline constexpr const char* kChartJapaneseAside = "enPE932b.dll";
struct FileMove
{
    QString from;
    QString to;
};
FileMove ChartResourceMove(int languageNumber);

// Language numbers whose user interface hides the K7 port group: Japanese, Chinese, Korean.
bool IsEastAsianLanguage(int languageNumber);

} // namespace prefs
