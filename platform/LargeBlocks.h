#pragma once
// Large memory blocks (several MB: chart cells) mapped on their own and asked
// to be backed by huge pages, so that filling one takes a few page faults instead of thousands. A
// freed block is kept a few seconds (bounded in bytes) for the next block of the same size, or until
// ReturnFreedMemory; the system may take a kept block's memory back at any time, and its contents are
// not kept (while it waits it still counts in the process's resident memory).
//
// Thread rule: any thread (the kept blocks are under a lock).

#include <cstddef>

namespace largeblocks {

// Blocks of at least this size are worth a mapping of their own.
inline constexpr std::size_t kLargeBytes = std::size_t(2) << 20;

// Never null (throws std::bad_alloc); not zero-filled.
void* Allocate(std::size_t bytes);
// `bytes` as given to Allocate.
void Free(void* p, std::size_t bytes);

// Gives the system back the memory that freed blocks and the heap still hold: every waiting block is
// unmapped, and the heap's free pages are returned (malloc_trim where the C library has it). For the
// moment a large user of memory has gone (a session window closed): the next blocks fault as new ones.
// Returns the bytes of the blocks unmapped.
std::size_t ReturnFreedMemory();

// The bytes of the freed blocks waiting for reuse.
std::size_t KeptBytes();

} // namespace largeblocks
