#pragma once
// The 5300 memory's logging ring, as pure functions: how the entry point unrolls the ring so that the
// image starts with the oldest word, and how the worker cuts the unrolled ring into runs.
//
// Memory: bytes 0-8223 header and clock area (the work buffer takes bytes 0-1215 and 8192-8223), then
// the ring. Header fields used here: byte 9 memory-size exponent (bits 0-4), 32-bit write position at
// 32 (a byte offset in the ring), 32-bit logged word count at 36.

#include <cstdint>
#include <vector>

#include <QByteArray>

namespace Ring5300 {

inline constexpr qsizetype kHeaderBytes = 8224;

struct Prepared
{
    QByteArray image;              // the ring, unrolled (unchanged after a ring error)
    int errorFlags = 0;            // 1 ring shorter than the logged words, 16 count beyond the ring,
                                   // 32 write position beyond the ring
    std::uint32_t loggedWords = 0; // the count, limited to half the memory size
};

// Limits the logged word count m to 2^(exponent AND 31) / 2 words, t = 2m bytes, then with L the ring's
// length: t > L gives flag 16; t < L needs w < L (else flag 32) and unrolls; an unrolled ring shorter
// than t gives flag 1.
Prepared Prepare(const QByteArray& ring, std::uint32_t loggedWords, std::uint8_t sizeExponent,
                 std::uint32_t writePosition);

// The unroll of a ring of L bytes with t < L and w < L: t <= w cuts the ring to its first w + 2 bytes
// (at most L); t > w moves the first w bytes to the end. Then the last L' - w - 2 bytes (L' the length
// now) move to the front. For t > w and w <= L - 2 the ring then starts with the byte that was at
// (2w + 2) mod L: the instrument's ring order, kept as the instrument's makers gave it.
QByteArray Unroll(const QByteArray& ring, std::uint32_t t, std::uint32_t w);

// Cuts the unrolled ring into runs of little-endian words: each run ends with the fourth of four
// consecutive tagged words (0x4000-0x5FFF) of which the first has the low byte 0xFF, or at the image's
// end. Runs of 16 words or fewer are dropped. A last odd byte is not read.
std::vector<std::vector<std::uint16_t>> CutRuns(const QByteArray& image);

} // namespace Ring5300
