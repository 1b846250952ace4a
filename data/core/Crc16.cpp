#include "data/core/Crc16.h"

#include <array>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TRELVIX_CRC_FOLD 1
#endif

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

#ifdef TRELVIX_CRC_FOLD
// Folding with carry-less multiplication, where the processor has it (checked when run). The bytes
// are taken as one long polynomial, most significant bit first; a 16-byte block loaded in reverse
// byte order is a 128-bit polynomial X = Xhi x^64 + Xlo. Appending 16 more bytes D makes
// X x^128 + D, which is congruent (modulo the CRC polynomial P) to
// Xhi (x^192 mod P) + Xlo (x^128 mod P) + D: two 64 x 16-bit products, again below 128 bits. Two
// chains over alternate blocks (the constants for 256 bits) keep the multiplier busy. At the end the
// direct register is X x^16 mod P, which is one table step over X's 16 bytes from a register of 0.

// x^n mod P (P = x^16 + kPolynomial).
constexpr std::uint64_t XPowerModP(unsigned n)
{
    unsigned r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000u)
            r ^= 0x10000u | kPolynomial;
    }
    return r;
}

__attribute__((target("pclmul,ssse3"))) inline __m128i LoadReversed(const std::uint8_t* p)
{
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

// X times x^(bits) modulo P, up to congruence: k holds x^(bits + 64) mod P high and x^bits mod P low.
__attribute__((target("pclmul,ssse3"))) inline __m128i Fold(__m128i x, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00));
}

// The direct register after `blocks` (>= 2) 16-byte blocks at p, from register `crc`.
__attribute__((target("pclmul,ssse3"))) std::uint16_t FoldBlocks(std::uint16_t crc, const std::uint8_t* p,
                                                                 std::size_t blocks)
{
    const __m128i k128 = _mm_set_epi64x(std::int64_t(XPowerModP(192)), std::int64_t(XPowerModP(128)));
    const __m128i k256 = _mm_set_epi64x(std::int64_t(XPowerModP(320)), std::int64_t(XPowerModP(256)));
    // The register goes into the first two bytes (the top 16 bits of the first block), as in Step.
    __m128i a = _mm_xor_si128(LoadReversed(p), _mm_set_epi64x(std::int64_t(std::uint64_t(crc) << 48), 0));
    __m128i b = LoadReversed(p + 16);
    std::size_t k = 2;
    for (; k + 1 < blocks; k += 2) {
        a = _mm_xor_si128(Fold(a, k256), LoadReversed(p + 16 * k));
        b = _mm_xor_si128(Fold(b, k256), LoadReversed(p + 16 * (k + 1)));
    }
    __m128i x = _mm_xor_si128(Fold(a, k128), b);
    if (k < blocks)
        x = _mm_xor_si128(Fold(x, k128), LoadReversed(p + 16 * k));
    alignas(16) std::uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes),
                    LoadReversed(reinterpret_cast<const std::uint8_t*>(&x)));
    return Step<16>(0, bytes);
}

bool HasFolding()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return has;
}

// Below this many bytes the table steps are as quick.
constexpr std::size_t kFoldFrom = 64;
#endif

// The direct (non-augmented) register over `length` bytes: steps of kSlice bytes, then one step each
// of 8, 4 and 2 bytes as the rest needs (a log page's 254 bytes take 15 + 3 steps), then a last byte.
// With a register of 0 it equals the augmented form followed by Crc16Finish.
std::uint16_t DirectUpdate(std::uint16_t crc, const std::uint8_t* p, std::size_t length)
{
#ifdef TRELVIX_CRC_FOLD
    if (length >= kFoldFrom && HasFolding()) {
        const std::size_t blocks = length / 16;
        crc = FoldBlocks(crc, p, blocks);
        p += 16 * blocks;
        length -= 16 * blocks;
    }
#endif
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
