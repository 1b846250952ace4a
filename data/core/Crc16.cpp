#include "Crc16.h"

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
    return Crc16Finish(Crc16Update(0, data, length));
}

std::uint16_t CalcCrc16(QByteArrayView bytes)
{
    return CalcCrc16(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
}
