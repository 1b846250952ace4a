#pragma once
// The storage of a chart subset's cells (x or y of every point): a vector of doubles whose large
// blocks are mapped on their own and asked to be backed by huge pages, so that filling 1,000,000
// cells takes a few page faults instead of thousands, and whose elements are not zero-filled when
// the vector is made with a size (the caller writes every cell; resize with a value still fills).
// A session of 20 gases x 1,000,000 readings fills 320 MB of cells when its graph opens: with small
// pages most of that time went to page faults.
//
// Thread rule: none of its own (a plain allocator).

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "platform/LargeBlocks.h"

namespace chart {

namespace cellstore {
// Blocks of at least this size get their own huge-page mapping (platform/LargeBlocks.h).
inline constexpr std::size_t kLargeBytes = largeblocks::kLargeBytes;
inline void* AllocateLarge(std::size_t bytes)
{
    return largeblocks::Allocate(bytes);
}
inline void FreeLarge(void* p, std::size_t bytes)
{
    largeblocks::Free(p, bytes);
}
} // namespace cellstore

template <typename T> struct CellAllocator
{
    using value_type = T;

    CellAllocator() noexcept = default;
    template <typename U> CellAllocator(const CellAllocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= cellstore::kLargeBytes)
            return static_cast<T*>(cellstore::AllocateLarge(bytes));
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= cellstore::kLargeBytes)
            cellstore::FreeLarge(p, bytes);
        else
            ::operator delete(p);
    }
    // Elements made without a value are left as they are (default-initialised, not zeroed).
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U> bool operator==(const CellAllocator<U>&) const noexcept { return true; }
};

// One subset's x (OLE dates) or y (readings, NaN = gap) cells.
using CellArray = std::vector<double, CellAllocator<double>>;

} // namespace chart
