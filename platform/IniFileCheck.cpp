#include "platform/IniFileCheck.h"

namespace IniFileCheck {

bool HoldsEntries(const QByteArray& text, qsizetype entries)
{
    if (text.isEmpty())
        return entries == 0;
    if (!text.endsWith('\n'))
        return false;
    qsizetype keyLines = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf('\n', start);
        const QByteArrayView line(text.constData() + start, end - start);
        // Section lines start with '['; QSettings escapes a '[' or '=' inside a key.
        if (!line.startsWith('[') && line.contains('='))
            ++keyLines;
        start = end + 1;
    }
    return keyLines >= entries;
}

} // namespace IniFileCheck
