#include "platform/ByteWriter.h"

#include <cstring>

void ByteWriter::ensure(std::size_t end)
{
    if (end > size())
        m_bytes.append(qsizetype(end - size()), '\0');
}

void ByteWriter::u8(std::uint8_t v)
{
    m_bytes.append(char(v));
}

void ByteWriter::u16(std::uint16_t v)
{
    u8(std::uint8_t(v));
    u8(std::uint8_t(v >> 8));
}

void ByteWriter::u32(std::uint32_t v)
{
    u16(std::uint16_t(v));
    u16(std::uint16_t(v >> 16));
}

void ByteWriter::u64(std::uint64_t v)
{
    u32(std::uint32_t(v));
    u32(std::uint32_t(v >> 32));
}

void ByteWriter::f32(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
}

void ByteWriter::f64(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u64(bits);
}

void ByteWriter::bytes(std::span<const std::uint8_t> b)
{
    m_bytes.append(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

std::span<std::uint8_t> ByteWriter::extend(std::size_t count)
{
    const std::size_t at = size();
    m_bytes.resize(qsizetype(at + count));
    return {reinterpret_cast<std::uint8_t*>(m_bytes.data()) + at, count};
}

void ByteWriter::u8At(std::size_t offset, std::uint8_t v)
{
    ensure(offset + 1);
    m_bytes[qsizetype(offset)] = char(v);
}

void ByteWriter::u16At(std::size_t offset, std::uint16_t v)
{
    u8At(offset, std::uint8_t(v));
    u8At(offset + 1, std::uint8_t(v >> 8));
}

void ByteWriter::u32At(std::size_t offset, std::uint32_t v)
{
    u16At(offset, std::uint16_t(v));
    u16At(offset + 2, std::uint16_t(v >> 16));
}

void ByteWriter::f64At(std::size_t offset, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32At(offset, std::uint32_t(bits));
    u32At(offset + 4, std::uint32_t(bits >> 32));
}

void ByteWriter::bytesAt(std::size_t offset, std::span<const std::uint8_t> b)
{
    ensure(offset + b.size());
    if (!b.empty())
        std::memcpy(m_bytes.data() + offset, b.data(), b.size());
}
