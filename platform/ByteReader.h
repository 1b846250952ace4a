#pragma once
// Bounds-checked little-endian reading of outside bytes (files, downloads, replies).
//
// Every read of a file, a download or an instrument reply goes through this class. A read that would
// pass the end of the span never touches memory outside it: the checked forms (`u8`, `u16`, ...) throw
// `ByteReader::OutOfRange`, the `try` forms return false. Offsets are byte offsets from the start of
// the span. The span is borrowed: the caller keeps the bytes alive while the reader is used.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include <QByteArray>

class ByteReader
{
public:
    struct OutOfRange : std::out_of_range
    {
        using std::out_of_range::out_of_range;
    };

    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    ByteReader(const std::uint8_t* data, std::size_t size) : m_bytes(data, size) {}
    explicit ByteReader(const QByteArray& bytes)
        : m_bytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()))
    {
    }

    std::size_t size() const { return m_bytes.size(); }
    std::size_t pos() const { return m_pos; }
    std::size_t remaining() const { return m_pos <= m_bytes.size() ? m_bytes.size() - m_pos : 0; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

    // True when `count` bytes from `offset` lie inside the span (overflow-safe).
    bool has(std::size_t offset, std::size_t count) const
    {
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }

    // Moves the cursor; throws when the position is past the end (the end itself is allowed).
    void seek(std::size_t offset);
    void skip(std::size_t count);

    // Sequential reads at the cursor.
    std::uint8_t u8();
    std::int8_t i8() { return std::int8_t(u8()); }
    std::uint16_t u16();
    std::int16_t i16() { return std::int16_t(u16()); }
    std::uint32_t u32();
    std::int32_t i32() { return std::int32_t(u32()); }
    std::uint64_t u64();
    std::int64_t i64() { return std::int64_t(u64()); }
    float f32();
    double f64();
    std::span<const std::uint8_t> take(std::size_t count);
    QByteArray takeBytes(std::size_t count);

    // Reads at a fixed offset, cursor unchanged.
    std::uint8_t u8At(std::size_t offset) const;
    std::uint16_t u16At(std::size_t offset) const;
    std::uint32_t u32At(std::size_t offset) const;
    std::uint64_t u64At(std::size_t offset) const;
    double f64At(std::size_t offset) const;
    float f32At(std::size_t offset) const;
    std::uint16_t u16BeAt(std::size_t offset) const; // big-endian, for the few wire fields that are
    std::span<const std::uint8_t> sliceAt(std::size_t offset, std::size_t count) const;

    // Non-throwing forms.
    bool tryU8(std::uint8_t& out);
    bool tryU16(std::uint16_t& out);
    bool tryU32(std::uint32_t& out);

private:
    void require(std::size_t offset, std::size_t count) const;

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};
