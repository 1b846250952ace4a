#pragma once
// Large memory blocks (several MB: chart cells) mapped on their own and asked
// to be backed by huge pages, so that filling one takes a few page faults instead of thousands. A
// freed block is kept for kKeepTime (bounded in bytes) for the next block of the same size; the system
// may take a kept block's memory back at any time, and its contents are not kept (while it waits it
// still counts in the process's resident memory). Blocks that waited their time are unmapped at the next
// allocation or free, or by ReturnFreedMemory.
//
// Thread rule: any thread (the kept blocks are under a lock).

#include <chrono>
#include <cstddef>

namespace largeblocks {

// Blocks of at least this size are worth a mapping of their own.
inline constexpr std::size_t kLargeBytes = std::size_t(2) << 20;

// Never null (throws std::bad_alloc); not zero-filled.
void* Allocate(std::size_t bytes);
// `bytes` as given to Allocate.
void Free(void* p, std::size_t bytes);

// How long a freed block waits for reuse.
inline constexpr std::chrono::seconds kKeepTime{10};

// Gives the system back the memory that freed blocks and the heap still hold: the waiting blocks freed
// at least `waited` ago (every one by default) are unmapped, and the heap's free pages are returned
// (malloc_trim where the C library has it). For after a large user of memory has gone (a session
// window closed). Returns the bytes of the blocks unmapped.
std::size_t ReturnFreedMemory(std::chrono::steady_clock::duration waited = {});

// The bytes of the freed blocks waiting for reuse.
std::size_t KeptBytes();

// Makes the whole pages of the `bytes` at `p` (memory of this process, allocated, about to be filled)
// present and writable in one call, so that filling them takes no page fault per page; their contents
// do not change. A hint: nothing happens below kPopulateBytes or where the system cannot do it (the
// pages then fault in as they are filled).
inline constexpr std::size_t kPopulateBytes = std::size_t(256) << 10;
void Populate(void* p, std::size_t bytes);

} // namespace largeblocks
