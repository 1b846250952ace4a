#pragma once
// The raw record of a fixed-size parameter block: the block's image as the last FromBytes read it (all
// zeros before the first read), addressed by image offset, little-endian. Each block decodes its
// members from the record and encodes them back over it, so every byte that has no decoded member
// passes through a read and a write unchanged.
//
// Texts and dates are encoded only when the member differs from what the field decodes to now: an
// unedited text keeps bytes that do not survive a code-page round trip (and the bytes after its NUL),
// and an unedited date keeps an erased or impossible packed value (0xFFFFFFFF stays 0xFFFFFFFF).
//
// Offsets are the blocks' own constants; an offset outside the record is a programming error and
// throws std::out_of_range. Not thread-safe; owned by its block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>

#include "platform/OleDateTime.h"

class BlockRecord
{
public:
    explicit BlockRecord(std::size_t size) : m_bytes(qsizetype(size), '\0') {}

    std::size_t size() const { return std::size_t(m_bytes.size()); }
    const QByteArray& bytes() const { return m_bytes; }
    // Takes a whole image; the caller has checked that its size is the record's size.
    void assign(const QByteArray& image);

    std::uint8_t u8(std::size_t offset) const;
    std::uint16_t u16(std::size_t offset) const;
    std::uint32_t u32(std::size_t offset) const;
    float f32(std::size_t offset) const;
    void setU8(std::size_t offset, std::uint32_t value);  // low 8 bits
    void setU16(std::size_t offset, std::uint32_t value); // low 16 bits
    void setU32(std::size_t offset, std::uint32_t value);
    void setF32(std::size_t offset, float value);

    std::span<const std::uint8_t> field(std::size_t offset, std::size_t width) const;
    std::span<std::uint8_t> field(std::size_t offset, std::size_t width);

    template <std::size_t N> std::array<std::uint8_t, N> array(std::size_t offset) const
    {
        std::array<std::uint8_t, N> out{};
        const auto f = field(offset, N);
        std::copy(f.begin(), f.end(), out.begin());
        return out;
    }
    template <std::size_t N> void setArray(std::size_t offset, const std::array<std::uint8_t, N>& value)
    {
        const auto f = field(offset, N);
        std::copy(value.begin(), value.end(), f.begin());
    }

    // Fixed-width text in the user-interface language's code page (see ParameterFields).
    QString text(std::size_t offset, std::size_t width) const;
    void setText(std::size_t offset, std::size_t width, const QString& text);

    // Packed date (day << 24 | month << 16 | year).
    OleDateTime date(std::size_t offset) const;
    void setDate(std::size_t offset, const OleDateTime& date);

    // A bit field of the 16-bit word at `offset` (or of the byte at `offset` when `byteWide`).
    // The value is cut to the width of the mask, so a value that does not fit never spills into the
    // neighbouring bits.
    std::uint32_t bits(std::size_t offset, std::uint16_t mask, bool byteWide = false) const;
    void setBits(std::size_t offset, std::uint16_t mask, std::uint32_t value, bool byteWide = false);

    // A flag word decoded bit by bit: only the bits in `decoded` are read or written; the other bits
    // of the word keep their raw value.
    std::array<bool, 16> flags(std::size_t offset, std::uint16_t decoded) const;
    void setFlags(std::size_t offset, std::uint16_t decoded, const std::array<bool, 16>& flags);

private:
    QByteArray m_bytes;
};
