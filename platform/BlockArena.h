#pragma once
// One block of memory handed out in pieces, front to back, for many arrays that are made together and
// live about as long as each other (the readings of the sessions of one download): one allocation and
// one free for all of them instead of one per array. A piece is never given back on its own: the block
// is freed when the arena goes, that is when the last array holding a piece of it has gone
// (LargeBlockAllocator holds the arena). The block comes from the heap, which keeps freed memory for
// the next large allocation rather than handing it back to the system and faulting it in again.
//
// Thread rule: Take and Holds from any thread (the next free byte is an atomic).

#include <atomic>
#include <cstddef>
#include <memory>

class BlockArena
{
public:
    // Pieces start on this boundary (a cache line).
    static constexpr std::size_t kAlignment = 64;

    // A block of at least `bytes` (not zero-filled).
    explicit BlockArena(std::size_t bytes);
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    // `bytes` of the block, not zero-filled, or null when the rest of the block is too small.
    void* Take(std::size_t bytes) noexcept;
    // True when `p` lies in the block.
    bool Holds(const void* p) const noexcept
    {
        const auto* b = static_cast<const std::byte*>(p);
        return b >= m_begin && b < m_begin + m_size;
    }
    std::size_t Size() const noexcept { return m_size; }
    std::size_t Used() const noexcept { return m_used.load(std::memory_order_relaxed); }

private:
    std::byte* m_begin = nullptr;
    std::size_t m_size = 0;
    std::atomic<std::size_t> m_used{0};
};

using BlockArenaPtr = std::shared_ptr<BlockArena>;
