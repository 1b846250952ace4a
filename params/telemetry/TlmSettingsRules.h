#pragma once
// The rules of the telemetry settings (the FTP, SIM-card and SMTP dialogs of the K7, Tlm and NX main
// page) as pure functions: the alarm phone numbers as stored, the firmware a second phone number
// needs, the SMTP account checks, the SMTP server-and-port text, and whether a text fits its field of
// the unit's "COMMU" block.
//
// Secrets (FTP, SIM and SMTP passwords, the PIN) pass through these functions only as arguments;
// nothing here logs or keeps them.
// Pure functions; thread-safe.

#include <cstddef>
#include <optional>
#include <utility>

#include <QString>

namespace TlmSettingsRules {

// The widths in bytes of the "COMMU" text fields the dialogs edit.
inline constexpr std::size_t kFtpServerBytes = 64;
inline constexpr std::size_t kFtpUserBytes = 32;
inline constexpr std::size_t kFtpPasswordBytes = 32;
inline constexpr std::size_t kApnBytes = 32;
inline constexpr std::size_t kSimUserBytes = 32;
inline constexpr std::size_t kSimPasswordBytes = 32;
inline constexpr std::size_t kSimPinBytes = 10;
inline constexpr std::size_t kSmtpServerBytes = 64; // server, ":", port
inline constexpr std::size_t kSmtpUserBytes = 20;
inline constexpr std::size_t kSmtpPasswordBytes = 20;
inline constexpr std::size_t kEmailBytes = 64;        // recipient and sender each
inline constexpr std::size_t kAlarmNumbersBytes = 28; // "first;second"

// A phone number as the page keeps it: blanks trimmed at both ends, then every "(", ")", "-" and
// blank removed: " +44 (01) 234-5 6 " gives "+440123456".
QString NormalisePhone(const QString& number);
// True when a unit with this firmware text needs an upgrade to take two alarm phone numbers: the text
// with every "." removed starts (after blanks) with a number of at most 126 ("1.26" yes, "1.27" no;
// no number at all counts as 0).
bool TwoPhonesNeedUpgrade(const QString& firmwareText);

// True when the text in the language's code page fits a field of `bytes` bytes (a full field needs no
// terminator).
bool FitsField(const QString& text, std::size_t bytes);
// True when the two numbers, as the block stores them ("+" and digits, joined by ";"), fit their field.
bool AlarmNumbersFit(const QString& number1, const QString& number2);

// The SMTP server-and-port text split at its first ":" (no ":": all of it is the server, the port is
// empty); the port ends at any further ":".
std::pair<QString, QString> SplitServerPort(const QString& text);
// "server:port".
QString JoinServerPort(const QString& server, const QString& port);

struct SmtpEntry
{
    QString serverAndPort;
    QString userName;
    QString password;
    QString recipient;
    QString sender;
};
// The SMTP checks in order; the first that fails gives its message (as written, untranslated):
//   a non-empty recipient must be an e-mail address          "Invalid email address!"
//   with the sender in use, a non-empty sender likewise     "Invalid Sender's ID!"
//   the user name must fit its 20-byte field                 "Invalid User name!"
//   the server must be a host name or a dotted address       "Invalid SMTP server IP address!"
//   the port must be non-empty and start with 25..3000       "Invalid SMTP port!"
// Nothing when all pass.
std::optional<QString> CheckSmtp(const SmtpEntry& entry, bool senderInUse);

} // namespace TlmSettingsRules
