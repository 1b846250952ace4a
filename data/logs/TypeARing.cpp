#include "data/logs/TypeARing.h"

#include <algorithm>

#include "platform/ByteReader.h"

namespace TypeARing {

std::vector<QByteArray> CutRuns(const QByteArray& image, std::uint16_t endField, std::uint16_t countField)
{
    std::vector<QByteArray> runs;
    if (image.size() < kMemoryBytes)
        return runs;
    const ByteReader reader(image);
    auto high = [&](int pos) { return reader.u8At(std::size_t(pos) + 1); };
    // The same bytes unchecked, for the plain steps below (positions 256-0xFFFC of the memory).
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.constData());

    const int end = endField & ~1;
    const int count = std::min<int>(countField, kRingWords);
    int pos = end - 2 * count;
    bool wrap = false;
    if (pos < kRingStart) {
        pos += kMemoryBytes - kRingStart; // 65280
        wrap = true;
    }
    // Safety bound: a sound ring is walked once (2 x count bytes, plus the last closing record).
    long budget = 2L * kRingWords + 16;
    bool more = true;
    while (more && budget > 0) {
        // a. Skip marker words.
        bool over = false;
        while (true) {
            // Plain steps first: a marker word whose next position is neither the memory's last word,
            // nor its end, nor the end position, with budget left after it (erased memory is walked
            // in one go). The steps below handle those positions.
            // (budget is even: steps while it stays above 2.)
            const long plainEnd = std::min<long>({end > pos ? end - 2 : 0xFFFC, 0xFFFC, pos + budget - 2});
            const int from = pos;
            while (pos < plainEnd && bytes[pos + 1] >= 0x80)
                pos += 2;
            budget -= pos - from;
            if (high(pos) < 0x80)
                break;
            pos += 2;
            budget -= 2;
            if (pos == 0xFFFE) {
                pos = kRingStart;
                wrap = false;
                budget -= 2;
            } else if (pos == kMemoryBytes) {
                // Only from a start of 0xFFFE (end - 2 x count = 254): the ring goes on at 256.
                pos = kRingStart;
                wrap = false;
            }
            if (pos == end || budget <= 0) {
                over = true;
                break;
            }
        }
        if (over)
            break;
        // b. Data words.
        QByteArray run;
        while (true) {
            // Plain data words (before the memory's last word) in one piece.
            // (Steps while the budget stays above 0; an end position behind the start is not met.)
            const int from = pos;
            const long plainEnd =
                std::min<long>({end >= pos ? end : 0xFFFE, 0xFFFE, pos + std::max(budget, 0L)});
            while (pos < plainEnd && bytes[pos + 1] < 0x80)
                pos += 2;
            budget -= pos - from;
            run.append(image.constData() + from, pos - from);
            if (!(high(pos) < 0x80 && pos != end && budget > 0))
                break;
            run.append(image.constData() + pos, 2); // pos <= 0xFFFE inside the 64 KB memory
            budget -= 2;
            if (pos == 0xFFFE) {
                pos = kRingStart;
                if (wrap)
                    wrap = false;
                else
                    more = false;
            } else {
                pos += 2;
            }
        }
        if (budget <= 0)
            break;
        // c. The closing record, 8 bytes, continuing at 256 past the memory's end.
        for (int k = 0; k < 8; ++k) {
            int p = pos + k;
            if (p >= kMemoryBytes) {
                p -= kMemoryBytes - kRingStart;
                if (pos + k == kMemoryBytes) {
                    if (wrap)
                        wrap = false;
                    else
                        more = false;
                }
            }
            run.append(char(reader.u8At(std::size_t(p))));
        }
        pos += 8;
        budget -= 8;
        if (pos > 0xFFFF)
            pos -= kMemoryBytes - kRingStart;
        // d. End of the data.
        if (end == pos - 2 || (end == 0xFFFE && pos == kRingStart))
            more = false;
        // e. Accept.
        if (IsAcceptedRun(run))
            runs.push_back(run);
    }
    return runs;
}

bool IsAcceptedRun(const QByteArray& run)
{
    const qsizetype n = run.size();
    if (n < 14)
        return false;
    const auto byte = [&](qsizetype i) { return std::uint8_t(run.at(i)); };
    return byte(n - 1) == 0x80 && (byte(n - 2) & 0xE0) == 0 && (byte(n - 5) & 0x40) == 0;
}

std::vector<QString> ReadNotes(const QByteArray& image, int runCount)
{
    std::vector<QString> notes(std::size_t(std::max(runCount, 0)));
    const ByteReader reader(image);
    // A character is the sum of its 16-bit unit's two bytes.
    auto character = [&](std::size_t at) { return QChar(char16_t(reader.u8At(at) + reader.u8At(at + 1))); };
    std::size_t recordEnd = reader.size();
    while (recordEnd >= std::size_t(kMemoryBytes) + 20) {
        const std::size_t h = reader.u16At(recordEnd - 2);
        if (h < 20 || recordEnd - h < std::size_t(kMemoryBytes))
            break;
        const std::size_t start = recordEnd - h;
        QString marker;
        for (int k = 0; k < 4; ++k)
            marker += character(start + 2 * std::size_t(k));
        if (marker != QLatin1String("/*PM"))
            break;
        QString text;
        for (std::size_t at = start + 8; at + 2 <= start + h - 12; at += 2)
            text += character(at);
        const int run = reader.u16At(start + h - 4);
        if (run >= 1 && run <= runCount)
            notes[std::size_t(run - 1)] = text;
        recordEnd = start;
    }
    return notes;
}

} // namespace TypeARing
