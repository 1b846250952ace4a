#include "data/core/Crc16.h"

#include <array>

namespace {

constexpr std::uint16_t kPolynomial = 0x1021;

// Shifts one bit into the augmented register: the top bit falls out, the data bit comes in at the
// bottom, and the polynomial is XORed in when the bit that fell out was 1.
inline std::uint16_t shiftBit(std::uint16_t reg, unsigned bit)
{
    const bool top = (reg & 0x8000u) != 0;
    reg = std::uint16_t((reg << 1) | (bit & 1u));
    return top ? std::uint16_t(reg ^ kPolynomial) : reg;
}

// The direct (table-driven) form of the same CRC: with an initial value of 0 it gives exactly what the
// augmented form gives after Crc16Finish, a byte at a time (the log memories are checked page by page,
// 16 MiB at a time).
constexpr std::array<std::uint16_t, 256> MakeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        table[i] = std::uint16_t(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = MakeTable();

} // namespace

std::uint16_t Crc16Update(std::uint16_t reg, const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        for (int b = 7; b >= 0; --b)
            reg = shiftBit(reg, unsigned(data[i]) >> b);
    return reg;
}

std::uint16_t Crc16Finish(std::uint16_t reg)
{
    for (int i = 0; i < 16; ++i)
        reg = shiftBit(reg, 0);
    return reg;
}

std::uint16_t CalcCrc16(const std::uint8_t* data, std::size_t length)
{
    // Equal to Crc16Finish(Crc16Update(0, data, length)).
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i)
        crc = std::uint16_t((crc << 8) ^ kTable[((crc >> 8) ^ data[i]) & 0xFFu]);
    return crc;
}

std::uint16_t CalcCrc16(QByteArrayView bytes)
{
    return CalcCrc16(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
}
