#include "data/logs/ReadingRowSplit.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TRELVIX_SPLIT_SSSE3 1
#endif

namespace {

// The little-endian word at `at` (any alignment).
inline std::uint16_t WordAt(const std::uint8_t* at)
{
    return std::uint16_t(at[0] | (at[1] << 8));
}

// Hands the words of `count` rows of `Gases` words each, `stride` bytes apart (a row's words first),
// out to the gases' arrays (`to[g]` takes gas g's words) in one pass over the rows. The gas count is
// known when compiled, so a row is a few moves; the rows are read once instead of once per gas.
template <std::size_t Gases>
void SplitRows(const std::uint8_t* rows, std::size_t stride, std::size_t count, std::uint16_t* const* to)
{
    std::array<std::uint16_t*, Gases> out;
    std::copy_n(to, Gases, out.begin());
    for (std::size_t r = 0; r < count; ++r, rows += stride)
        for (std::size_t g = 0; g < Gases; ++g)
            out[g][r] = WordAt(rows + 2 * g);
}

// Any other gas count: gas after gas, each a strided pass over the rows.
void SplitRowsAnyCount(const std::uint8_t* rows, std::size_t stride, std::size_t count, std::size_t gases,
                       std::uint16_t* const* to)
{
    for (std::size_t g = 0; g < gases; ++g) {
        const std::uint8_t* at = rows + 2 * g;
        for (std::size_t r = 0; r < count; ++r, at += stride)
            to[g][r] = WordAt(at);
    }
}

using SplitRowsFn = void (*)(const std::uint8_t*, std::size_t, std::size_t, std::uint16_t* const*);

// By gas count 1..kSplitGases (a K7/Tlm/NX session has at most 6 channels and 4 extra traces).
constexpr std::size_t kSplitGases = 10;
template <std::size_t... Counts>
constexpr std::array<SplitRowsFn, sizeof...(Counts)> MakeSplits(std::index_sequence<Counts...>)
{
    return {&SplitRows<Counts + 1>...};
}
constexpr auto kSplitByGases = MakeSplits(std::make_index_sequence<kSplitGases>());

#ifdef TRELVIX_SPLIT_SSSE3
// Three gases (one channel, temperature and volts: the common K7 session), eight rows of Stride bytes a
// step: 6 (rows one after the other, 48 bytes) or 7 (data records, each row followed by its type byte,
// 56 bytes). The eight rows are read in 16-byte loads, the last one ending at the eighth row's end
// (so nothing past the rows is read); each load is shuffled into each gas's lanes (the bytes it holds
// of that gas in place, zeros elsewhere) and a gas's shuffles are ORed. The rest of the rows (fewer
// than eight) is the last eight rows again; fewer than eight rows in all go the plain way.
template <std::size_t Stride> struct Split3Masks
{
    static constexpr std::size_t kLoads = (8 * Stride + 15) / 16;
    // The byte offset of load `load` within the eight rows.
    static constexpr std::size_t Offset(std::size_t load)
    {
        return load + 1 < kLoads ? 16 * load : 8 * Stride - 16;
    }
    alignas(16) std::int8_t bytes[kLoads][3][16]; // [load][gas][destination byte]: source byte or -128 (zero)
};

template <std::size_t Stride> constexpr Split3Masks<Stride> MakeSplit3Masks()
{
    using M = Split3Masks<Stride>;
    M m{};
    for (std::size_t load = 0; load < M::kLoads; ++load)
        for (std::size_t gas = 0; gas < 3; ++gas)
            for (std::size_t lane = 0; lane < 8; ++lane)
                for (std::size_t half = 0; half < 2; ++half) {
                    const std::size_t source = Stride * lane + 2 * gas + half;
                    // Each source byte is taken from the first load that holds it.
                    std::size_t first = 0;
                    while (source >= M::Offset(first) + 16)
                        ++first;
                    m.bytes[load][gas][2 * lane + half] =
                        std::int8_t(load == first ? int(source - M::Offset(load)) : -128);
                }
    return m;
}
template <std::size_t Stride> constexpr Split3Masks<Stride> kSplit3Masks = MakeSplit3Masks<Stride>();

// Rows r to r + 7 of Stride bytes at `rows` to the three gases.
template <std::size_t Stride>
__attribute__((target("ssse3"))) inline void
SplitEightRows3(const std::uint8_t* rows, std::size_t r,
                const __m128i (&masks)[Split3Masks<Stride>::kLoads][3], std::uint16_t* const* to)
{
    using M = Split3Masks<Stride>;
    const std::uint8_t* at = rows + r * Stride;
    __m128i loaded[M::kLoads];
    for (std::size_t load = 0; load < M::kLoads; ++load)
        loaded[load] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + M::Offset(load)));
    for (std::size_t gas = 0; gas < 3; ++gas) {
        __m128i out = _mm_shuffle_epi8(loaded[0], masks[0][gas]);
        for (std::size_t load = 1; load < M::kLoads; ++load)
            out = _mm_or_si128(out, _mm_shuffle_epi8(loaded[load], masks[load][gas]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to[gas] + r), out);
    }
}

