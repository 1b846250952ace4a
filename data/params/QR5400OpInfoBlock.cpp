/*
 * Maps the 96-byte OP_INFO image of a 5400 unit onto counters, words and three per-channel value
 * tables through m_raw. FromBytes refuses any other size and records the checksum. ToBytes writes
 * every member back at the offset it came from and stores a new checksum.
 */
#include "data/params/QR5400OpInfoBlock.h"

bool QR5400OpInfoBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    // The unsigned 32-bit fields are cast to signed members.
    operatingCounter1 = std::int32_t(m_raw.u32(2));
    logMemoryUsed = std::int32_t(m_raw.u32(6));
    operatingWord1 = m_raw.u16(10);
    operatingCounter2 = std::int32_t(m_raw.u32(12));
    operatingCounter3 = std::int32_t(m_raw.u32(16));
    operatingWord2 = m_raw.u16(20);
    operatingWord3 = m_raw.u16(22);
    // Channel c's pair is interleaved at 24+8c and 28+8c, so c = 2 uses 40 and 44 and the pairs
    // end at byte 71. The third values follow at 72+4c, so c = 5 uses bytes 92-95, the last of the
    // image.
    for (std::size_t c = 0; c < 6; ++c) {
        channelValueA[c] = std::int32_t(m_raw.u32(24 + 8 * c));
        channelValueB[c] = std::int32_t(m_raw.u32(28 + 8 * c));
        channelValueC[c] = std::int32_t(m_raw.u32(72 + 4 * c));
    }
    return true;
}

bool QR5400OpInfoBlock::ToBytes(QByteArray& image)
{
    m_raw.setU32(2, std::uint32_t(operatingCounter1));
    m_raw.setU32(6, std::uint32_t(logMemoryUsed));
    m_raw.setU16(10, std::uint32_t(operatingWord1));
    m_raw.setU32(12, std::uint32_t(operatingCounter2));
    m_raw.setU32(16, std::uint32_t(operatingCounter3));
    m_raw.setU16(20, std::uint32_t(operatingWord2));
    m_raw.setU16(22, std::uint32_t(operatingWord3));
    for (std::size_t c = 0; c < 6; ++c) {
        m_raw.setU32(24 + 8 * c, std::uint32_t(channelValueA[c]));
        m_raw.setU32(28 + 8 * c, std::uint32_t(channelValueB[c]));
        m_raw.setU32(72 + 4 * c, std::uint32_t(channelValueC[c]));
    }
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}
