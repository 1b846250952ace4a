#pragma once
// Builds parameter block images for the tests: every byte set from a pattern (so reserved and unknown
// bytes are non-zero and must survive a read and a write), then fields placed at their offsets, then
// the checksum of bytes 2..end in bytes 0-1. Named faults: zeroed ranges, a bad checksum.

#include <cstdint>
#include <initializer_list>
#include <utility>

#include <QByteArray>

#include "data/core/ParameterFields.h"

class ImageBuilder
{
public:
    explicit ImageBuilder(int size, std::uint8_t seed = 7) : m_image(size, '\0')
    {
        for (int i = 0; i < size; ++i)
            m_image[i] = char(std::uint8_t(seed + 37 * i + (i >> 3)));
    }

    ImageBuilder& u8(int offset, std::uint8_t v)
    {
        m_image[offset] = char(v);
        return *this;
    }
    ImageBuilder& u16(int offset, std::uint16_t v)
    {
        m_image[offset] = char(v & 0xFF);
        m_image[offset + 1] = char(v >> 8);
        return *this;
    }
    ImageBuilder& u32(int offset, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_image[offset + i] = char(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    ImageBuilder& bytes(int offset, std::initializer_list<std::uint8_t> b)
    {
        for (std::uint8_t v : b)
            m_image[offset++] = char(v);
        return *this;
    }
    // A text field: the characters, a NUL, and the rest of the field left as the pattern made it.
    ImageBuilder& text(int offset, const char* s)
    {
        while (*s)
            m_image[offset++] = *s++;
        m_image[offset] = 0;
        return *this;
    }
    ImageBuilder& zero(int offset, int count)
    {
        for (int i = 0; i < count; ++i)
            m_image[offset + i] = 0;
        return *this;
    }
    // Zeroes the ranges that a block always writes as 0, so a read and a write give the image back.
    ImageBuilder& zero(std::initializer_list<std::pair<int, int>> ranges)
    {
        for (auto [offset, count] : ranges)
            zero(offset, count);
        return *this;
    }

    QByteArray withChecksum() const
    {
        QByteArray image = m_image;
        ParameterFields::StoreChecksum(image);
        return image;
    }
    QByteArray withBadChecksum() const
    {
        QByteArray image = withChecksum();
        image[0] = char(image[0] ^ 0x5A);
        return image;
    }
    QByteArray raw() const { return m_image; }

private:
    QByteArray m_image;
};

inline std::uint16_t Word(const QByteArray& image, int offset)
{
    return std::uint16_t(std::uint8_t(image[offset]) | std::uint8_t(image[offset + 1]) << 8);
}

inline std::uint32_t Dword(const QByteArray& image, int offset)
{
    return std::uint32_t(Word(image, offset)) | std::uint32_t(Word(image, offset + 2)) << 16;
}