template <std::size_t Stride>
__attribute__((target("ssse3"))) void SplitRows3Ssse3(const std::uint8_t* rows, std::size_t count,
                                                      std::uint16_t* const* to)
{
    using M = Split3Masks<Stride>;
    static_assert(M::kLoads == 3 || M::kLoads == 4);
    if (count < 8) {
        SplitRows<3>(rows, Stride, count, to);
        return;
    }
    __m128i masks[M::kLoads][3];
    for (std::size_t load = 0; load < M::kLoads; ++load)
        for (std::size_t gas = 0; gas < 3; ++gas)
            masks[load][gas] =
                _mm_load_si128(reinterpret_cast<const __m128i*>(kSplit3Masks<Stride>.bytes[load][gas]));
    std::size_t r = 0;
    for (; r + 8 <= count; r += 8)
        SplitEightRows3<Stride>(rows, r, masks, to);
    if (r < count)
        SplitEightRows3<Stride>(rows, count - 8, masks, to); // some rows written again, same words
}

// Runs of records of three words and a type byte (newest first) to the three gases, in recorded order.
__attribute__((target("ssse3"))) void SplitRuns3Ssse3(std::span<const FlashReadingRun> newestFirst,
                                                      std::uint16_t** to)
{
    using M = Split3Masks<7>;
    __m128i masks[M::kLoads][3];
    for (std::size_t load = 0; load < M::kLoads; ++load)
        for (std::size_t gas = 0; gas < 3; ++gas)
            masks[load][gas] =
                _mm_load_si128(reinterpret_cast<const __m128i*>(kSplit3Masks<7>.bytes[load][gas]));
    std::uint16_t* out[3] = {to[0], to[1], to[2]}; // held in registers
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        const std::size_t count = it->count;
        if (count < 8) {
            SplitRows<3>(it->bytes, 7, count, out);
        } else {
            std::size_t r = 0;
            for (; r + 8 <= count; r += 8)
                SplitEightRows3<7>(it->bytes, r, masks, out);
            if (r < count)
                SplitEightRows3<7>(it->bytes, count - 8, masks, out); // some rows again, same words
        }
        for (std::uint16_t*& column : out)
            column += count;
    }
    std::copy_n(out, 3, to);
}

bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// Three gases, sixteen rows of Stride bytes (6 or 7, as above) a step with the byte permutes of
// processors that have them (AVX-512 VBMI): the sixteen rows (96 or 112 bytes) are read in two 64-byte
// loads, the second one masked to the rows' end, and one two-source permute gives gases 0 and 1 their
// sixteen words each, a second one gas 2. The rest of the rows (fewer than sixteen) is one more step
// with its loads and stores masked to those rows: nothing outside the rows is read or written.
template <std::size_t Stride> struct Split3Permutes
{
    // [permute][destination byte]: the source byte in the two loads (0-127). Permute 0 fills gas 0's
    // words (bytes 0-31) and gas 1's (32-63); permute 1 gas 2's (0-31).
    alignas(64) std::uint8_t bytes[2][64];
};

template <std::size_t Stride> constexpr Split3Permutes<Stride> MakeSplit3Permutes()
{
    Split3Permutes<Stride> p{};
    for (std::size_t j = 0; j < 64; ++j) {
        const std::size_t row = (j % 32) / 2;
        const std::size_t half = j % 2;
        p.bytes[0][j] = std::uint8_t(Stride * row + 2 * (j / 32) + half);
        p.bytes[1][j] = std::uint8_t(Stride * row + 4 + half);
    }
    return p;
}
template <std::size_t Stride> constexpr Split3Permutes<Stride> kSplit3Permutes = MakeSplit3Permutes<Stride>();

