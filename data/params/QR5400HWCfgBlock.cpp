/*
 * Converts the 54-byte HW_INFO image of a 5400 unit to and from members through m_raw, the image
 * last read. FromBytes refuses any other size and records the checksum. ToBytes puts each member
 * back at its own offset, lets setFlags write the decoded bits of the two flag words, and stores a
 * new checksum.
 */
#include "data/params/QR5400HWCfgBlock.h"

bool QR5400HWCfgBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    hardwareText = m_raw.text(2, 12);
    // The 32-bit capacity is cast to signed on read and back to unsigned on write.
    logMemoryCapacity = std::int32_t(m_raw.u32(14));
    // One index fills two tables: words at 18, 20, 22 and 24, and bytes at 26 to 29.
    for (std::size_t i = 0; i < 4; ++i) {
        hardwareWord1To4[i] = m_raw.u16(18 + 2 * i);
        hardwareByte1To4[i] = m_raw.u8(26 + i);
    }
    hardwareWord5 = m_raw.u16(30);
    hardwareWord6 = m_raw.u16(32);
    // Flag word A decodes mask 0x86FF and flag word B decodes mask 0x001F. Bit 8 of word A stays
    // only in m_raw.
    hardwareFlagsA = m_raw.flags(34, kFlagsADecoded);
    hardwareFlagsB = m_raw.flags(36, kFlagsBDecoded);
    longestUserCalDueDays = m_raw.u16(38);
    longestAuthCalDueDays = m_raw.u16(40);
    hardwareWord7 = m_raw.u16(42);
    hardwareWord8 = m_raw.u16(44);
    hardwareWord9 = m_raw.u16(46);
    for (std::size_t i = 0; i < 3; ++i)
        hardwareWord10To12[i] = m_raw.u16(48 + 2 * i);
    return true;
}

bool QR5400HWCfgBlock::ToBytes(QByteArray& image)
{
    m_raw.setText(2, 12, hardwareText);
    m_raw.setU32(14, std::uint32_t(logMemoryCapacity));
    for (std::size_t i = 0; i < 4; ++i) {
        m_raw.setU16(18 + 2 * i, hardwareWord1To4[i]);
        m_raw.setU8(26 + i, hardwareByte1To4[i]);
    }
    m_raw.setU16(30, hardwareWord5);
    m_raw.setU16(32, hardwareWord6);
    m_raw.setFlags(34, kFlagsADecoded, hardwareFlagsA);
    m_raw.setFlags(36, kFlagsBDecoded, hardwareFlagsB);
    // The day intervals are held as int32 members but stored as 16-bit fields.
    m_raw.setU16(38, std::uint32_t(longestUserCalDueDays));
    m_raw.setU16(40, std::uint32_t(longestAuthCalDueDays));
    m_raw.setU16(42, std::uint32_t(hardwareWord7));
    m_raw.setU16(44, hardwareWord8);
    m_raw.setU16(46, hardwareWord9);
    for (std::size_t i = 0; i < 3; ++i)
        m_raw.setU16(48 + 2 * i, std::uint32_t(hardwareWord10To12[i]));
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}
