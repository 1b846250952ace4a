#pragma once
// The Type B-D memory's logging ring, as pure functions.
//
// Memory: 16 KB (device code 130) or 64 KB; bytes 0-4095 header, then a ring of little-endian words.
// Marker words (high byte 0x80-0x9F) make up the nine-word closing record of every run.

#include <cstdint>
#include <vector>

#include <QByteArray>

namespace TypeBCDRing {

inline constexpr int kRingStart = 4096;

// The memory's size for a device code: 16 KB for 130, 64 KB for the others.
constexpr qsizetype MemorySize(int deviceCode)
{
    return deviceCode == 130 ? 16384 : 65536;
}

// The ring unrolled from its oldest word: `endField` (header offset 20) and `countField` (offset 22).
// With L the image length (at most 65536): an end below 4096 or above L - 2 becomes L - 2; the count is
// limited to (L - 4096) / 2 and raised to 16; the start is end - 2 x count + 2, and below 4096 it
// becomes start + L - 4094 -- two bytes beyond plain ring arithmetic, as the instrument's own reader
// does it. `empty` is set (and nothing returned) when the count is 0.
QByteArray Unroll(const QByteArray& image, std::uint16_t endField, std::uint16_t countField, bool& empty);

// A block-flow download as received (the log's blocks asked for one by one): blocks past the 64 KB
// memory (block 513 on, byte 65536 on) are the ring's first blocks again (block 33 on, byte 4096 on).
// Puts them in their ring place; the image keeps its length (the parser cuts it to the memory).
// An image of 64 KB or less is returned as it is.
QByteArray FoldPastMemory(QByteArray image);

// Cuts the unrolled words into runs, each ending with 9 consecutive marker words; words after the
// last complete run are dropped.
std::vector<QByteArray> CutRuns(const QByteArray& unrolled);

} // namespace TypeBCDRing
