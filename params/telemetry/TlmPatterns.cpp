#include "params/telemetry/TlmPatterns.h"

#include <QRegularExpression>

namespace {

// The pattern anchored at both ends of the text. "." also matches a line break, and "\d" and the
// ranges stay ASCII; a text the matcher gives up on (its match limit) is no match.
QRegularExpression WholeText(const char* pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)),
                              QRegularExpression::DotMatchesEverythingOption);
}

bool WholeMatch(const QRegularExpression& pattern, const QString& text)
{
    return pattern.match(text).hasMatch();
}

} // namespace

namespace TlmPatterns {

bool IsEmailAddress(const QString& text)
{
    static const QRegularExpression pattern =
        WholeText("[_a-z0-9-]+(.[_a-z0-9-]+)*@[a-z0-9-]+(.[a-z0-9-]+)*(.[a-z]{2,4})");
    return WholeMatch(pattern, text.toLower());
}

bool IsDottedAddress(const QString& text)
{
    static const QRegularExpression pattern = WholeText("\\d{1,3}(\\.\\d{1,3}){3}");
    return WholeMatch(pattern, text);
}

bool IsHostName(const QString& text)
{
    static const QRegularExpression pattern =
        WholeText("[_a-z0-9-]+(.[_a-z0-9-]+)*[a-z0-9-]+(.[a-z0-9-]+)*(.[a-z]{2,4})");
    return WholeMatch(pattern, text.toLower());
}

} // namespace TlmPatterns
