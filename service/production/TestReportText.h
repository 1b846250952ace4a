#pragma once
// The production test report of a 5300 as a pure function of its 8192-byte parameter image (the
// bytes the 5300 link reads), the time of the report and the locale. The text is exact: the report
// list, its copy, CSV and print all show it. Lines end in CR LF; a section ends with an empty line;
// the text's last character (the last LF) is removed, so it ends in CR LF CR.
//
// Image offsets read (b[n] unsigned, uN little-endian): 0 device code, 1-2 manufacture month and
// year - 2000, 3 serial (u16), 14 firmware in hundredths (u16), 16-30 build date characters,
// 32 last byte (u32), 36 log count (u32), 48 battery cycles (u16), 50 last battery %, 64 user flags,
// 66 watchdog control, 67 watchdog interval, 68 log interval (u16), 71 site text (64 bytes, UTF-8 up
// to the first zero), 256 + 64 k logging flags of channel k, 704-744 service parameters, 768 + 32 k
// sensor block of channel k (k = 0..6).

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace testreport {

inline constexpr int kMin5300ImageSize = 987;

// "TEST REPORT", the date and time in the locale's short format, "--Instrument--", each followed by
// an empty line.
QString CommonStart(const QDateTime& now, const QLocale& locale);

// Nothing for an image shorter than kMin5300ImageSize.
std::optional<QString> Build5300Report(const QByteArray& image, const QDateTime& now, const QLocale& locale);

} // namespace testreport
