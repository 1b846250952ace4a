#include "data/logs/FlashRecordReader.h"

#include <algorithm>

#include "data/core/Crc16.h"

std::uint16_t FlashRecordReader::PageTag(std::span<const std::uint8_t> page)
{
    if (page.size() < kPageSize)
        return 0;
    return std::uint16_t(page[kTagOffset] | (page[kTagOffset + 1] << 8));
}

bool FlashRecordReader::PageCrcMatches(std::span<const std::uint8_t> page)
{
    if (page.size() < kPageSize)
        return false;
    const std::uint16_t stored = std::uint16_t(page[kCrcOffset] | (page[kCrcOffset + 1] << 8));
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

bool FlashRecordReader::IsErasedPage(std::span<const std::uint8_t> page)
{
    return std::all_of(page.begin(), page.end(), [](std::uint8_t b) { return b == 0xFF; });
}

std::size_t FlashRecordReader::RecordLength(std::uint8_t type, int channelCount)
{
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
        return std::size_t(std::max(channelCount, 0)) * kChannelBytes + 1;
    case StartStamp:
    case SessionStamp:
        return kStampLength;
    default:
        return 1; // filler
    }
}

void FlashRecordReader::Open(std::span<const std::uint8_t> memory)
{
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
        const bool erased = IsErasedPage(page);
        m_pos = pageOffset; // skipped: the search goes on below it
        m_end = End::PageSkipped;
        if (!erased)
            Report(Fault::BadCrc, pageOffset);
        return false;
    }
    m_matchedPage = pageOffset;
    const std::uint16_t tag = PageTag(page);
    if (m_sessionCheck && tag != m_sessionTag) {
        m_end = End::TagChange; // the position stays: the next session starts on this page
        return false;
    }
    m_pos = pageOffset + kRecordBytes; // step back over the tag and the CRC
    m_pageTag = tag;
    m_left = kRecordBytes;
    m_loaded = true;
    return true;
}

void FlashRecordReader::SkipRestOfPage(Fault fault)
{
    const std::size_t pageOffset = m_pos - m_left;
    Report(fault, pageOffset);
    m_pos = pageOffset;
    m_left = 0;
    m_loaded = false;
    m_end = End::PageSkipped;
}

std::optional<FlashRecordReader::Record> FlashRecordReader::nextRecordChecked()
{
    if (!m_loaded && !LoadPage())
        return std::nullopt;
    const std::uint8_t type = m_memory[m_pos - 1];
    const std::size_t length = RecordLength(type, m_channelCount);
    if (length == 0) {
        SkipRestOfPage(Fault::UnknownEntry);
        return std::nullopt;
    }
    if (length > m_left) {
        SkipRestOfPage(Fault::RecordOverrun);
        return std::nullopt;
    }
    m_pos -= length;
    m_left -= length;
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
            if (m_end == End::AtStart)
                return std::nullopt;
            continue; // a skipped page: search on below it
        }
        if (record->size() == kStampLength && record->back() == SessionStamp) {
            m_sessionTag = m_pageTag;
            m_sessionCheck = true;
            return record;
        }
    }
}
