/*
 * Turns selector inputs into file names, device marks and trailer fields with no file access:
 * serial-number, log and display texts pass through SafeNamePart before they become name parts,
 * raw download names are a day prefix plus a counter found among existing names, and
 * ReadDumpTrailer reads an older dump's closing bytes through ByteReader. The functions share no
 * state and may be called in any order.
 */
#include "sessions/rules/SelectorRules.h"

#include <algorithm>
#include <limits>

#include "platform/ByteReader.h"

namespace SelectorRules {

QString SafeNamePart(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    }
    // Runs after the loop, so only the first character is checked: "../x" becomes "_._x".
    if (out.startsWith(QLatin1Char('.')))
        out[0] = QLatin1Char('_');
    return out;
}

QString DisplayFileName(const QString& displayName)
{
    QString name = displayName;
    // Replaced before SafeNamePart, so "Log 1: Gas" becomes "Log 1_Gas".
    name.replace(QLatin1String(": "), QLatin1String("_"));
    return SafeNamePart(name);
}

QString LogNameFromFileName(const QString& fileName)
{
    QString name = fileName;
    // Whichever separator comes last wins; lastIndexOf gives -1 for a missing one, so with neither
    // the whole text is kept.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

QString RawFilePrefix(const QDate& day, const QString& serialText)
{
    return day.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + SafeNamePart(serialText) +
           QLatin1Char('_');
}

std::optional<int> RawFileCounter(const QString& baseName, const QString& prefix)
{
    if (!baseName.startsWith(prefix))
        return std::nullopt;
    const QString rest = baseName.mid(prefix.size());
    if (rest.isEmpty())
        return std::nullopt;
    for (QChar c : rest) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = rest.toInt(&ok);
    // More digits than an int holds: counted as the largest, so the next name still differs.
    return ok ? value : std::numeric_limits<int>::max() - 1;
}

QString RawFileNameWithCounter(const QString& prefix, int counter)
{
    // Width 2 padded with '0': 7 gives "07", while 123 keeps all three digits.
    return prefix + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
}

QString NextRawFileName(const QString& prefix, const QStringList& existingBaseNames)
{
    // Starting at 0 gives counter 1 ("01") when no existing name carries the prefix; names such as
    // prefix + "7" count as 7 and give "08".
    int largest = 0;
    for (const QString& name : existingBaseNames) {
        if (const std::optional<int> n = RawFileCounter(name, prefix))
            largest = std::max(largest, *n);
    }
    return RawFileNameWithCounter(prefix, largest + 1);
}

QString FolderOf(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // "C:\a\b.txt" gives "C:\a\"; a bare "b.txt" gives an empty folder.
    return slash >= 0 ? path.left(slash + 1) : QString();
}

QString AsFolder(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    QString out = folder;
    // "C:\logs" becomes "C:/logs/".
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

Starter StarterForDevice(int deviceCode)
{
    if (deviceCode >= 0 && deviceCode <= 127)
        return Starter::TypeA;
    if ((deviceCode >= 128 && deviceCode <= 135) || deviceCode == 137)
        return Starter::TypeBCD;
    if (deviceCode == 136)
        return Starter::M5300;
    if (deviceCode == 139)
        return Starter::M5400;
    if (deviceCode == 140)
        return Starter::K7;
    // Negative codes, 138 and codes above 140 have no parser entry point.
    return Starter::None;
}

bool IsLoggerDevice(int deviceCode)
{
    return (deviceCode >= 0 && deviceCode <= 128) || (deviceCode >= 132 && deviceCode <= 134);
}

namespace {

constexpr int kMarkerChars = 13;
constexpr qsizetype kMarkerBytes = 2 * kMarkerChars;
constexpr qsizetype kTextOffset = 30;
const char16_t kMarker[] = u"#SESSIONDATA#";

// A two-byte character as the older writer's reader takes it: the sum of its two bytes.
QChar SummedChar(const ByteReader& r, std::size_t offset)
{
    // Each byte is 0-255, so a character is 0-510, and different byte pairs can make the same
    // character.
    return QChar(char16_t(r.u8At(offset) + r.u8At(offset + 1)));
}

} // namespace

DumpTrailer ReadDumpTrailer(const QByteArray& file)
{
    DumpTrailer t;
    const qsizetype length = file.size();
    // Too short to hold T: reported readable with no trailer.
    if (length < 2)
        return t;
    ByteReader r(file);
    const int device = r.u8At(0);
    t.length = r.u16At(std::size_t(length - 2));
    if (device == 136) {
        if (t.length >= 0x4000)
            return t;
    } else if (length == 16384 || length == 32768 || length == 65536) {
        return t;
    }
    if (t.length > length) { // the trailer would start before the file
        t.readable = false;
        return t;
    }
    // T = 0 puts the start at the very end, where the marker cannot fit, so the file has no
    // trailer.
    const std::size_t at = std::size_t(length - t.length);
    if (!r.has(at, kMarkerBytes)) // no marker fits in the last T bytes: no trailer
        return t;
    for (int k = 0; k < kMarkerChars; ++k) {
        if (SummedChar(r, at + 2 * k) != QChar(kMarker[k]))
            return t;
    }
    if (!r.has(at + 27, 2)) {
        t.readable = false;
        return t;
    }
    // Bytes 0x01 and 0x02 give N = 258.
    const std::size_t n = std::size_t(r.u8At(at + 27)) * 256 + r.u8At(at + 28);
    if (!r.has(at + kTextOffset, n)) { // the text runs past the end of the file
        t.readable = false;
        return t;
    }
    t.present = true;
    t.cutForParse = device == 136;
    // Two bytes per character, so an odd N drops its last byte: N = 5 gives two characters.
    for (std::size_t k = 0; k + 1 < n; k += 2)
        t.storeFolder += SummedChar(r, at + kTextOffset + k);
    return t;
}

bool IsDumpTooSmall(int deviceCode, qsizetype fileSize)
{
    // Codes 0-135 and 137 are never too small; every other code needs at least 0x2040 bytes.
    return StarterForDevice(deviceCode) != Starter::TypeA &&
           StarterForDevice(deviceCode) != Starter::TypeBCD && fileSize < 0x2040;
}

} // namespace SelectorRules
