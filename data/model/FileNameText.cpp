/*
 * Makes a display name usable as one file name: replaces ": ", then each forbidden or control
 * character, then falls back to "_" for an empty or dots-only result.
 */
#include "data/model/FileNameText.h"

QString FileNameFromDisplayName(const QString& text)
{
    QString name = text;
    // First, so "a: b" gives "a_b".
    name.replace(QStringLiteral(": "), QStringLiteral("_"));
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == '/' || u == '\\' || u == '<' || u == '>' || u == ':' || u == '"' ||
            u == '|' || u == '?' || u == '*')
            c = QLatin1Char('_');
    }
    // "..", "." and names of dots only would name a folder, not a file.
    bool onlyDots = true;
    for (QChar c : name)
        onlyDots = onlyDots && c == QLatin1Char('.');
    if (name.isEmpty() || onlyDots)
        name = QStringLiteral("_");
    return name;
}
