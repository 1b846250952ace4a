/*
 * Checks and reshapes telemetry setting texts before they are written to a unit. Length is always
 * counted as bytes in the current language's code page. The other results depend only on their
 * arguments. CheckSmtp applies these checks in a fixed order and returns the first failing message
 * untranslated.
 */
#include "params/telemetry/TlmSettingsRules.h"

#include "data/params/TlmCommsBlock.h"
#include "params/telemetry/TlmPatterns.h"
#include "platform/CodePage.h"
#include "sessions/TlmUnitSettings.h"
#include "tables/Translation.h"

namespace TlmSettingsRules {

QString NormalisePhone(const QString& number)
{
    QString out;
    // Trims the text, then drops brackets, dashes and spaces and keeps every other character. "
    // (01) 234-5 " becomes "012345".
    for (const QChar c : number.trimmed())
        if (c != u'(' && c != u')' && c != u'-' && c != u' ')
            out += c;
    return out;
}

bool TwoPhonesNeedUpgrade(const QString& firmwareText)
{
    QString digits = firmwareText;
    // The dots are removed before the leading number is read. "1.26" becomes 126 and needs the
    // upgrade, while "1.27" becomes 127 and does not.
    digits.remove(u'.');
    return TlmUnitSettings::LeadingNumber(digits) <= 126;
}

bool FitsField(const QString& text, std::size_t bytes)
{
    // Counts encoded bytes, not characters, so a character that takes two bytes in the code page
    // counts twice.
    return std::size_t(CodePage::fromUnicode(text, GetLanguageCodePage()).size()) <= bytes;
}

bool AlarmNumbersFit(const QString& number1, const QString& number2)
{
    // Both numbers are joined as the block stores them and checked against one shared limit.
    return FitsField(TlmCommsBlock::JoinAlarmNumbers(number1, number2), kAlarmNumbersBytes);
}

std::pair<QString, QString> SplitServerPort(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return {text, QString()};
    const QString rest = text.mid(colon + 1);
    // Only the text between the first and second colon is the port. "mail.x:587:y" gives "mail.x"
    // and "587". Text with no colon gives an empty port.
    return {text.left(colon), rest.left(rest.indexOf(u':') < 0 ? rest.size() : rest.indexOf(u':'))};
}

QString JoinServerPort(const QString& server, const QString& port)
{
    return server + u':' + port;
}

std::optional<QString> CheckSmtp(const SmtpEntry& e, bool senderInUse)
{
    if (!e.recipient.isEmpty() && !TlmPatterns::IsEmailAddress(e.recipient))
        return QStringLiteral("Invalid email address!");
    // The sender is checked only when it is in use and not empty. An empty recipient passes as
    // well.
    if (senderInUse && !e.sender.isEmpty() && !TlmPatterns::IsEmailAddress(e.sender))
        return QStringLiteral("Invalid Sender's ID!");
    if (!FitsField(e.userName, kSmtpUserBytes))
        return QStringLiteral("Invalid User name!");
    const auto [server, port] = SplitServerPort(e.serverAndPort);
    if (!TlmPatterns::IsHostName(server) && !TlmPatterns::IsDottedAddress(server))
        return QStringLiteral("Invalid SMTP server IP address!");
    const qint64 number = TlmUnitSettings::LeadingNumber(port);
    // The port must start with a number from 25 to 3000. "587" passes, while "24" and an empty
    // port fail.
    if (port.isEmpty() || number < 25 || number > 3000)
        return QStringLiteral("Invalid SMTP port!");
    return std::nullopt;
}

} // namespace TlmSettingsRules
