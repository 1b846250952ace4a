#pragma once
// The service settings file "QelServ.ini" as bytes and text: data prepared outside the program for
// the production tools (entries such as "FLT", "D_50", "D_200", "D_1000", "D_Other").
//
// The file is stored scrambled: plain byte i = stored byte i minus key letter (i mod key length),
// modulo 256. Each plain byte becomes one character (its byte value as the character code). A value
// is the text from the first occurrence of its key name, the name included, up to the next "@".
// The program reads it (app/ServiceIni.h); the simulator writes a trial one with the same rules.

#include <QByteArray>
#include <QString>

namespace servicesettings {

inline constexpr const char* kFileName = "QelServ.ini";
inline constexpr const char* kDefaultKey = "qelsrv";

// The plain text of a stored file image; an empty key counts as the default key.
QString Descramble(const QByteArray& stored, const QByteArray& key);
// The inverse (for preparing files and for tests).
QByteArray Scramble(const QString& plain, const QByteArray& key);
// The entry of `keyName` in a plain text; empty when the name is empty or does not occur.
QString FindValue(const QString& plain, const QString& keyName);

} // namespace servicesettings
