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

#include "data/model/SSNT90Block.h"

namespace testreport {

inline constexpr int kMin5300ImageSize = 987;

// "TEST REPORT", the date and time in the locale's short format, "--Instrument--", each followed by
// an empty line.
QString CommonStart(const QDateTime& now, const QLocale& locale);

// Nothing for an image shorter than kMin5300ImageSize.
std::optional<QString> Build5300Report(const QByteArray& image, const QDateTime& now, const QLocale& locale);

// ---- Types A to D
// Numbers with a fraction use the locale's decimal point (no grouping); dates the locale's short date.

inline constexpr int kMinTypeDImageSize = 329;
inline constexpr int kMinTypeAImageSize = 107;
inline constexpr int kMinOldTypeAImageSize = 227;

// The results of the response-time test, as the report prints them: times in seconds from the
// clicked point to each crossing. `declineLevel` 0 means no results.
struct ResponseTimes
{
    int incline[3] = {0, 0, 0}; // T50, T80, T90
    float inclineLevel = 0;
    int decline[3] = {0, 0, 0}; // T50, T20, T10
    float declineLevel = 0;
};

// The graph view's response-time record as the report shows it: each count of logged readings times
// `logIntervalSeconds` (gas 0's interval, the time the chart labels show), the levels as floats.
// A zero decline concentration gives no results (declineLevel 0).
ResponseTimes ResponseTimesFromT90(const SSNT90Block& record, int logIntervalSeconds);

// Types B, C and D (family codes 128 to 137 at offset 0; 329-byte image). Offsets read: 0 family,
// 1 firmware, 2 model number, 3 manufacture month/year code, 4 unit number (u16), 11 ADC reference
// (tenths of a volt), 30 option bits, 34 autozero time, 36 watchdog interval, 37 battery limit,
// 38 backlight, 40 log interval (u16), 42 site text, 127 test mode (family 133), 128-132 methanometer
// battery levels, 202 temperature unit bits 2-5, 204 bit 7 log temperature, 300 sensor index,
// 302 decimals (bits 6-7), unit (bits 2-5) and filter (bits 0-1), 303 bias and menu, 304 log type
// (bits 5-6), 308-316 alarms, 317 calibration (u16), 319 null (u16), 321 span (u24), 328 autozero
// limit (tenths).
std::optional<QString> BuildTypeDFamilyReport(const QByteArray& image, const QDateTime& now,
                                              const QLocale& locale);
// The serial text of a Type B-D image (line "Serial Number:").
QString TypeDSerialText(const QByteArray& image);

// Type A (107-byte image read from a connected unit): `serialText` is the unit's serial number text,
// `typeAConnected` whether a Type A unit is connected now, `times` the response-time results (null or
// a zero decline level: none). Offsets read: 0 sensor index, 1 firmware, 2 ADC reference, 3 battery
// limit, 4-9 option bytes, 10 log interval (u16), 12 log temperature, 13/16 meters (u24, minutes),
// 19 decimals, 20 filter, 21 biased, 22 sensor power, 23 ppm hours (u32, tenths), 27-29 fit date
// (year - 2007, month, day), 30 calibration (u16, tenths), 32 null, 34 span, 38 menu, 39 4-20 mA
// range (u16, tenths), 41 stop when full, 42 upgrade, 43 site text.
std::optional<QString> BuildTypeAReport(const QByteArray& image, const QString& serialText,
                                        bool typeAConnected, const ResponseTimes* times, const QDateTime& now,
                                        const QLocale& locale);
// The older Type A image (227 bytes or more, first byte below 128, as stored by a raw download).
std::optional<QString> BuildOldTypeAReport(const QByteArray& image, bool typeAConnected, const QDateTime& now,
                                           const QLocale& locale);

} // namespace testreport
