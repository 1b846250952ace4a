#include "data/core/Crc16.h"

#include <array>
#include <utility>

namespace {

constexpr std::uint16_t kPolynomial = 0x1021;
constexpr std::size_t kSlice = 16; // bytes per step of the sliced loop

// kTables[0][b] is the direct-form CRC register after byte b is shifted into a register of 0 (the
// common byte table); kTables[k][b] is the same followed by k zero bytes. A step of kSlice bytes is
// the XOR of one lookup per byte: the byte that is k places before the end of the step uses table k.
using SliceTables = std::array<std::array<std::uint16_t, 256>, kSlice>;

constexpr SliceTables MakeTables()
{
    SliceTables t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        t[0][i] = std::uint16_t(crc);
    }
    for (std::size_t k = 1; k < kSlice; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const std::uint16_t prev = t[k - 1][i];
            t[k][i] = std::uint16_t((prev << 8) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr SliceTables kTables = MakeTables();

// The lookups of bytes 2..K-1 of a step of K bytes: byte i uses table K - 1 - i. (Each byte is a load
// of its own: taking the bytes out of 64-bit words measured slower.)
template <std::size_t K, std::size_t... I>
inline unsigned Lookups(const std::uint8_t* p, std::index_sequence<I...>)
{
    return (0u ^ ... ^ unsigned(kTables[K - 3 - I][p[I + 2]]));
}

// One step over K bytes (2 <= K <= kSlice; K is 2, 4, 8 or 16): the register is XORed into the first
// two bytes, whose lookups come last so that the others need not wait for it.
template <std::size_t K> inline std::uint16_t Step(std::uint16_t crc, const std::uint8_t* p)
{
    static_assert(K == 2 || K == 4 || K == 8 || K == kSlice);
    unsigned x = Lookups<K>(p, std::make_index_sequence<K - 2>());
    x ^= kTables[K - 1][unsigned(p[0]) ^ unsigned(crc >> 8)];
    x ^= kTables[K - 2][unsigned(p[1]) ^ unsigned(crc & 0xFFu)];
    return std::uint16_t(x);
}

// The direct (non-augmented) register over `length` bytes: steps of kSlice bytes, then one step each
// of 8, 4 and 2 bytes as the rest needs (a log page's 254 bytes take 15 + 3 steps), then a last byte.
// With a register of 0 it equals the augmented form followed by Crc16Finish.
std::uint16_t DirectUpdate(std::uint16_t crc, const std::uint8_t* p, std::size_t length)
{
    for (; length >= kSlice; p += kSlice, length -= kSlice)
        crc = Step<kSlice>(crc, p);
    if (length & 8) {
        crc = Step<8>(crc, p);
        p += 8;
    }
    if (length & 4) {
        crc = Step<4>(crc, p);
        p += 4;
    }
    if (length & 2) {
        crc = Step<2>(crc, p);
        p += 2;
    }
    if (length & 1)
        crc = std::uint16_t((crc << 8) ^ kTables[0][((crc >> 8) ^ *p) & 0xFFu]);
    return crc;
}

// One bit into the augmented register: the top bit falls out, the data bit comes in at the bottom,
// and the polynomial is XORed in when the bit that fell out was 1.
inline std::uint16_t ShiftBit(std::uint16_t reg, unsigned bit)
{
    const bool top = (reg & 0x8000u) != 0;
    reg = std::uint16_t((reg << 1) | (bit & 1u));
    return top ? std::uint16_t(reg ^ kPolynomial) : reg;
}

// The inverse of ShiftBit with a data bit of 0: the polynomial's lowest bit is 1, so a register whose
// lowest bit is 1 had the polynomial XORed in, that is its top bit fell out.
inline std::uint16_t UnshiftZeroBit(std::uint16_t reg)
{
    if (reg & 1u)
        return std::uint16_t(((reg ^ kPolynomial) >> 1) | 0x8000u);
    return std::uint16_t(reg >> 1);
}

} // namespace

std::uint16_t Crc16Finish(std::uint16_t reg)
{
    for (int i = 0; i < 16; ++i)
        reg = ShiftBit(reg, 0);
    return reg;
}

std::uint16_t Crc16Update(std::uint16_t reg, const std::uint8_t* data, std::size_t length)
{
    if (length == 0)
        return reg;
    // The augmented register R holds the message modulo the polynomial; Crc16Finish(R) is the direct
    // register of the same message. Run the direct form from there, then shift the 16 zero bits back
    // out (every step is invertible): the same register the bit-by-bit form gives.
    std::uint16_t direct = DirectUpdate(Crc16Finish(reg), data, length);
    for (int i = 0; i < 16; ++i)
        direct = UnshiftZeroBit(direct);
    return direct;
}

std::uint16_t CalcCrc16(const std::uint8_t* data, std::size_t length)
{
    // Equal to Crc16Finish(Crc16Update(0, data, length)).
    return DirectUpdate(0, data, length);
}

std::uint16_t CalcCrc16(QByteArrayView bytes)
{
    return CalcCrc16(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
}
