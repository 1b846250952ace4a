/*
 * Unrolls the Type B-D logging ring into oldest-first order, puts block downloads that run past
 * the 64 KB memory back in ring place, and cuts the unrolled words into runs. Unroll takes the
 * header's end and count, finds the oldest word and copies 2 x count bytes, wrapping once to byte
 * 4096. CutRuns then splits that copy after every ninth marker word in a row. FoldPastMemory works
 * on the raw image and keeps its length.
 */
#include "data/logs/TypeBCDRing.h"

#include <algorithm>

namespace TypeBCDRing {

QByteArray Unroll(const QByteArray& image, std::uint16_t endField, std::uint16_t countField, bool& empty)
{
    empty = false;
    const qsizetype length = std::min<qsizetype>(image.size(), 65536);
    if (length < kRingStart + 32) {
        empty = true;
        return {};
    }
    qsizetype end = endField & ~1;
    if (end < kRingStart || end > length - 2)
        end = length - 2;
    qsizetype count = std::min<qsizetype>(countField, (length - kRingStart) / 2);
    if (count == 0) {
        empty = true;
        return {};
    }
    if (count < 16)
        count = 16;
    qsizetype start = end - 2 * count + 2;
    // Example: L = 65536, end 4100, count 16 gives 4070, which becomes 4070 + 61442 = 65512.
    if (start < kRingStart)
        start += length - 4094;
    if (start >= length) // two bytes beyond the ring's end: continue at its start
        start = kRingStart + (start - length);

    // 2 x count bytes from the start, going on at the ring's start after the memory's end: at most
    // two pieces, since the count never exceeds the ring.
    QByteArray out;
    out.reserve(2 * count);
    qsizetype p = start;
    for (qsizetype left = 2 * count; left > 0;) {
        // Pieces stop at the memory's end; a length of at least 4128 bytes holds 16 ring words, so
        // the count raised to 16 still fits.
        const qsizetype piece = std::min(left, length - p);
        out.append(image.constData() + p, piece);
        left -= piece;
        p += piece;
        if (p >= length)
            p = kRingStart;
    }
    return out;
}

QByteArray FoldPastMemory(QByteArray image)
{
    constexpr qsizetype kMemory = 65536;
    constexpr qsizetype kRing = kMemory - kRingStart;
    for (qsizetype from = kMemory; from < image.size(); from += kRing) {
        const QByteArray past = image.mid(from, kRing);
        image.replace(kRingStart, past.size(), past);
    }
    return image;
}

std::vector<QByteArray> CutRuns(const QByteArray& unrolled)
{
    std::vector<QByteArray> runs;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(unrolled.constData());
    qsizetype runStart = 0;
    int markers = 0;
    for (qsizetype at = 0; at + 1 < unrolled.size(); at += 2) {
        const std::uint8_t high = bytes[at + 1];
        if (high >= 0x80 && high <= 0x9F)
            ++markers;
        else
            markers = 0;
        // The ninth marker closes the run and counting restarts, so a tenth marker in a row counts
        // as the first of the next run.
        if (markers == 9) {
            runs.push_back(unrolled.mid(runStart, at + 2 - runStart));
            runStart = at + 2;
            markers = 0;
        }
    }
    return runs;
}

} // namespace TypeBCDRing
