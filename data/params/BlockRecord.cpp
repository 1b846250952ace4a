/*
 * Keeps a parameter block's image as a fixed-size QByteArray and reads and writes little-endian
 * integers, floats, texts, packed dates, bit fields and flag words at given offsets. Reads go
 * through ByteReader over the bytes. Writes go through the mutable field(), which checks the range
 * and throws std::out_of_range before any byte changes. The text and date setters compare with
 * what the field decodes to now and leave unedited fields alone. The bit and flag setters read the
 * word, change only the chosen bits and write it back.
 */
#include "data/params/BlockRecord.h"

#include <bit>
#include <stdexcept>

#include "data/core/ParameterFields.h"
#include "platform/ByteReader.h"

void BlockRecord::assign(const QByteArray& image)
{
    // The size is fixed at construction; a wrong-size image throws and leaves the record as it
    // was.
    if (image.size() != m_bytes.size())
        throw std::out_of_range("BlockRecord::assign: image size differs from the record size");
    m_bytes = image;
    // Takes its own buffer now instead of sharing the caller's through implicit sharing.
    m_bytes.detach();
}

std::uint8_t BlockRecord::u8(std::size_t offset) const
{
    return ByteReader(m_bytes).u8At(offset);
}

std::uint16_t BlockRecord::u16(std::size_t offset) const
{
    return ByteReader(m_bytes).u16At(offset);
}

std::uint32_t BlockRecord::u32(std::size_t offset) const
{
    return ByteReader(m_bytes).u32At(offset);
}

float BlockRecord::f32(std::size_t offset) const
{
    // Reinterprets the 32 bits without numeric conversion: 0x3F800000 reads as 1.0f.
    return std::bit_cast<float>(u32(offset));
}

void BlockRecord::setU8(std::size_t offset, std::uint32_t value)
{
    field(offset, 1)[0] = std::uint8_t(value);
}

void BlockRecord::setU16(std::size_t offset, std::uint32_t value)
{
    const auto f = field(offset, 2);
    // Low byte first: 0x1234 writes 0x34 at offset and 0x12 after it.
    f[0] = std::uint8_t(value);
    f[1] = std::uint8_t(value >> 8);
}

void BlockRecord::setU32(std::size_t offset, std::uint32_t value)
{
    const auto f = field(offset, 4);
    for (int i = 0; i < 4; ++i)
        f[std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

void BlockRecord::setF32(std::size_t offset, float value)
{
    setU32(offset, std::bit_cast<std::uint32_t>(value));
}

std::span<const std::uint8_t> BlockRecord::field(std::size_t offset, std::size_t width) const
{
    return ByteReader(m_bytes).sliceAt(offset, width);
}

std::span<std::uint8_t> BlockRecord::field(std::size_t offset, std::size_t width)
{
    // Checks the offset first and then the width against what is left, so size() - offset cannot
    // wrap: size 36, offset 34 and width 4 throws, since 4 > 2.
    if (offset > size() || width > size() - offset)
        throw std::out_of_range("BlockRecord: field outside the record");
    return {reinterpret_cast<std::uint8_t*>(m_bytes.data()) + offset, width};
}

QString BlockRecord::text(std::size_t offset, std::size_t width) const
{
    return ParameterFields::BytesToString(field(offset, width));
}

void BlockRecord::setText(std::size_t offset, std::size_t width, const QString& value)
{
    if (text(offset, width) == value)
        return; // unedited: keep the field's bytes exactly as read
    ParameterFields::StringToBytes(value, field(offset, width));
}

OleDateTime BlockRecord::date(std::size_t offset) const
{
    return ParameterFields::UnpackDate(u32(offset));
}

void BlockRecord::setDate(std::size_t offset, const OleDateTime& value)
{
    // A valid date packs to the same bytes it was read from. An invalid member over a field that does
    // not decode either is unedited, and the field keeps its bytes, with one exception: an erased field
    // (0xFFFFFFFF) is written as the units' no-date value 0xFEFEFFFF, as every date write packs an
    // invalid date (the units rely on it).
    if (!value.isValid() && !date(offset).isValid() && u32(offset) != 0xFFFFFFFFu)
        return;
    setU32(offset, ParameterFields::PackDate(value));
}

std::uint32_t BlockRecord::bits(std::size_t offset, std::uint16_t mask, bool byteWide) const
{
    return ParameterFields::GetBits(byteWide ? u8(offset) : u16(offset), mask);
}

void BlockRecord::setBits(std::size_t offset, std::uint16_t mask, std::uint32_t value, bool byteWide)
{
    // A zero mask names no bits, and countr_zero(0) would be 16.
    if (mask == 0)
        return;
    // The mask shifted down to bit 0 is the largest value the field holds: mask 0x0C gives 3, so a
    // value of 5 is cut to 1.
    const std::uint32_t width = mask >> std::countr_zero(mask);
    std::uint16_t word = byteWide ? u8(offset) : u16(offset);
    ParameterFields::SetBits(word, mask, value & width);
    if (byteWide)
        setU8(offset, word);
    else
        setU16(offset, word);
}

std::array<bool, 16> BlockRecord::flags(std::size_t offset, std::uint16_t decoded) const
{
    std::array<bool, 16> out{};
    const std::uint16_t word = u16(offset);
    for (int bit = 0; bit < 16; ++bit)
        if (decoded & (1u << bit))
            out[std::size_t(bit)] = (word >> bit) & 1u;
    return out;
}

void BlockRecord::setFlags(std::size_t offset, std::uint16_t decoded, const std::array<bool, 16>& value)
{
    // Undecoded bits keep their read value: decoded 0x8001, word 0x00F0 and value[0] true write
    // 0x00F1.
    std::uint16_t word = u16(offset);
    for (int bit = 0; bit < 16; ++bit) {
        if (!(decoded & (1u << bit)))
            continue;
        if (value[std::size_t(bit)])
            word = std::uint16_t(word | (1u << bit));
        else
            word = std::uint16_t(word & ~(1u << bit));
    }
    setU16(offset, word);
}
