#pragma once
// The split of rows of 16-bit little-endian readings words (a row: one word per gas, in gas-list order)
// into one array per gas: the step the log parsers and the log memory's cut share. A row may be
// followed by bytes that are not readings (a data record's type byte): rows lie `stride` bytes apart.
// Pure function, thread-safe.

#include <cstddef>
#include <cstdint>
#include <span>

#include "data/logs/FlashReadings.h"

// The instructions the split of three-word rows (6 or 7 bytes apart) may use: plain moves, the byte
// shuffles of SSSE3, or the byte permutes of AVX-512 VBMI. Every choice gives the same words.
enum class SplitInstructions
{
    Plain,
    Ssse3,
    Vbmi
};
// The best this processor has.
SplitInstructions BestSplitInstructions();

// Splits `count` rows of `gases` (1 or more) words, `stride` bytes apart from `rows` (stride >= 2 x
// gases), into to[0..gases): to[g] takes gas g's words and is advanced past the words written.
// Nothing past the last row's last word is read. `use` must be one this processor has.
void SplitRowsInto(const std::uint8_t* rows, std::size_t stride, std::size_t count, std::size_t gases,
                   std::uint16_t** to, SplitInstructions use = BestSplitInstructions());

// The same for the records of runs found newest first (FlashReadings.h), in recorded order (the last
// run first): run after run as SplitRowsInto(run.bytes, run.stride, run.count, gases, to) splits them,
// the set-up made once for all of them (a run is a page's records, a few dozen rows).
void SplitRunsInto(std::span<const FlashReadingRun> newestFirst, std::size_t gases, std::uint16_t** to,
                   SplitInstructions use = BestSplitInstructions());
