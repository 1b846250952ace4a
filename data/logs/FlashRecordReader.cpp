/*
 * Implements the page checks and the backward record walk of the log memory reader, plus the
 * vectorised test of a page's type bytes that whole-page data runs use. Open puts the position at
 * the memory's end; LoadPage checks the page below it and exposes its 252 record bytes to
 * NextRecord and nextRecordChecked, and faults go to the handler. FirstSessionStamp searches past
 * fillers and damaged pages for a session stamp, then holds reading to that page's tag.
 * MakeTypeMask, RestIsOneRun and PassWholePages let a run of identical data records filling a
 * page, or many pages, be taken with one test per page.
 */
#include "data/logs/FlashRecordReader.h"

#include <algorithm>
#include <cstring>

#include "data/core/Crc16.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TRELVIX_TYPE_BYTES_SIMD 1
#endif

namespace {

constexpr std::size_t kPage = FlashRecordReader::kPageSize;

// True when every byte of the page where `mask` holds 0xFF is `type` (`mask` is 0 or 0xFF a byte).
using TypeBytesMatch = bool (*)(const std::uint8_t* page, const std::uint8_t* mask, std::uint8_t type);

#ifdef TRELVIX_TYPE_BYTES_SIMD
// Compares each 32-byte lane with the type and ORs in the mask bytes where they differ; the page
// matches when no such byte remains. 256 is a multiple of 32, so no tail is left over.
__attribute__((target("avx2"))) bool TypeBytesMatchAvx2(const std::uint8_t* page, const std::uint8_t* mask,
                                                        std::uint8_t type)
{
    const __m256i wanted = _mm256_set1_epi8(char(type));
    __m256i wrong = _mm256_setzero_si256(); // masked bytes that differ
#pragma GCC unroll 8
    for (std::size_t at = 0; at < kPage; at += 32) {
        const __m256i same =
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(page + at)), wanted);
        wrong = _mm256_or_si256(
            wrong,
            _mm256_andnot_si256(same, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + at))));
    }
    // testz is 1 only when `wrong` has no bit set.
    return _mm256_testz_si256(wrong, wrong);
}

bool TypeBytesMatchSse2(const std::uint8_t* page, const std::uint8_t* mask, std::uint8_t type)
{
    const __m128i wanted = _mm_set1_epi8(char(type));
    __m128i wrong = _mm_setzero_si128();
#pragma GCC unroll 16
    for (std::size_t at = 0; at < kPage; at += 16) {
        const __m128i same =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(page + at)), wanted);
        wrong = _mm_or_si128(
            wrong, _mm_andnot_si128(same, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + at))));
    }
    // Every byte of `wrong` that is zero sets its movemask bit, so all 16 bits set means no masked
    // byte differed.
    return _mm_movemask_epi8(_mm_cmpeq_epi8(wrong, _mm_setzero_si128())) == 0xFFFF;
}

TypeBytesMatch PickTypeBytesMatch()
{
    // __builtin_cpu_init must run before __builtin_cpu_supports when used during static
    // initialisation, as here.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &TypeBytesMatchAvx2 : &TypeBytesMatchSse2;
}
// Picked once, when the program starts.
const TypeBytesMatch kTypeBytesMatch = PickTypeBytesMatch();
#else
// The byte-at-a-time form for other targets, with the same rule: only bytes where the mask is
// nonzero are compared.
bool TypeBytesMatchPlain(const std::uint8_t* page, const std::uint8_t* mask, std::uint8_t type)
{
    for (std::size_t at = 0; at < kPage; ++at)
        if (mask[at] != 0 && page[at] != type)
            return false;
    return true;
}
const TypeBytesMatch kTypeBytesMatch = &TypeBytesMatchPlain;
#endif

} // namespace

std::uint16_t FlashRecordReader::PageTag(std::span<const std::uint8_t> page)
{
    // A short span yields 0, a value a real page can also carry.
    if (page.size() < kPageSize)
        return 0;
    // Little-endian: bytes 0x34 then 0x12 give 0x1234.
    return std::uint16_t(page[kTagOffset] | (page[kTagOffset + 1] << 8));
}

bool FlashRecordReader::PageCrcMatches(std::span<const std::uint8_t> page)
{
    if (page.size() < kPageSize)
        return false;
    const std::uint16_t stored = std::uint16_t(page[kCrcOffset] | (page[kCrcOffset + 1] << 8));
    // The CRC covers bytes 0-253, tag included, so a changed tag also fails the check.
    return CalcCrc16(page.data(), kCrcOffset) == stored;
}

