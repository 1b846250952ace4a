/*
 * Implements the header's production rules as stateless conversions: byte forms of dates and
 * serial numbers, trimming a configuration file to the image, parsing a patch file into entries,
 * splitting an entry into byte writes, the patch name bytes and the saved-file counter. Patch
 * parsing is all or nothing: the first bad line clears every entry already read.
 */
#include "service/production/ProductionRules.h"

#include <algorithm>

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/CodePage.h"

namespace production {

QByteArray DateBytes(const QDate& date)
{
    QByteArray out;
    out.append(char(date.day()));
    out.append(char(date.month()));
    // Only the low 8 bits of year - 2000 are kept, so 2025 gives 25.
    out.append(char((date.year() - 2000) & 0xFF));
    return out;
}

std::optional<QByteArray> ConfigImageFromFile(const QByteArray& file)
{
    if (file.size() == kImageSize)
        return file;
    // Any size other than 8192 or 8224 gives no image.
    if (file.size() == kLongConfigSize)
        return file.left(kImageSize);
    return std::nullopt;
}

namespace {

// A whole decimal number with optional leading white space and sign, nothing after it but white
// space.
std::optional<long long> ParseField(const QByteArray& field)
{
    const QByteArray t = field.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Parsing is base 10 on the trimmed bytes, so any text after the number makes it fail.
    const long long v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

PatchParse ParsePatch(const QByteArray& text)
{
    PatchParse out;
    // Only lines that end in CR LF count: what follows the last CR LF is not applied.
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last LF (empty when the file ends in CR LF)
    int lineNumber = 0;
    for (const QByteArray& raw : lines) {
        ++lineNumber;
        if (lineNumber == 1)
            continue; // the header
        // A bare LF without a CR before it rejects the whole file.
        if (!raw.endsWith('\r')) {
            out.errorLine = lineNumber;
            out.error = QStringLiteral("the line does not end in CR LF");
            out.entries.clear();
            return out;
        }
        const QByteArray line = raw.chopped(1);
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(',');
        long long f[7] = {};
        QString error;
        // With fewer than seven fields the error is already set, so the loop below never indexes a
        // missing field.
        if (fields.size() < 7)
            error = QStringLiteral("it has fewer than seven fields");
        for (int i = 0; i < 7 && error.isEmpty(); ++i) {
            const auto v = ParseField(fields[i]);
            if (!v)
                error = QStringLiteral("field %1 is not a number").arg(i + 1);
            else
                f[i] = *v;
        }
        PatchEntry e;
        if (error.isEmpty()) {
            // The clamps only keep the stored numbers small. The checks below use the raw fields,
            // so base 8190, offset 1 and size 2 end at 8193 and are rejected.
            e.address = int(std::clamp<long long>(f[0] + f[1], -1, kImageSize + 1));
            e.size = int(std::clamp<long long>(f[3], 0, 5));
            e.value = f[6];
            e.line = lineNumber;
            if (f[3] < 1 || f[3] > 4)
                error = QStringLiteral("the size is not 1 to 4");
            else if (f[0] + f[1] < 0 || f[0] + f[1] + f[3] > kImageSize)
                error = QStringLiteral("its bytes lie outside the instrument's parameters");
            else if (f[6] < f[4] || f[6] > f[5])
                error = QStringLiteral("the value lies outside its own bounds");
        }
        if (!error.isEmpty()) {
            out.entries.clear();
            out.errorLine = lineNumber;
            out.error = error;
            return out;
        }
        out.entries.push_back(e);
    }
    return out;
}

std::vector<std::pair<int, int>> PatchWrites(const PatchEntry& entry)
{
    std::vector<std::pair<int, int>> out;
    // Highest address first: address 100, size 2 and value 4660 give (101, 18) and then (100, 52).
    for (int k = entry.size - 1; k >= 0; --k)
        out.emplace_back(entry.address + k, int((entry.value >> (8 * k)) & 0xFF));
    return out;
}

QString PatchWriteFailureText(int k, int address)
{
    // From the third byte on, the text announces the abort; earlier bytes name the failing
    // address, address + k.
    if (k >= 2)
        return QStringLiteral("%1Could not write to instrument! Aborting operation...").arg(k);
    return QStringLiteral("%1Patch Address Val = %2").arg(k).arg(address + k);
}

QByteArray PatchNameBytes(const QString& patchPath, int codePage)
{
    QByteArray name =
        CodePage::fromUnicodeFitting(QFileInfo(patchPath).completeBaseName(), kPatchNameSize, codePage);
    // fromUnicodeFitting keeps at most 8 bytes, and resize pads a shorter name with zero bytes.
    name.resize(kPatchNameSize, '\0');
    return name;
}

QString SafeSerialText(const QString& serialText)
{
    QString out;
    for (const QChar c : serialText) {
        // Only ASCII letters and digits pass, so "AB 12é" gives "AB12".
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_') || c == QLatin1Char('-'))
            out += c;
    }
    return out;
}

QString SaveNamePrefix(const QDate& today, const QString& serialText, const QString& configPath)
{
    // Only the text from the last dot is removed, so "unit.a.cfg" becomes "unit.a".
    QString title = QFileInfo(configPath).fileName();
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        title.truncate(dot);
    return today.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + SafeSerialText(serialText) +
           QLatin1Char('_') + title + QLatin1Char('_');
}

QString MakeSaveFileName(const QString& prefix, const QStringList& existing)
{
    long long highest = 0;
    for (const QString& name : existing) {
        if (!name.startsWith(prefix) || !name.endsWith(QStringLiteral(".cfg")))
            continue;
        // The counter is the text between the prefix and ".cfg". The cap of 9 digits keeps it
        // within long long.
        const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - 4);
        if (digits.isEmpty() || digits.size() > 9)
            continue;
        bool allDigits = true;
        for (const QChar c : digits)
            allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (allDigits)
            highest = std::max(highest, digits.toLongLong());
    }
    // The next counter has at least two digits: highest 0 gives "01", 9 gives "10" and 123 gives
    // "124".
    return prefix + QStringLiteral("%1").arg(highest + 1, 2, 10, QLatin1Char('0')) + QStringLiteral(".cfg");
}

std::optional<int> SerialListNumber(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    // Little-endian: bytes 0x34 and 0x12 give 4660.
    return std::uint8_t(bytes[0]) + 256 * std::uint8_t(bytes[1]);
}

QByteArray SerialListBytes(int number)
{
    QByteArray out;
    // Only the low 16 bits of the number are written.
    out.append(char(number & 0xFF));
    out.append(char((number >> 8) & 0xFF));
    return out;
}

} // namespace production
