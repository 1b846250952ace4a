#pragma once
// Rules of the session selector that a table can test: raw download file names and counters, log
// names, the parser and logger mark of each device code, the older raw dump's "#SESSIONDATA#" trailer,
// and file-name parts taken from outside (serial-number texts, log and session names). No widgets.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace SelectorRules {

// ---- File names

// A file-name part from outside: "/", "\" and control characters become "_", and a leading "." becomes
// "_", so the part never names another folder or a hidden file. Other texts are unchanged.
QString SafeNamePart(const QString& text);

// A session's display name as a file name: every ": " becomes "_", then SafeNamePart.
QString DisplayFileName(const QString& displayName);

// The log name of a raw download file: its file name (no folder) cut at the FIRST "." ("a.b.qel" -> "a").
QString LogNameFromFileName(const QString& fileName);

// The day's prefix of raw download files: "yyyyMMdd_" + serial-number text (made safe) + "_".
QString RawFilePrefix(const QDate& day, const QString& serialText);

// The counter of a raw download file name without extension: the rest after `prefix` when it is all
// digits (any length, at least one); otherwise none.
std::optional<int> RawFileCounter(const QString& baseName, const QString& prefix);

// The next raw download name (no extension): prefix + (largest counter among `existingBaseNames` + 1),
// at least two digits ("01" for the first of the day, "100" after "99").
QString NextRawFileName(const QString& prefix, const QStringList& existingBaseNames);

// Prefix + counter formatted with at least two digits.
QString RawFileNameWithCounter(const QString& prefix, int counter);

// Folder of a path, up to and including its last "/" or "\"; empty when there is none.
QString FolderOf(const QString& path);

// A folder text with "/" separators and a trailing "/" (empty stays empty).
QString AsFolder(const QString& folder);

// ---- Device codes

enum class Starter
{
    None,
    TypeA,   // 0-127
    TypeBCD, // 128-135, 137
    M5300,   // 136
    M5400,   // 139
    K7       // 140 (K7, Tlm and NX loggers)
};

// The parser entry point of a raw download container's version byte.
Starter StarterForDevice(int deviceCode);
// Logger-log mark of a container: device codes 0-128 and 132-134.
bool IsLoggerDevice(int deviceCode);

// ---- The older raw dump's trailer

// What the selector reads from the end of an older raw dump (T = the 16-bit little-endian length in
// the file's last two bytes; the trailer is the last T bytes):
//   0   26  "#SESSIONDATA#", 13 characters of two bytes each (a character is the sum of its two bytes)
//   27  2   N, byte 27 x 256 + byte 28 (bytes 26 and 29 are not read)
//   30  N   the store-folder text, N bytes of two-byte characters
// A 5300 (device code 136) looks for a trailer only when T < 0x4000, and a found trailer is cut off
// before the parse; the other devices look for one unless the file is exactly 16384, 32768 or 65536
// bytes long, and keep it in the parsed image.
struct DumpTrailer
{
    bool readable = true;     // false: T points before the start or the text runs past the end
    bool present = false;     // the marker was there
    bool cutForParse = false; // 5300 only: the image is parsed without the last `length` bytes
    qsizetype length = 0;     // T
    QString storeFolder;      // the trailer's text
};
DumpTrailer ReadDumpTrailer(const QByteArray& file);

// The parse of an older raw dump refused with "Corrupted Log": a device code outside 0-135 and 137 in
// a file shorter than 8256 bytes.
bool IsDumpTooSmall(int deviceCode, qsizetype fileSize);

} // namespace SelectorRules
