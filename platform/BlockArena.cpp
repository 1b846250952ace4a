/*
 * The block is allocated once on a 64-byte boundary, and pieces are handed out by advancing an
 * atomic offset with compare-and-swap.
 */
#include "platform/BlockArena.h"

#include <new>

BlockArena::BlockArena(std::size_t bytes) : m_size(bytes)
{
    // A zero size allocates nothing, and Take then returns null.
    if (m_size != 0)
        m_begin = static_cast<std::byte*>(::operator new(m_size, std::align_val_t(kAlignment)));
}

BlockArena::~BlockArena()
{
    if (m_begin)
        ::operator delete(m_begin, std::align_val_t(kAlignment));
}

void* BlockArena::Take(std::size_t bytes) noexcept
{
    // Each piece is rounded up to the boundary: 1 byte takes 64, 65 take 128.
    const std::size_t rounded = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    std::size_t used = m_used.load(std::memory_order_relaxed);
    do {
        // used never exceeds m_size, so the subtraction cannot wrap.
        if (rounded > m_size - used)
            return nullptr;
    } while (!m_used.compare_exchange_weak(used, used + rounded, std::memory_order_relaxed));
    return m_begin + used;
}
