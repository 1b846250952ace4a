#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/BlockArena.h"
#include "platform/LargeBlockAllocator.h"

namespace {

using Words = std::vector<std::uint16_t, LargeBlockAllocator<std::uint16_t>>;

Words Counting(std::size_t n, const LargeBlockAllocator<std::uint16_t>& allocator)
{
    Words w(n, allocator);
    std::iota(w.begin(), w.end(), std::uint16_t(7));
    return w;
}

bool IsCounting(const Words& w)
{
    for (std::size_t i = 0; i < w.size(); ++i)
        if (w[i] != std::uint16_t(7 + i))
            return false;
    return true;
}

// Arrays small and large (a mapping of their own), with and without an arena that has room: filled,
// grown, copied and moved, the words stay as written.
TEST(LargeBlockAllocator, ArraysKeepTheirWordsThroughGrowthCopyAndMove)
{
    const std::size_t large = largeblocks::kLargeBytes / 2 + 5; // words: one byte over the large size
    struct Case
    {
        std::size_t words;
        std::size_t arenaBytes; // 0: no arena
    } cases[] = {{1, 0}, {1000, 0}, {large, 0}, {1000, 1 << 20}, {large, 3 * largeblocks::kLargeBytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " words, arena " << c.arenaBytes);
        BlockArenaPtr arena = c.arenaBytes ? std::make_shared<BlockArena>(c.arenaBytes) : nullptr;
        Words w = Counting(c.words, LargeBlockAllocator<std::uint16_t>(arena));
        EXPECT_TRUE(IsCounting(w));
        if (arena) {
            EXPECT_TRUE(arena->Holds(w.data()));
        }
        Words copy = w;
        EXPECT_EQ(copy.get_allocator().Arena(), nullptr); // a copy does not hold the arena
        EXPECT_TRUE(IsCounting(copy));
        copy.push_back(std::uint16_t(7 + copy.size())); // grows into a new block
        EXPECT_TRUE(IsCounting(copy));
        Words moved = std::move(w);
        EXPECT_EQ(moved.get_allocator().Arena(), arena);
        EXPECT_TRUE(IsCounting(moved));
        moved.resize(moved.size() + 3, 0);
        EXPECT_EQ(moved[moved.size() - 1], 0);
        EXPECT_EQ(moved[moved.size() - 3], 0);
        moved.resize(c.words);
        EXPECT_TRUE(IsCounting(moved));
    }
}

// Pieces of an arena do not overlap, start on its boundary, and when it is full the arrays come from
// the heap (and are freed there).
TEST(LargeBlockAllocator, ArenaPiecesAreDisjointAndAFullArenaFallsBackToTheHeap)
{
    const auto arena = std::make_shared<BlockArena>(10 * BlockArena::kAlignment);
    const LargeBlockAllocator<std::uint16_t> allocator(arena);
    std::vector<Words> arrays;
    for (int i = 0; i < 8; ++i)
        arrays.push_back(Counting(40, allocator)); // 80 bytes: two boundaries each
    std::set<std::uintptr_t> starts;
    int inArena = 0;
    for (const Words& w : arrays) {
        EXPECT_TRUE(IsCounting(w));
        const auto at = reinterpret_cast<std::uintptr_t>(w.data());
        starts.insert(at);
        if (arena->Holds(w.data())) {
            ++inArena;
            EXPECT_EQ(at % BlockArena::kAlignment, 0u);
        }
    }
    EXPECT_EQ(starts.size(), arrays.size());
    EXPECT_EQ(inArena, 5);
    EXPECT_EQ(arena->Used(), 10 * BlockArena::kAlignment);
}

// The arena lives while an array holding a piece of it does, and goes with the last one.
TEST(LargeBlockAllocator, ArenaGoesWithTheLastArrayHoldingIt)
{
    auto arena = std::make_shared<BlockArena>(1 << 16);
    const std::weak_ptr<BlockArena> watch = arena;
    auto a = std::make_unique<Words>(Counting(100, LargeBlockAllocator<std::uint16_t>(arena)));
    auto b = std::make_unique<Words>(Counting(100, LargeBlockAllocator<std::uint16_t>(arena)));
    arena.reset();
    a.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(IsCounting(*b));
    b.reset();
    EXPECT_TRUE(watch.expired());
}

// Threads taking pieces of one arena at once get disjoint ones that together use it up exactly.
TEST(LargeBlockAllocator, ArenaTakenFromManyThreadsGivesDisjointPieces)
{
    constexpr int kThreads = 4;
    constexpr int kPieces = 500;
    BlockArena arena(kThreads * kPieces * BlockArena::kAlignment);
    std::vector<std::vector<std::uintptr_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPieces; ++i)
                taken[std::size_t(t)].push_back(reinterpret_cast<std::uintptr_t>(arena.Take(1)));
        });
    for (std::thread& t : threads)
        t.join();
    std::set<std::uintptr_t> all;
    for (const auto& list : taken)
        for (const std::uintptr_t p : list) {
            EXPECT_NE(p, 0u);
            all.insert(p);
        }
    EXPECT_EQ(all.size(), std::size_t(kThreads * kPieces));
    EXPECT_EQ(arena.Take(1), nullptr);
}

} // namespace
