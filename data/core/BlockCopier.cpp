#include "data/core/BlockCopier.h"

#include <cerrno>
#include <cstring>
#include <functional>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#define TRELVIX_HAVE_PREAD 1
#endif

bool MemoryBlockCopier::Copy(QByteArrayView block, void* destination) const
{
    if (!block.isEmpty())
        std::memcpy(destination, block.data(), std::size_t(block.size()));
    return true;
}

bool FileBlockCopier::Copy(QByteArrayView block, void* destination) const
{
    const std::size_t size = std::size_t(block.size());
    if (size == 0)
        return true;
    // The block must lie inside the mapped bytes (std::less: a total order for any two pointers).
    const char* begin = block.data();
    if (std::less<const char*>()(begin, m_mapped) || std::size_t(begin - m_mapped) > m_size ||
        size > m_size - std::size_t(begin - m_mapped))
        return false;
    const std::size_t offset = std::size_t(begin - m_mapped);
#if defined(TRELVIX_HAVE_PREAD)
    auto* out = static_cast<char*>(destination);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = pread(m_fd, out + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // a read error, or the file ended early (it shrank after it was mapped)
        done += std::size_t(n);
    }
    return true;
#else
    std::memcpy(destination, m_mapped + offset, size);
    return true;
#endif
}
