/*
 * Every read passes through require, which throws OutOfRange naming the offset, count and size
 * before any byte is touched. The sequential forms read at m_pos through the At forms and move the
 * cursor only after the read succeeds, so a failed read leaves the cursor where it was. Multi-byte
 * values are assembled byte by byte, giving little-endian order on any host.
 */
#include "platform/ByteReader.h"

#include <cstring>

void ByteReader::require(std::size_t offset, std::size_t count) const
{
    if (!has(offset, count))
        throw OutOfRange("read of " + std::to_string(count) + " bytes at offset " + std::to_string(offset) +
                         " passes the end of " + std::to_string(m_bytes.size()) + " bytes");
}

void ByteReader::seek(std::size_t offset)
{
    // A zero count lets the offset equal the size, so seeking to the end is allowed.
    require(offset, 0);
    m_pos = offset;
}

void ByteReader::skip(std::size_t count)
{
    require(m_pos, count);
    m_pos += count;
}

std::uint8_t ByteReader::u8At(std::size_t offset) const
{
    require(offset, 1);
    return m_bytes[offset];
}

std::uint16_t ByteReader::u16At(std::size_t offset) const
{
    require(offset, 2);
    // The bytes promote to int before the shift, so the high byte is not lost.
    return std::uint16_t(m_bytes[offset] | (m_bytes[offset + 1] << 8));
}

std::uint16_t ByteReader::u16BeAt(std::size_t offset) const
{
    require(offset, 2);
    return std::uint16_t((m_bytes[offset] << 8) | m_bytes[offset + 1]);
}

std::uint32_t ByteReader::u32At(std::size_t offset) const
{
    require(offset, 4);
    return std::uint32_t(m_bytes[offset]) | (std::uint32_t(m_bytes[offset + 1]) << 8) |
           (std::uint32_t(m_bytes[offset + 2]) << 16) | (std::uint32_t(m_bytes[offset + 3]) << 24);
}

std::uint64_t ByteReader::u64At(std::size_t offset) const
{
    // All 8 bytes are checked at once, so a short read reports a count of 8 rather than failing
    // inside the second u32At.
    require(offset, 8);
    return std::uint64_t(u32At(offset)) | (std::uint64_t(u32At(offset + 4)) << 32);
}

double ByteReader::f64At(std::size_t offset) const
{
    const std::uint64_t bits = u64At(offset);
    double value;
    // memcpy reinterprets the bits as the host's double without an aliasing cast.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float ByteReader::f32At(std::size_t offset) const
{
    const std::uint32_t bits = u32At(offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::span<const std::uint8_t> ByteReader::sliceAt(std::size_t offset, std::size_t count) const
{
    require(offset, count);
    // The returned span borrows the reader's bytes and lives only as long as they do.
    return m_bytes.subspan(offset, count);
}

std::uint8_t ByteReader::u8()
{
    const auto v = u8At(m_pos);
    // The cursor advances only after u8At has returned, so a throw leaves it unchanged.
    m_pos += 1;
    return v;
}

std::uint16_t ByteReader::u16()
{
    const auto v = u16At(m_pos);
    m_pos += 2;
    return v;
}

std::uint32_t ByteReader::u32()
{
    const auto v = u32At(m_pos);
    m_pos += 4;
    return v;
}

std::uint64_t ByteReader::u64()
{
    const auto v = u64At(m_pos);
    m_pos += 8;
    return v;
}

float ByteReader::f32()
{
    const auto v = f32At(m_pos);
    m_pos += 4;
    return v;
}

double ByteReader::f64()
{
    const auto v = f64At(m_pos);
    m_pos += 8;
    return v;
}

std::span<const std::uint8_t> ByteReader::take(std::size_t count)
{
    auto s = sliceAt(m_pos, count);
    m_pos += count;
    return s;
}

QByteArray ByteReader::takeBytes(std::size_t count)
{
    auto s = take(count);
    // Unlike take, this copies the bytes into the array, so the result outlives the span.
    return QByteArray(reinterpret_cast<const char*>(s.data()), qsizetype(s.size()));
}

bool ByteReader::tryU8(std::uint8_t& out)
{
    // has is checked first, so the read below cannot throw; on false the cursor and out are left
    // untouched.
    if (!has(m_pos, 1))
        return false;
    out = u8();
    return true;
}

bool ByteReader::tryU16(std::uint16_t& out)
{
    if (!has(m_pos, 2))
        return false;
    out = u16();
    return true;
}

bool ByteReader::tryU32(std::uint32_t& out)
{
    if (!has(m_pos, 4))
        return false;
    out = u32();
    return true;
}
