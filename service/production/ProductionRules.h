#pragma once
// The rules of the 5300 production sequence as pure functions: the registers it stamps, the patch
// file reader, the names configuration files are saved under, the serial list's two-byte form and
// the texts of a failed patch write.
//
// Register map (byte offsets of the 5300 parameter image; a date is day, month, year - 2000, one byte
// each, the year byte the low 8 bits): 0 device code (136 on a unit that is not new), 1-2
// manufacturing month and year, 3-4 serial number (low byte first), 31 configuration enable (1 is
// written first), 138-140 today, 721-723 configuration install date, 734-741 patch file name (8
// bytes), 742-744 patch install date, 789 + 32 k sensor k's fitted date (k = 1..6).

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace production {

inline constexpr int kImageSize = 8192;
inline constexpr int kLongConfigSize = 8224; // its first 8192 bytes are used
inline constexpr int kRegDeviceCode = 0;
inline constexpr int kNotNewDeviceCode = 136;
inline constexpr int kRegMfgMonth = 1;
inline constexpr int kRegMfgYear = 2;
inline constexpr int kRegSerialLow = 3;
inline constexpr int kRegSerialHigh = 4;
inline constexpr int kRegConfigEnable = 31;
inline constexpr int kRegToday = 138;
inline constexpr int kRegConfigInstallDate = 721;
inline constexpr int kRegPatchName = 734;
inline constexpr int kPatchNameSize = 8;
inline constexpr int kRegPatchDate = 742;
inline constexpr int kMinSerial = 5300;
inline constexpr int kMaxSerial = 10000;
inline constexpr int kMinPatchFirmware = 54; // hundredths, as the comms object reports it

// Day, month, year - 2000 (low 8 bits).
QByteArray DateBytes(const QDate& date);
// The first register of sensor k's fitted date (k = 1..6).
constexpr int SensorDateRegister(int k)
{
    return 789 + 32 * k;
}
constexpr bool IsSerialInRange(int serial)
{
    return serial >= kMinSerial && serial <= kMaxSerial;
}

// The configuration file's image: 8192 bytes as they are, the first 8192 of 8224; nothing otherwise.
std::optional<QByteArray> ConfigImageFromFile(const QByteArray& file);

// ---- Patch files.
// Plain text, lines ending in CR LF; the first line is a header. Each other line holds seven decimal
// fields separated by commas: base, offset, unused, size (1..4), lowest, highest, value; anything
// after the seventh field is ignored. Leading white space before a number is allowed. Blank lines
// are skipped; a last line without CR LF is not applied.
struct PatchEntry
{
    int address = 0; // base + offset
    int size = 0;
    long long value = 0;
    int line = 0; // 1-based line number in the file
};
struct PatchParse
{
    std::vector<PatchEntry> entries;
    int errorLine = 0; // 0: the whole file was accepted
    QString error;     // the untranslated reason, for the message
};
// Every entry, or the first bad line: a missing field or one that is not a whole number, a size
// outside 1 to 4, bytes outside the image, or a value outside the line's own bounds. A file with a
// bad line applies nothing.
PatchParse ParsePatch(const QByteArray& text);

// The register writes of an entry, highest address first: (address, byte).
std::vector<std::pair<int, int>> PatchWrites(const PatchEntry& entry);
// The message of a failed write of byte k (0 = the entry's address) of the entry at `address`.
QString PatchWriteFailureText(int k, int address);

// The 8 bytes written to registers 734..741: the patch file's base name (no folder, no extension) in
// the code page, cut to 8 bytes and padded with zeros.
QByteArray PatchNameBytes(const QString& patchPath, int codePage);

// ---- Saved configuration names.
// The unit's serial text with only letters, digits, '_' and '-' kept.
QString SafeSerialText(const QString& serialText);
// "yyyyMMdd_" + safe serial + "_" + the configuration file's name without folder and without
// everything from its last "." + "_".
QString SaveNamePrefix(const QDate& today, const QString& serialText, const QString& configPath);
// prefix + (n + 1) as at least two digits + ".cfg", n the largest counter among `existing` names
// that are prefix + digits + ".cfg" (any number of digits), 0 when none.
QString MakeSaveFileName(const QString& prefix, const QStringList& existing);

// ---- The serial list: its first two bytes, unsigned 16-bit little-endian, are the next free number.
std::optional<int> SerialListNumber(const QByteArray& bytes);
QByteArray SerialListBytes(int number);

} // namespace production
