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
    if (start < kRingStart)
        start += length - 4094;
    if (start >= length) // two bytes beyond the ring's end: continue at its start
        start = kRingStart + (start - length);

    QByteArray out;
    out.reserve(2 * count);
    qsizetype p = start;
    for (qsizetype k = 0; k < 2 * count; ++k) {
        out.append(image.at(p));
        if (++p >= length)
            p = kRingStart;
    }
    return out;
}

std::vector<QByteArray> CutRuns(const QByteArray& unrolled)
{
    std::vector<QByteArray> runs;
    QByteArray run;
    int markers = 0;
    for (qsizetype at = 0; at + 1 < unrolled.size(); at += 2) {
        run.append(unrolled.constData() + at, 2);
        const std::uint8_t high = std::uint8_t(unrolled.at(at + 1));
        if (high >= 0x80 && high <= 0x9F)
            ++markers;
        else
            markers = 0;
        if (markers == 9) {
            runs.push_back(run);
            run.clear();
            markers = 0;
        }
    }
    return runs;
}

} // namespace TypeBCDRing
