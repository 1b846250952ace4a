#pragma once
// One sample buffer of a model-5300 log being parsed: a word array filled from its back (the newest
// row first), so that row r of the log lands at index size() - 1 - r. Growing puts zero words in
// front; the words are kept in reverse order internally so that growing costs no shifting.
//
// Thread rule: used only by the parse worker that builds its session.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "data/model/Readings.h"

class SampleBuffer
{
public:
    explicit SampleBuffer(std::size_t size = 0) : m_reversed(size, 0) {}

    std::size_t size() const { return m_reversed.size(); }
    // Word at a forward index (0 = front); index must be below size().
    std::uint16_t at(std::size_t index) const { return m_reversed[size() - 1 - index]; }
    void set(std::size_t index, std::uint16_t word) { m_reversed[size() - 1 - index] = word; }
    // The word of row `row` counted from the back.
    std::uint16_t fromBack(std::size_t row) const { return m_reversed[row]; }
    void setFromBack(std::size_t row, std::uint16_t word) { m_reversed[row] = word; }
    // Puts `count` zero words in front (amortised constant time per word).
    void growFront(std::size_t count) { m_reversed.resize(m_reversed.size() + count, 0); }

    // The words in forward order.
    std::vector<std::uint16_t> words() const { return {m_reversed.rbegin(), m_reversed.rend()}; }
    // The last `count` words in forward order (all of them when count is larger).
    Readings lastWords(std::size_t count) const
    {
        const std::size_t n = count < size() ? count : size();
        return {m_reversed.rend() - std::ptrdiff_t(n), m_reversed.rend()};
    }

private:
    std::vector<std::uint16_t> m_reversed; // index 0 is the last word
};

using SampleBufferPtr = boost::shared_ptr<SampleBuffer>;