void FlashRecordReader::StorePageCrc(std::span<std::uint8_t> page)
{
    if (page.size() < kPageSize)
        return;
    const std::uint16_t crc = CalcCrc16(page.data(), kCrcOffset);
    page[kCrcOffset] = std::uint8_t(crc & 0xFF);
    page[kCrcOffset + 1] = std::uint8_t(crc >> 8);
}

// An empty span counts as erased, since all_of holds for no bytes.
bool FlashRecordReader::IsErasedPage(std::span<const std::uint8_t> page)
{
    return std::all_of(page.begin(), page.end(), [](std::uint8_t b) { return b == 0xFF; });
}

std::size_t FlashRecordReader::RecordLength(std::uint8_t type, int channelCount)
{
    // Type 31 gives 63 bytes (31 two-byte readings plus the type byte); type 0 gives 1.
    if (type <= LastDataType)
        return std::size_t(type) * 2 + 1;
    if (type < FirstEventType)
        return 0;
    if (type <= LastEventType)
        return 6;
    switch (type) {
    case UserInfo:
        return 129;
    case LelSetup:
        return 145;
    case PeakLevels:
    case ChannelSetup:
        // Four channels give 4 x 14 + 1 = 57 bytes; a negative count is taken as 0, giving 1.
        return std::size_t(std::max(channelCount, 0)) * kChannelBytes + 1;
    case StartStamp:
    case SessionStamp:
        return kStampLength;
    default:
        return 1; // filler
    }
}

// Resets every piece of walk state, so a reader can be opened again on other memory.
void FlashRecordReader::Open(std::span<const std::uint8_t> memory)
{
    // 1000 bytes keep 768 (three pages), so every page end lies at a multiple of 256.
    const std::size_t whole = memory.size() - memory.size() % kPageSize;
    m_memory = memory.first(whole);
    m_pos = whole;
    m_left = 0;
    m_loaded = false;
    m_sessionCheck = false;
    m_sessionTag = 0;
    m_pageTag = 0;
    m_matchedPage = kNoPage;
    m_end = End::None;
    // Reported with the offset where the dropped partial page starts.
    if (whole != memory.size())
        Report(Fault::PartialPage, whole);
}

void FlashRecordReader::Report(Fault fault, std::size_t pageOffset) const
{
    if (m_onFault)
        m_onFault(fault, pageOffset);
}

bool FlashRecordReader::LoadPage()
{
    m_loaded = false;
    if (m_pos < kPageSize) { // m_pos is always a page end here: 0
        m_end = End::AtStart;
        return false;
    }
    const std::size_t pageOffset = m_pos - kPageSize;
    const auto page = m_memory.subspan(pageOffset, kPageSize);
    // A page left for the next session (TagChange) is loaded again: its CRC matched the first time.
    if (pageOffset != m_matchedPage && !PageCrcMatches(page)) {
        // Only a failing page that is not wholly 0xFF is reported.
        const bool erased = IsErasedPage(page);
        m_pos = pageOffset; // skipped: the search goes on below it
        m_end = End::PageSkipped;
        if (!erased)
            Report(Fault::BadCrc, pageOffset);
        return false;
    }
    // Remembered so a reload of this page after a tag change, and PassWholePages, skip its CRC.
    m_matchedPage = pageOffset;
    const std::uint16_t tag = PageTag(page);
    // The page stays unloaded and the position unmoved, so the next FirstSessionStamp, with the
    // check off, reads this page as the next session's start.
    if (m_sessionCheck && tag != m_sessionTag) {
        m_end = End::TagChange; // the position stays: the next session starts on this page
        return false;
    }
    // The position becomes offset + 252, the end of the record bytes, so the type byte of the
    // page's last record is at offset + 251.
    m_pos = pageOffset + kRecordBytes; // step back over the tag and the CRC
    m_pageTag = tag;
    m_left = kRecordBytes;
    m_loaded = true;
    return true;
}

void FlashRecordReader::SkipRestOfPage(Fault fault)
{
    // The record bytes left end at the position, so this is the loaded page's start; moving there
    // makes the next LoadPage take the page below.
    const std::size_t pageOffset = m_pos - m_left;
    Report(fault, pageOffset);
    m_pos = pageOffset;
    m_left = 0;
    m_loaded = false;
    m_end = End::PageSkipped;
}

