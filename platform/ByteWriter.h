#pragma once
// Little-endian writing of file, instrument and wire formats into a growing byte buffer.
// `put*At` writes at a fixed offset and grows the buffer (zero-filled) when the offset lies past its
// end, so a record can be laid out field by field in any order.

#include <cstddef>
#include <cstdint>
#include <span>

#include <QByteArray>

class ByteWriter
{
public:
    ByteWriter() = default;
    explicit ByteWriter(std::size_t reserve) { m_bytes.reserve(qsizetype(reserve)); }

    void u8(std::uint8_t v);
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void i16(std::int16_t v) { u16(std::uint16_t(v)); }
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void f32(float v);
    void f64(double v);
    void bytes(std::span<const std::uint8_t> b);
    void bytes(const QByteArray& b) { m_bytes.append(b); }
    void fill(std::uint8_t v, std::size_t count) { m_bytes.append(qsizetype(count), char(v)); }
    // Appends `count` bytes for the caller to fill (their values are not set) and returns them: for a
    // record laid out in one step. Valid until the writer next changes.
    std::span<std::uint8_t> extend(std::size_t count);

    void u8At(std::size_t offset, std::uint8_t v);
    void u16At(std::size_t offset, std::uint16_t v);
    void u32At(std::size_t offset, std::uint32_t v);
    void f64At(std::size_t offset, double v);
    void bytesAt(std::size_t offset, std::span<const std::uint8_t> b);

    std::size_t size() const { return std::size_t(m_bytes.size()); }
    const QByteArray& data() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }

private:
    void ensure(std::size_t end);
    QByteArray m_bytes;
};
