#pragma once
// Field-by-field packing of the fixed session-file records: each record lists its fields once, in
// byte order, and these two visitors turn that list into the packed little-endian byte form and back.
// Text fields are fixed-width byte arrays (std::array<std::uint8_t, N>), copied as they stand.
// Reading is bounds-checked: a record longer than the bytes throws ByteReader::OutOfRange, which the
// record's FromBytes turns into a refusal before any field is changed.

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include <QByteArray>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

class RecordOut
{
public:
    explicit RecordOut(std::size_t reserve = 0) : m_w(reserve) {}

    template <class T> void field(const T& v)
    {
        if constexpr (std::is_same_v<T, bool>) {
            m_w.u8(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
            m_w.u8(std::uint8_t(v));
        } else if constexpr (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int16_t>) {
            m_w.u16(std::uint16_t(v));
        } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int32_t>) {
            m_w.u32(std::uint32_t(v));
        } else if constexpr (std::is_same_v<T, float>) {
            m_w.f32(v);
        } else if constexpr (std::is_same_v<T, double>) {
            m_w.f64(v);
        } else {
            for (const auto& e : v)
                field(e);
        }
    }
    template <std::size_t N> void field(const std::array<std::uint8_t, N>& text) { m_w.bytes(text); }
    // The first `n` bytes of a longer text field.
    template <std::size_t N> void prefix(const std::array<std::uint8_t, N>& text, std::size_t n)
    {
        m_w.bytes(std::span<const std::uint8_t>(text.data(), n));
    }

    std::size_t size() const { return m_w.size(); }
    QByteArray take() { return m_w.take(); }

private:
    ByteWriter m_w;
};

class RecordIn
{
public:
    explicit RecordIn(const QByteArray& bytes) : m_r(bytes) {}
    RecordIn(const QByteArray& bytes, std::size_t offset) : m_r(bytes) { m_r.seek(offset); }

    template <class T> void field(T& v)
    {
        if constexpr (std::is_same_v<T, bool>) {
            v = (m_r.u8() & 1) != 0;
        } else if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int8_t>) {
            v = T(m_r.u8());
        } else if constexpr (std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::int16_t>) {
            v = T(m_r.u16());
        } else if constexpr (std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int32_t>) {
            v = T(m_r.u32());
        } else if constexpr (std::is_same_v<T, float>) {
            v = m_r.f32();
        } else if constexpr (std::is_same_v<T, double>) {
            v = m_r.f64();
        } else {
            for (auto& e : v)
                field(e);
        }
    }
    template <std::size_t N> void field(std::array<std::uint8_t, N>& text)
    {
        const auto src = m_r.take(N);
        std::memcpy(text.data(), src.data(), N);
    }
    template <std::size_t N> void prefix(std::array<std::uint8_t, N>& text, std::size_t n)
    {
        text.fill(0);
        const auto src = m_r.take(n);
        std::memcpy(text.data(), src.data(), n);
    }

    std::size_t pos() const { return m_r.pos(); }
    std::size_t remaining() const { return m_r.remaining(); }

private:
    ByteReader m_r;
};

// Runs `fields(in)` over a copy of `record` and assigns the copy back only when every field was read:
// a record is either read whole or left as it was.
template <class Record, class Fields> bool ReadRecord(Record& record, const QByteArray& bytes, Fields fields)
{
    try {
        Record copy = record;
        RecordIn in(bytes);
        fields(copy, in);
        record = copy;
        return true;
    } catch (const ByteReader::OutOfRange&) {
        return false;
    }
}

// The packed form of a list record with no count field: each entry of `list` in turn, `entrySize`
// bytes each (the reserve), with `fields(entry, out)` listing one entry's fields in byte order.
template <class Entry, class Fields>
QByteArray WriteRecordList(const std::vector<Entry>& list, std::size_t entrySize, Fields fields)
{
    RecordOut out(list.size() * entrySize);
    for (const Entry& e : list)
        fields(e, out);
    return out.take();
}

// The entries of a list record with no count field: as many whole entries of `entrySize` bytes as
// `bytes` holds (a partial entry at the end is not read), each read by `fields(entry, in)`.
template <class Entry, class Fields>
std::vector<Entry> ReadRecordList(const QByteArray& bytes, std::size_t entrySize, Fields fields)
{
    std::vector<Entry> list(std::size_t(bytes.size()) / entrySize);
    RecordIn in(bytes);
    for (Entry& e : list)
        fields(e, in);
    return list;
}

template <std::size_t N> using TextField = std::array<std::uint8_t, N>;
