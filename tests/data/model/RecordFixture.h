#pragma once
// Fixtures for the fixed session-file records: a block of `size` bytes in which neighbouring bytes
// differ, so every field offset holds its own marker value, and readers of values at byte offsets.

#include <cstdint>
#include <cstring>

#include <QByteArray>

inline QByteArray MarkerBytes(int size, int seed = 7)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + seed) % 251);
    return b;
}

template <class T> T ValueAt(const QByteArray& b, int offset)
{
    T v;
    std::memcpy(&v, b.constData() + offset, sizeof v); // the host is little-endian, as the records
    return v;
}

template <class T> void PutAt(QByteArray& b, int offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof v);
}

// Bit pattern of a double (marker doubles may be NaN, which never compare equal).
inline std::uint64_t Bits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

inline std::uint32_t Bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

template <class Array> bool SameBytes(const Array& field, const QByteArray& b, int offset, int n)
{
    return std::memcmp(field.data(), b.constData() + offset, std::size_t(n)) == 0;
}
