#pragma once
// The split of rows of 16-bit little-endian readings words (a row: one word per gas, in gas-list order)
// into one array per gas: the step the log parsers and the log memory's cut share. A row may be
// followed by bytes that are not readings (a data record's type byte): rows lie `stride` bytes apart.
// Pure function, thread-safe.

#include <cstddef>
#include <cstdint>

// Splits `count` rows of `gases` (1 or more) words, `stride` bytes apart from `rows` (stride >= 2 x
// gases), into to[0..gases): to[g] takes gas g's words and is advanced past the words written.
// Nothing past the last row's last word is read.
void SplitRowsInto(const std::uint8_t* rows, std::size_t stride, std::size_t count, std::size_t gases,
                   std::uint16_t** to);

