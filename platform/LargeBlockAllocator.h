#pragma once
// The allocator of arrays that are filled right after being sized and may be large (readings, runs of
// log records):
// - an element made without a value is default-initialised, so for plain words and structs an array
//   sized with resize(n) or T(n) is not zero-filled before the caller fills it (ask for the value, as
//   in resize(n, 0), where zeros are wanted);
// - a block of largeblocks::kLargeBytes or more comes from a mapping of its own that can be backed by
//   huge pages (LargeBlocks.h), a smaller one from operator new;
// - an allocator made with an arena (BlockArena.h) takes its blocks from it while it has room. It holds
//   the arena, so the arena lives while an array holding one of its pieces does; a copy of such an
//   array is made with a plain allocator (it does not hold the arena), a moved array takes the arena
//   with it.
//
// Thread rule: as the arena and largeblocks (any thread).

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/BlockArena.h"
#include "platform/LargeBlocks.h"

template <class T> class LargeBlockAllocator
{
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;
    template <class U> struct rebind
    {
        using other = LargeBlockAllocator<U>;
    };

    LargeBlockAllocator() noexcept = default;
    explicit LargeBlockAllocator(BlockArenaPtr arena) noexcept : m_arena(std::move(arena)) {}
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>& other) noexcept : m_arena(other.Arena())
    {
    }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (m_arena) {
            if (void* p = m_arena->Take(bytes))
                return static_cast<T*>(p);
        }
        if (bytes >= largeblocks::kLargeBytes)
            return static_cast<T*>(largeblocks::Allocate(bytes));
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
        else
            return static_cast<T*>(::operator new(bytes));
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (m_arena && m_arena->Holds(p))
            return; // the arena's block goes with the arena
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= largeblocks::kLargeBytes)
            largeblocks::Free(p, bytes);
        else if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(p, std::align_val_t(alignof(T)));
        else
            ::operator delete(p);
    }

    // Default-initialised: not zero-filled.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    // A copied array does not hold the arena.
    LargeBlockAllocator select_on_container_copy_construction() const noexcept { return {}; }

    const BlockArenaPtr& Arena() const noexcept { return m_arena; }

    template <class U> bool operator==(const LargeBlockAllocator<U>& other) const noexcept
    {
        return m_arena == other.Arena();
    }

private:
    BlockArenaPtr m_arena;
};
