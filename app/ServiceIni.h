#pragma once
// The service settings file "QelServ.ini" in the install folder: data prepared outside the program
// for the production tools (entries such as "FLT", "D_50", "D_200", "D_1000", "D_Other").
//
// The file is stored scrambled: plain byte i = stored byte i minus key letter (i mod key length),
// modulo 256. The key is profile "Service Mode"/"Settings File Key" (default: the key the files are
// made with). Each plain byte becomes one character (its byte value as the character code). A value
// is the text from the first occurrence of its key name, the name included, up to the next "@".

#include <QByteArray>
#include <QString>

namespace service {

inline constexpr const char* kSettingsFileName = "QelServ.ini";
inline constexpr const char* kSettingsKeyEntry = "Settings File Key";
inline constexpr const char* kDefaultSettingsKey = "qelsrv";
inline constexpr qsizetype kMaxSettingsFileBytes = 1024 * 1024;

// The plain text of a stored file image; an empty key counts as the default key.
QString DescrambleSettings(const QByteArray& stored, const QByteArray& key);
// The inverse (for preparing files and for tests).
QByteArray ScrambleSettings(const QString& plain, const QByteArray& key);
// The entry of `keyName` in a plain text; empty when the name is empty or does not occur.
QString FindSettingsValue(const QString& plain, const QString& keyName);
// The service settings file's path: kSettingsFileName in the install folder.
QString SettingsFilePath();
// The entry of `keyName` in the install folder's file with the configured key; empty when the file
// cannot be read, is larger than kMaxSettingsFileBytes, or lacks the name.
QString GetServiceIniValue(const QString& keyName);

} // namespace service