#define TRELVIX_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// `rows` (1 to 16) rows of Stride bytes at `at` to to[0..3) + r.
template <std::size_t Stride>
TRELVIX_VBMI_TARGET inline void SplitSixteenRows3(const std::uint8_t* at, std::size_t r, std::size_t rows,
                                                  __m512i permute01, __m512i permute2,
                                                  std::uint16_t* const* to)
{
    // The bytes the rows' words take: up to the last row's last word (its type byte is not read).
    const std::size_t bytes = Stride * (rows - 1) + 6;
    const __mmask64 first = bytes >= 64 ? ~__mmask64(0) : (__mmask64(1) << bytes) - 1;
    const __mmask64 second = bytes > 64 ? (__mmask64(1) << (bytes - 64)) - 1 : 0;
    const __m512i low = _mm512_maskz_loadu_epi8(first, at);
    // Rows that end within the first 64 bytes name nothing past them.
    const __m512i high = second != 0 ? _mm512_maskz_loadu_epi8(second, at + 64) : _mm512_setzero_si512();
    const __m512i gases01 = _mm512_permutex2var_epi8(low, permute01, high);
    const __m512i gas2 = _mm512_permutex2var_epi8(low, permute2, high);
    const __mmask16 words = rows >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << rows) - 1);
    _mm256_mask_storeu_epi16(to[0] + r, words, _mm512_maskz_extracti64x4_epi64(0xFF, gases01, 0));
    _mm256_mask_storeu_epi16(to[1] + r, words, _mm512_maskz_extracti64x4_epi64(0xFF, gases01, 1));
    _mm256_mask_storeu_epi16(to[2] + r, words, _mm512_maskz_extracti64x4_epi64(0xFF, gas2, 0));
}

template <std::size_t Stride>
TRELVIX_VBMI_TARGET void SplitRows3Vbmi(const std::uint8_t* rows, std::size_t count, std::uint16_t* const* to)
{
    const __m512i permute01 = _mm512_load_si512(kSplit3Permutes<Stride>.bytes[0]);
    const __m512i permute2 = _mm512_load_si512(kSplit3Permutes<Stride>.bytes[1]);
    std::size_t r = 0;
    for (; r + 16 <= count; r += 16)
        SplitSixteenRows3<Stride>(rows + r * Stride, r, 16, permute01, permute2, to);
    if (r < count)
        SplitSixteenRows3<Stride>(rows + r * Stride, r, count - r, permute01, permute2, to);
}

// Runs of records of three words and a type byte (newest first) to the three gases, in recorded order.
TRELVIX_VBMI_TARGET void SplitRuns3Vbmi(std::span<const FlashReadingRun> newestFirst, std::uint16_t** to)
{
    const __m512i permute01 = _mm512_load_si512(kSplit3Permutes<7>.bytes[0]);
    const __m512i permute2 = _mm512_load_si512(kSplit3Permutes<7>.bytes[1]);
    std::uint16_t* out[3] = {to[0], to[1], to[2]};
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
        const std::size_t count = it->count;
        std::size_t r = 0;
        for (; r + 16 <= count; r += 16)
            SplitSixteenRows3<7>(it->bytes + r * 7, r, 16, permute01, permute2, out);
        if (r < count)
            SplitSixteenRows3<7>(it->bytes + r * 7, r, count - r, permute01, permute2, out);
        for (std::uint16_t*& column : out)
            column += count;
    }
    std::copy_n(out, 3, to);
}

bool HasVbmi()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    return has;
}
#endif

} // namespace

SplitInstructions BestSplitInstructions()
{
#ifdef TRELVIX_SPLIT_SSSE3
    if (HasVbmi())
        return SplitInstructions::Vbmi;
    if (HasSsse3())
        return SplitInstructions::Ssse3;
#endif
    return SplitInstructions::Plain;
}

void SplitRowsInto(const std::uint8_t* rows, std::size_t stride, std::size_t count, std::size_t gases,
                   std::uint16_t** to, SplitInstructions use)
{
    if (count == 0)
        return;
#ifdef TRELVIX_SPLIT_SSSE3
    const bool threeWords = gases == 3 && (stride == 6 || stride == 7);
    if (threeWords && use == SplitInstructions::Vbmi)
        (stride == 6 ? &SplitRows3Vbmi<6> : &SplitRows3Vbmi<7>)(rows, count, to);
    else if (threeWords && use == SplitInstructions::Ssse3)
        (stride == 6 ? &SplitRows3Ssse3<6> : &SplitRows3Ssse3<7>)(rows, count, to);
    else
#endif
        if (gases <= kSplitGases)
        kSplitByGases[gases - 1](rows, stride, count, to);
    else
        SplitRowsAnyCount(rows, stride, count, gases, to);
    for (std::size_t g = 0; g < gases; ++g)
        to[g] += count;
}

void SplitRunsInto(std::span<const FlashReadingRun> newestFirst, std::size_t gases, std::uint16_t** to,
                   SplitInstructions use)
{
#ifdef TRELVIX_SPLIT_SSSE3
    const bool sevenBytes = std::all_of(newestFirst.begin(), newestFirst.end(),
                                        [](const FlashReadingRun& run) { return run.stride == 7; });
    if (gases == 3 && sevenBytes && use == SplitInstructions::Vbmi) {
        SplitRuns3Vbmi(newestFirst, to);
        return;
    }
    if (gases == 3 && sevenBytes && use == SplitInstructions::Ssse3) {
        SplitRuns3Ssse3(newestFirst, to);
        return;
    }
#endif
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        SplitRowsInto(it->bytes, it->stride, it->count, gases, to, use);
}
