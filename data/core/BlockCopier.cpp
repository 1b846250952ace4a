/*
 * Copies block bytes either straight from memory or from a file laid out at a base address.
 * FileBlockCopier checks that a block lies inside the laid-out bytes and turns its address into a
 * file offset. ReadFileAt then reads it, looping until every byte arrives or a read fails.
 */
#include "data/core/BlockCopier.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include <QFile>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define TRELVIX_HAVE_PREAD 1
#endif

bool MemoryBlockCopier::Copy(QByteArrayView block, void* destination) const
{
    // An empty view may carry a null pointer, which memcpy must not receive.
    if (!block.isEmpty())
        std::memcpy(destination, block.data(), std::size_t(block.size()));
    return true;
}

bool FileBlockCopier::Copy(QByteArrayView block, void* destination) const
{
    const std::size_t size = std::size_t(block.size());
    if (size == 0)
        return true;
    // The block must lie inside the laid-out bytes (std::less: a total order for any two pointers).
    const char* begin = block.data();
    // The checks subtract rather than add, so nothing overflows: with 100 laid-out bytes, a
    // 20-byte block at base + 90 fails because 20 > 100 - 90.
    if (std::less<const char*>()(begin, m_base) || std::size_t(begin - m_base) > m_size ||
        size > m_size - std::size_t(begin - m_base))
        return false;
    return ReadFileAt(m_file, std::uint64_t(begin - m_base), destination, size);
}

bool ReadFileAt(QFile& file, std::uint64_t offset, void* destination, std::size_t size)
{
    auto* out = static_cast<char*>(destination);
#if defined(TRELVIX_HAVE_PREAD)
    const int fd = file.handle();
    if (fd < 0)
        return false;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = pread(fd, out + done, size - done, off_t(offset + done));
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // a read error, or the file ended early (it shrank)
        done += std::size_t(n);
    }
    return true;
#else
    // This path moves the file position.
    if (!file.seek(qint64(offset)))
        return false;
    for (std::size_t done = 0; done < size;) {
        const qint64 n = file.read(out + done, qint64(size - done));
        // A result of zero means the file ended first.
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
#endif
}
