#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/logs/ReadingRowSplit.h"

namespace {

// The instructions this processor has, the plain moves first.
std::vector<SplitInstructions> InstructionsHere()
{
    std::vector<SplitInstructions> here{SplitInstructions::Plain};
    const SplitInstructions best = BestSplitInstructions();
    if (best == SplitInstructions::Ssse3 || best == SplitInstructions::Vbmi)
        here.push_back(SplitInstructions::Ssse3);
    if (best == SplitInstructions::Vbmi)
        here.push_back(SplitInstructions::Vbmi);
    return here;
}

const char* Name(SplitInstructions use)
{
    switch (use) {
    case SplitInstructions::Plain:
        return "plain";
    case SplitInstructions::Ssse3:
        return "SSSE3";
    case SplitInstructions::Vbmi:
        return "VBMI";
    }
    return "?";
}

std::uint16_t Word(std::size_t row, std::size_t gas)
{
    return std::uint16_t(0x0102 + row * 0x0305 + gas * 0x4000);
}

constexpr std::uint16_t kGuard = 0xA5A5;
constexpr std::size_t kGuardWords = 20; // after each gas's words

// Three gases' arrays of `rows` words, each followed by guard words, and where each starts.
struct Columns
{
    explicit Columns(std::size_t rows) : rows(rows)
    {
        for (std::vector<std::uint16_t>& c : words)
            c.assign(rows + kGuardWords, kGuard);
        for (std::size_t g = 0; g < 3; ++g)
            to[g] = words[g].data();
    }
    // Each gas holds its words of rows 0..rows-1, the guard words are untouched and each gas's pointer
    // stands past its words.
    void Check(const std::string& what) const
    {
        for (std::size_t g = 0; g < 3; ++g) {
            for (std::size_t r = 0; r < rows; ++r)
                ASSERT_EQ(words[g][r], Word(r, g)) << what << ", gas " << g << ", row " << r;
            for (std::size_t i = rows; i < rows + kGuardWords; ++i)
                ASSERT_EQ(words[g][i], kGuard)
                    << what << ", gas " << g << ", written past its words at " << i;
            EXPECT_EQ(to[g], words[g].data() + rows) << what << ", gas " << g;
        }
    }
    std::size_t rows;
    std::vector<std::uint16_t> words[3];
    std::uint16_t* to[3];
};

// `rows` rows of three words, `stride` bytes apart (a type byte 0x03 after each row's words when the
// stride is 7), from row `first` on.
std::vector<std::uint8_t> Rows(std::size_t first, std::size_t rows, std::size_t stride)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t r = first; r < first + rows; ++r) {
        for (std::size_t g = 0; g < 3; ++g) {
            bytes.push_back(std::uint8_t(Word(r, g) & 0xFF));
            bytes.push_back(std::uint8_t(Word(r, g) >> 8));
        }
        if (stride == 7)
            bytes.push_back(0x03);
    }
    return bytes;
}

} // namespace

// Three-word rows, one after the other (6 bytes) or each followed by its type byte (7), at every row
// count up to 50 (whole steps of the shuffles and permutes and every rest after them): each
// instruction set gives each gas its own words in order and writes nothing past them.
TEST(ReadingRowSplit, ThreeWordRowsWithEveryInstructionSet)
{
    for (const SplitInstructions use : InstructionsHere()) {
        for (const std::size_t stride : {std::size_t(6), std::size_t(7)}) {
            for (std::size_t rows = 0; rows <= 50; ++rows) {
                const std::vector<std::uint8_t> bytes = Rows(0, rows, stride);
                Columns columns(rows);
                SplitRowsInto(bytes.data(), stride, rows, 3, columns.to, use);
                columns.Check(std::string(Name(use)) + ", stride " + std::to_string(stride) + ", " +
                              std::to_string(rows) + " rows");
            }
        }
    }
}

// Runs of records found newest first (a page's run, a few records, sixteen and around it) are split
// in recorded order, the oldest run first, the same with each instruction set.
TEST(ReadingRowSplit, RunsOfRecordsInRecordedOrderWithEveryInstructionSet)
{
    const std::vector<std::size_t> runLengths{36, 1, 16, 17, 7, 15, 8, 33, 32, 31, 48, 2, 50};
    // The runs in recorded order, each apart from the one before it (as pages are).
    std::vector<std::vector<std::uint8_t>> memory;
    std::size_t rows = 0;
    for (const std::size_t length : runLengths) {
        memory.push_back(Rows(rows, length, 7));
        rows += length;
    }
    std::vector<FlashReadingRun> newestFirst;
    for (std::size_t i = memory.size(); i-- > 0;)
        newestFirst.push_back({memory[i].data(), runLengths[i], 7, 6});
    for (const SplitInstructions use : InstructionsHere()) {
        Columns columns(rows);
        SplitRunsInto(newestFirst, 3, columns.to, use);
        columns.Check(Name(use));
    }
}