// The full path for any record type: the length is checked against the bytes left, and on failure
// the page's rest is reported and skipped.
std::optional<FlashRecordReader::Record> FlashRecordReader::nextRecordChecked()
{
    if (!m_loaded && !LoadPage())
        return std::nullopt;
    const std::uint8_t type = m_memory[m_pos - 1];
    const std::size_t length = RecordLength(type, m_channelCount);
    // Only the unknown types 32-63 give length 0.
    if (length == 0) {
        SkipRestOfPage(Fault::UnknownEntry);
        return std::nullopt;
    }
    // A type 31 record needs 63 bytes; if 40 remain, it would reach into the page above.
    if (length > m_left) {
        SkipRestOfPage(Fault::RecordOverrun);
        return std::nullopt;
    }
    m_pos -= length;
    m_left -= length;
    // Marking the page used up makes the next call load the page below.
    if (m_left == 0)
        m_loaded = false;
    m_end = End::None;
    return m_memory.subspan(m_pos, length);
}

std::optional<FlashRecordReader::Record> FlashRecordReader::FirstSessionStamp()
{
    m_sessionCheck = false;
    for (;;) {
        SkipFillers(); // never a stamp
        const std::optional<Record> record = NextRecord();
        if (!record) {
            // Only the memory's start ends the search: with the check off no tag change can occur,
            // so any other miss is a skipped page.
            if (m_end == End::AtStart)
                return std::nullopt;
            continue; // a skipped page: search on below it
        }
        // A start stamp (253) is also 29 bytes, so the type byte decides.
        if (record->size() == kStampLength && record->back() == SessionStamp) {
            // The session's tag is that of the page holding its closing stamp.
            m_sessionTag = m_pageTag;
            m_sessionCheck = true;
            return record;
        }
    }
}

bool FlashRecordReader::MakeTypeMask(std::size_t length, std::size_t left)
{
    // Slot 0 serves whole pages (252 bytes left), slot 1 the rest of a page below other records.
    const std::size_t slot = left == kRecordBytes ? 0 : 1;
    TypeMask& mask = m_typeMasks[slot];
    // An unchanged layout reuses the mask already built.
    if (length != mask.length || left != mask.left) {
        // The records must fill the bytes exactly: 252 bytes hold four 63-byte records, but not
        // 5-byte ones, as 252 % 5 = 2.
        if (length == 0 || left % length != 0)
            return false;
        mask.length = length;
        mask.left = left;
        std::memset(mask.bytes, 0, sizeof mask.bytes);
        // A record's type byte is its last, so marks fall at length - 1, 2 x length - 1 and on;
        // length 63 marks 62, 125, 188 and 251.
        for (std::size_t at = length - 1; at < left; at += length)
            mask.bytes[at] = 0xFF;
    }
    m_typeMask = slot;
    return true;
}

// The test starts at the page's start (position less bytes left) and reads all 256 bytes; the
// mask's zeros leave out the bytes past `left`, the tag and the CRC.
bool FlashRecordReader::RestIsOneRun(std::uint8_t type, std::size_t length)
{
    // A whole page: kPageSize bytes.
    return MakeTypeMask(length, m_left) &&
           kTypeBytesMatch(m_memory.data() + (m_pos - m_left), m_typeMasks[m_typeMask].bytes, type);
}

std::size_t FlashRecordReader::PassWholePages(const DataRun& like)
{
    // Only right after NextDataRun took a whole page: no page loaded, a 252-byte run, and records
    // that fill a page exactly.
    if (m_loaded || like.bytes.size() != kRecordBytes || !MakeTypeMask(like.length, kRecordBytes))
        return 0;
    const std::uint8_t type = like.bytes.back();
    const std::uint8_t* const memory = m_memory.data();
    std::size_t pos = m_pos; // a page's start: nothing is loaded
    std::size_t pages = 0;
    // Walks down one page at a time, until the memory's start or the first page that is not the
    // same run.
    while (pos >= kPageSize) {
        const std::size_t offset = pos - kPageSize;
        const std::uint8_t* const page = memory + offset;
        // As LoadPage checks it; a page that fails is left to LoadPage, which reads it again and tells why.
        if (offset != m_matchedPage) {
            const std::uint16_t stored = std::uint16_t(page[kCrcOffset] | (page[kCrcOffset + 1] << 8));
            // Stops without a report; LoadPage reads this page again and reports it.
            if (CalcCrc16(page, kCrcOffset) != stored)
                break;
            m_matchedPage = offset;
        }
        const std::uint16_t tag = std::uint16_t(page[kTagOffset] | (page[kTagOffset + 1] << 8));
        // A page of another tag also stops the pass, so LoadPage can answer it with TagChange.
        if ((m_sessionCheck && tag != m_sessionTag) ||
            !kTypeBytesMatch(page, m_typeMasks[m_typeMask].bytes, type))
            break;
        m_pageTag = tag;
        pos = offset;
        ++pages;
    }
    // Nothing is loaded: the position is at the lowest passed page's start, or unchanged when none
    // passed.
    m_pos = pos;
    return pages;
}
