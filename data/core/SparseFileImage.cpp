/*
 * Keeps a zero-filled buffer the size of the file and a map of the byte ranges already read into
 * it. Fill finds the requested view by its address within the buffer and reads only the gaps
 * between ranges already filled. It then merges every range that overlaps or touches the request
 * into one map entry, so the map stays disjoint and no byte is read twice.
 */
#include "data/core/SparseFileImage.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>

#include <QFile>

namespace {

char* ZeroFilled(std::uint64_t size)
{
    // A size of 0 gives no buffer, yet IsValid stays true. A size beyond qsizetype could not be
    // viewed through Bytes().
    if (size == 0 || size > std::uint64_t(std::numeric_limits<qsizetype>::max()))
        return nullptr;
    return static_cast<char*>(std::calloc(std::size_t(size), 1));
}

} // namespace

SparseFileImage::SparseFileImage(QFile& file, std::uint64_t size)
    : m_file(file), m_size(size), m_bytes(ZeroFilled(size)), m_copier(file, m_bytes.get(), std::size_t(size))
{
}

bool SparseFileImage::Fill(QByteArrayView part)
{
    if (part.isEmpty())
        return true;
    const char* base = m_bytes.get();
    const char* at = part.data();
    const std::uint64_t size = std::uint64_t(part.size());
    // The view must point into the buffer. std::less orders even unrelated pointers, and the size
    // test uses a subtraction, so begin plus size cannot overflow.
    if (!base || std::less<const char*>()(at, base) || std::uint64_t(at - base) > m_size ||
        size > m_size - std::uint64_t(at - base))
        return false;
    std::uint64_t begin = std::uint64_t(at - base);
    std::uint64_t end = begin + size;

    // The filled ranges that overlap or touch [begin, end): the gaps between them are read, then they
    // and the new range become one.
    auto first = m_filled.upper_bound(begin);
    if (first != m_filled.begin() && std::prev(first)->second >= begin)
        --first;
    auto last = first;
    std::uint64_t next = begin; // the first byte not yet known to be filled
    // Ranges that start exactly at end still touch and are merged. For example, with [0,4) and
    // [8,12) filled, a request for [4,8) reads only bytes 4-8 and leaves one range, [0,12).
    for (; last != m_filled.end() && last->first <= end; ++last) {
        if (last->first > next &&
            !ReadFileAt(m_file, next, m_bytes.get() + next, std::size_t(last->first - next)))
            return false;
        next = std::max(next, last->second);
    }
    // If a read fails, the bytes already read stay in the buffer but the map is not changed.
    if (next < end && !ReadFileAt(m_file, next, m_bytes.get() + next, std::size_t(end - next)))
        return false;
    if (first != last) {
        begin = std::min(begin, first->first);
        end = std::max(end, std::prev(last)->second);
        m_filled.erase(first, last);
    }
    m_filled.emplace(begin, end);
    return true;
}
