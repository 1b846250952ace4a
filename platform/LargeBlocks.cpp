#include "platform/LargeBlocks.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace largeblocks {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t Rounded(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

#if defined(__linux__)

// Freed blocks wait here a short while for a block of the same size asked for soon after (charts
// destroyed and made again at once), so that it does not page-fault and zero fresh memory again. The
// system may take the memory of a waiting block back at any time (MADV_FREE); a block reused after
// that faults as a new one.
// Bounded in bytes and in age: blocks older than kKeepTime are unmapped at the next allocation or
// free, or by ReturnFreedMemory.
constexpr std::size_t kPoolBytes = std::size_t(768) << 20;

struct Pooled
{
    void* p;
    std::size_t size; // rounded
    std::chrono::steady_clock::time_point freed;
};

struct Pool
{
    std::mutex lock;
    std::vector<Pooled> blocks;
    std::size_t bytes = 0;

    void trim(std::chrono::steady_clock::time_point now)
    {
        for (std::size_t i = 0; i < blocks.size();) {
            if (now - blocks[i].freed > kKeepTime || bytes > kPoolBytes) {
                munmap(blocks[i].p, blocks[i].size);
                bytes -= blocks[i].size;
                blocks.erase(blocks.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
    }
};

Pool& ThePool()
{
    static Pool* pool = new Pool; // never destroyed: blocks may be freed during static destruction
    return *pool;
}

void* MapAligned(std::size_t size)
{
    // Map one huge page more than needed, keep the part that starts on a huge-page boundary and give
    // the rest back, so every whole huge page of the block can be backed by one.
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size;
    const std::uintptr_t end = start + size + kHugePage;
    if (end > tail)
        munmap(reinterpret_cast<void*>(tail), end - tail);
    void* p = reinterpret_cast<void*>(aligned);
    madvise(p, size, MADV_HUGEPAGE); // a hint: without huge pages the block still works
    return p;
}

#endif

} // namespace

#if defined(__linux__)

void* Allocate(std::size_t bytes)
{
    const std::size_t size = Rounded(bytes);
    Pool& pool = ThePool();
    {
        const std::lock_guard<std::mutex> guard(pool.lock);
        pool.trim(std::chrono::steady_clock::now());
        // The most recently freed block of the same size.
        for (std::size_t i = pool.blocks.size(); i-- > 0;) {
            if (pool.blocks[i].size == size) {
                void* p = pool.blocks[i].p;
                pool.bytes -= size;
                pool.blocks.erase(pool.blocks.begin() + std::ptrdiff_t(i));
                return p;
            }
        }
    }
    return MapAligned(size);
}

void Free(void* p, std::size_t bytes)
{
    if (!p)
        return;
    const std::size_t size = Rounded(bytes);
    if (size > kPoolBytes) {
        munmap(p, size);
        return;
    }
    madvise(p, size, MADV_FREE);
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    const auto now = std::chrono::steady_clock::now();
    pool.blocks.push_back({p, size, now});
    pool.bytes += size;
    pool.trim(now); // the oldest blocks go first when the pool is over its size
}

std::size_t ReturnFreedMemory(std::chrono::steady_clock::duration waited)
{
    std::size_t unmapped = 0;
    {
        Pool& pool = ThePool();
        const std::lock_guard<std::mutex> guard(pool.lock);
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < pool.blocks.size();) {
            const Pooled& block = pool.blocks[i];
            if (now - block.freed >= waited) {
                munmap(block.p, block.size);
                unmapped += block.size;
                pool.bytes -= block.size;
                pool.blocks.erase(pool.blocks.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    return unmapped;
}

void Populate(void* p, std::size_t bytes)
{
#if defined(MADV_POPULATE_WRITE)
    if (bytes < kPopulateBytes)
        return;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE); // EINVAL before Linux 5.14
#else
    (void)p;
    (void)bytes;
#endif
}

std::size_t KeptBytes()
{
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> guard(pool.lock);
    return pool.bytes;
}

#else

void* Allocate(std::size_t bytes)
{
    void* p = std::aligned_alloc(kHugePage, Rounded(bytes));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void Free(void* p, std::size_t)
{
    std::free(p);
}

std::size_t ReturnFreedMemory(std::chrono::steady_clock::duration)
{
    return 0;
}

void Populate(void*, std::size_t) {}

std::size_t KeptBytes()
{
    return 0;
}

#endif

} // namespace largeblocks
