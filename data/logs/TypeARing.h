#pragma once
// The Type A memory's logging ring and note records, as pure functions.
//
// Memory (64 KB): bytes 0-255 header, bytes 256-65535 a ring of 32640 little-endian words. Word kinds
// by high byte (the odd byte): 0x80 and above marker (closing records, erased memory), 0x3F event,
// anything else a reading. A run is its reading and event words followed by the 8 bytes of its
// closing record T0..T3.
// Note records follow the memory, read from the image's end backwards (record of h bytes):
//   0 "/*PM" (4 x 16-bit), 8 text (one character per 16-bit unit), h-12 "PM*/", h-4 run number
//   (1-based, in accepted order), h-2 h.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

namespace TypeARing {

inline constexpr int kRingStart = 256;
inline constexpr int kMemoryBytes = 65536;
inline constexpr int kRingWords = 32640;

// Cuts the ring into accepted runs, in the order written. `endField` and `countField` are the header's
// end position (offset 5) and logged word count (offset 7). The image must hold the whole 64 KB memory
// (the entry point pads a short one). Every walk is bounded by one pass over the ring.
// Kept as the instrument's firmware expects: the marker skip jumps from 0xFFFC straight to 256.
std::vector<QByteArray> CutRuns(const QByteArray& image, std::uint16_t endField, std::uint16_t countField);

// True when a run is accepted: at least 14 bytes, last byte 0x80, last-but-one byte with bits 5-7
// clear, fifth byte from the end with bit 6 clear.
bool IsAcceptedRun(const QByteArray& run);

// One text per accepted run (empty when it has no note). The reading stops at the first record that
// does not start with "/*PM", and at a record shorter than 20 bytes or reaching into the memory;
// a run number outside 1..runCount is ignored.
std::vector<QString> ReadNotes(const QByteArray& image, int runCount);

} // namespace TypeARing
