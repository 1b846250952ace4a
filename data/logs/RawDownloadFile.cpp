/*
 * Separates an older raw download file into its memory image and whatever followed it, and joins a
 * container's two blocks back into that file. Split chooses the cut by the first byte. A 0x88 file
 * is cut at a "#SESSIONDATA#" trailer whose length is stored in the last two bytes. Any other file
 * is cut after a fixed 32768- or 65536-byte image. In every case memory followed by trailer is the
 * whole file, so JoinRawImage, which appends the trailer block to the dump block, gives the file
 * back.
 */
#include "data/logs/RawDownloadFile.h"

#include "data/core/FileMan.h"
#include "platform/ByteReader.h"

namespace RawDownloadFile {

namespace {

QString CharactersAt(const ByteReader& r, std::size_t offset, int count)
{
    QString text;
    for (int k = 0; k < count; ++k) {
        const std::size_t at = offset + 2 * std::size_t(k);
        if (!r.has(at, 2))
            break;
        // The character is the sum of the two bytes, not a little-endian pair. When bytes run out
        // the text ends early, so a short read cannot match the 13-character marker.
        text += QChar(char16_t(r.u8At(at) + r.u8At(at + 1)));
    }
    return text;
}

} // namespace

bool HasSessionDataMarker(const QByteArray& bytes, qsizetype offset)
{
    if (offset < 0)
        return false;
    return CharactersAt(ByteReader(bytes), std::size_t(offset), 13) == QLatin1String("#SESSIONDATA#");
}

Parts Split(const QByteArray& file)
{
    // Starts as the whole file with no trailer. This is returned as it is for files under 2 bytes,
    // for 0x88 files without a valid marker, and for other files of at most 32768 bytes.
    Parts parts{file, {}};
    const ByteReader r(file);
    const qsizetype length = file.size();
    if (length < 2)
        return parts;
    if (std::uint8_t(file.at(0)) == 0x88) {
        // Example: for a 10000-byte file whose last two bytes give T = 300, the marker is checked
        // at byte 9700. The first 9700 bytes become the memory and the last 300 the trailer.
        const qsizetype t = r.u16At(std::size_t(length - 2));
        if (t < 0x4000 && t > 0 && t <= length && HasSessionDataMarker(file, length - t)) {
            parts.memory = file.left(length - t);
            parts.trailer = file.right(t);
        }
        return parts;
    }
    if (length == 32768 || length == 65536 || length <= 32768)
        return parts;
    // Example: a 40000-byte file gets a 32768-byte memory, and a 70000-byte file gets 65536.
    const qsizetype memory = length > 65536 ? 65536 : 32768;
    // Note records from the end: the five characters ending 2 bytes before the end hold "PM*/".
    qsizetype end = length;
    while (end - 12 >= memory) {
        if (!CharactersAt(r, std::size_t(end - 12), 5).contains(QLatin1String("PM*/")))
            break;
        // Each note's length sits in its last two bytes, and the walk steps back by that length to
        // the note before it.
        const qsizetype record = r.u16At(std::size_t(end - 2));
        if (record < 20 || end - record < memory)
            break;
        end -= record;
    }
    // Whatever the walk left before the notes (a "#SESSIONDATA#" trailer) goes with them.
    parts.memory = file.left(memory);
    parts.trailer = file.mid(memory);
    return parts;
}

QByteArray JoinRawImage(const FileMan& container)
{
    const QByteArray* memory = container.FindBlockData(QString::fromLatin1(kDumpBlock));
    // Without the dump block the result is empty, even when a trailer block exists.
    if (!memory)
        return {};
    QByteArray joined = *memory;
    if (const QByteArray* trailer = container.FindBlockData(QString::fromLatin1(kTrailerBlock)))
        joined += *trailer;
    return joined;
}

} // namespace RawDownloadFile
