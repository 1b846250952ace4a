#include "data/logs/LogImageExtent.h"

#include <algorithm>
#include <cstdint>

#include "data/logs/TypeBCDRing.h"
#include "platform/ByteReader.h"

namespace LogImageExtent {

namespace {

struct Layout
{
    std::size_t endAt;   // header offset of the end position
    std::size_t countAt; // header offset of the logged word count
    qsizetype ringStart; // the ring's first byte (the header's size)
    qsizetype memory;    // the memory's size
    qsizetype endWord;   // bytes the log takes at the end position itself (its newest word, or none)
};

} // namespace

qsizetype NeededBytes(const QByteArray& image)
{
    if (image.isEmpty())
        return 0;
    const int device = std::uint8_t(image.at(0));
    Layout at{};
    if (device <= 127)
        at = {5, 7, 256, 65536, 0};
    else if (device <= 135 || device == 137)
        at = {20, 22, TypeBCDRing::kRingStart, TypeBCDRing::MemorySize(device), 2};
    else
        return 0;
    const ByteReader header(image);
    if (!header.has(at.countAt, 2))
        return at.ringStart; // not even the header's fields came
    const qsizetype end = header.u16At(at.endAt) & ~1;
    const qsizetype count = header.u16At(at.countAt);
    if (count == 0 || end < at.ringStart)
        return at.ringStart; // no log: the parsers refuse it as such
    if (end + at.endWord > at.memory || end + at.endWord - 2 * count < at.ringStart)
        return at.memory;
    return end + at.endWord;
}

bool IsCutShort(const QByteArray& image)
{
    return image.size() < NeededBytes(image);
}

} // namespace LogImageExtent
