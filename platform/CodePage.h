#pragma once
// Conversion between 8-bit texts (instrument fields, file texts) and UTF-16, by Windows code page
// number, over iconv. Supported: 932 (Shift-JIS), 936 (GBK), 949 (UHC), 1252 (the "ANSI" page of this
// program), 65001 (UTF-8). An unknown page is treated as 1252. Bytes that do not convert become
// U+FFFD; characters that cannot be written become '?'. Thread-safe.

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace CodePage {

inline constexpr int kShiftJis = 932;
inline constexpr int kGbk = 936;
inline constexpr int kKorean = 949;
inline constexpr int kAnsi = 1252;
inline constexpr int kUtf8 = 65001;

QString toUnicode(QByteArrayView bytes, int codePage);
QByteArray fromUnicode(const QString& text, int codePage);
// The conversion of `text` cut to at most `maxBytes` bytes at a character boundary (no NUL added).
QByteArray fromUnicodeFitting(const QString& text, std::size_t maxBytes, int codePage);

// A fixed-width text field: the text ends at the first NUL or at the field's end.
QString fieldToString(std::span<const std::uint8_t> field, int codePage);
// Writes `text` into `field`, truncated (never in the middle of a multi-byte character) so that at
// least one NUL follows when `nulTerminated`; the rest of the field is filled with NULs.
void stringToField(const QString& text, std::span<std::uint8_t> field, int codePage,
                   bool nulTerminated = true);

} // namespace CodePage
