/*
 * Turns a 5300 ring-buffer memory into a linear image and cuts it into runs of 16-bit words.
 * Prepare caps the logged word count at half the 2^sizeExponent memory size. It sets error flags
 * when the ring is shorter than the logged bytes or the write position lies outside it, and
 * unrolls the ring only when it holds more bytes than were logged. CutRuns then splits an image
 * into runs at end markers.
 */
#include "data/logs/Ring5300.h"

#include "platform/ByteReader.h"

namespace Ring5300 {

Prepared Prepare(const QByteArray& ring, std::uint32_t loggedWords, std::uint8_t sizeExponent,
                 std::uint32_t writePosition)
{
    Prepared out;
    out.image = ring;
    std::uint64_t m = loggedWords;
    // The & 31 keeps the shift below 32. For example, exponent 15 gives 32768 bytes, which caps
    // the logged words at 16384.
    const std::uint64_t memory = std::uint64_t(1) << (sizeExponent & 31);
    if (2 * m > memory)
        m = memory / 2;
    out.loggedWords = std::uint32_t(m);
    const std::uint64_t t = 2 * m;
    const std::uint64_t length = std::uint64_t(ring.size());
    if (t > length) {
        // Flag 16: the logged bytes exceed the ring. The image is returned as the unchanged ring.
        out.errorFlags |= 16;
        return out;
    }
    if (t < length) {
        if (writePosition >= length) {
            // Flag 32: there is no valid write position to unroll from.
            out.errorFlags |= 32;
            return out;
        }
        out.image = Unroll(ring, std::uint32_t(t), writePosition);
    }
    if (std::uint64_t(out.image.size()) < t)
        out.errorFlags |= 1;
    return out;
}

QByteArray Unroll(const QByteArray& ring, std::uint32_t t, std::uint32_t w)
{
    QByteArray image = ring;
    const qsizetype length = image.size();
    // A write position outside the ring leaves the copy unchanged.
    if (qsizetype(w) >= length)
        return image;
    if (t <= w) {
        // When t <= w, the image keeps bytes 0 to w + 1 (fewer if the ring is shorter), so the
        // tail step below does nothing.
        image.truncate(std::min<qsizetype>(qsizetype(w) + 2, length));
    } else {
        image = image.mid(w) + image.left(w);
    }
    // Only a rotated image is longer than w + 2 bytes. Its last tail bytes move to the front.
    // Example with length 10 and w = 3: the rotation gives bytes 3-9 then 0-2, and the last 5 (8,
    // 9, 0, 1, 2) then go first.
    const qsizetype tail = image.size() - qsizetype(w) - 2;
    if (tail > 0)
        image = image.right(tail) + image.left(image.size() - tail);
    return image;
}

std::vector<std::vector<std::uint16_t>> CutRuns(const QByteArray& image)
{
    std::vector<std::vector<std::uint16_t>> runs;
    const ByteReader reader(image);
    const std::size_t size = reader.size();
    std::size_t pos = 0;
    // Cutting stops once 32 bytes or fewer remain.
    while (size - pos > 32) {
        std::vector<std::uint16_t> run;
        int sequence = 0; // tagged words in a row since one with the low byte 0xFF
        while (reader.has(pos, 2)) {
            const std::uint16_t word = reader.u16At(pos);
            pos += 2;
            run.push_back(word);
            // Tagged words have 010 as their top three bits (0x4000-0x5FFF). A tagged word with
            // low byte 0xFF starts a sequence, and the fourth consecutive tagged word ends the
            // run. Example: 0x40FF, 0x4001, 0x4002, 0x4003 ends the run after 0x4003. Any untagged
            // word resets the count.
            const bool tagged = (word & 0xE000) == 0x4000;
            if (!tagged)
                sequence = 0;
            else if (sequence > 0)
                ++sequence;
            else if ((word & 0xFF) == 0xFF)
                sequence = 1;
            if (sequence == 4)
                break;
        }
        // Runs of 16 words or fewer are dropped, but their words stay consumed.
        if (run.size() * 2 > 32)
            runs.push_back(std::move(run));
        if (!reader.has(pos, 2))
            break;
    }
    return runs;
}

} // namespace Ring5300
