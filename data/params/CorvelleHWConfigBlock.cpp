/*
 * Decodes the 128-byte hardware and identity image into members and encodes them back over the
 * kept image, in offset order. Bytes 0-1 are the checksum, recorded on read and stored after
 * encoding. Bytes 104-127 are not decoded and are written as zeros. Byte 89 is both the high byte
 * of hardware word 9 and the unit variant, so the order of writing decides which value wins.
 */
#include "data/params/CorvelleHWConfigBlock.h"

bool CorvelleHWConfigBlock::FromBytes(const QByteArray& image)
{
    // A wrong size returns false with the members and the record unchanged.
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    hardwareWord1 = m_raw.u16(2);
    shortIdentity = m_raw.text(4, 4);
    serialNumber = m_raw.u16(8);
    hardwareFlagsA = m_raw.flags(10, kFlagsADecoded);
    firmwareVersion = m_raw.text(12, 12);
    identityText = m_raw.text(24, 22);
    date = m_raw.date(46);
    hardwareText = m_raw.text(50, 16);
    for (std::size_t i = 0; i < 4; ++i)
        hardwareWord2To5[i] = m_raw.u16(66 + 2 * i);
    hardwareByte1 = m_raw.u8(74);
    hardwareByte2 = m_raw.u8(75);
    hardwareValue1 = std::int32_t(m_raw.u32(76));
    hardwareFlagsB = m_raw.flags(80, kFlagsBDecoded);
    hardwareWord6 = m_raw.u16(82);
    hardwareWord7 = m_raw.u16(84);
    hardwareWord8 = m_raw.u16(86);
    hardwareWord9 = m_raw.u16(88);
    // Read from the same byte as the high half of word 9: word 9 = 0x0203 gives unitVariant 2.
    unitVariant = m_raw.u8(89);
    for (std::size_t i = 0; i < 3; ++i)
        hardwareWord10To12[i] = m_raw.u16(90 + 2 * i);
    hardwareValue2 = std::int32_t(m_raw.u32(96));
    hardwareWord13 = m_raw.u16(100);
    hardwareWord14 = m_raw.u16(102);
    return true;
}

bool CorvelleHWConfigBlock::ToBytes(QByteArray& image)
{
    m_raw.setU16(2, std::uint32_t(hardwareWord1));
    m_raw.setText(4, 4, shortIdentity);
    m_raw.setU16(8, std::uint32_t(serialNumber));
    m_raw.setFlags(10, kFlagsADecoded, hardwareFlagsA);
    m_raw.setText(12, 12, firmwareVersion);
    m_raw.setText(24, 22, identityText);
    m_raw.setDate(46, date);
    m_raw.setText(50, 16, hardwareText);
    for (std::size_t i = 0; i < 4; ++i)
        m_raw.setU16(66 + 2 * i, hardwareWord2To5[i]);
    m_raw.setU8(74, hardwareByte1);
    m_raw.setU8(75, hardwareByte2);
    m_raw.setU32(76, std::uint32_t(hardwareValue1));
    m_raw.setFlags(80, kFlagsBDecoded, hardwareFlagsB);
    m_raw.setU16(82, std::uint32_t(hardwareWord6));
    m_raw.setU16(84, hardwareWord7);
    m_raw.setU16(86, hardwareWord8);
    m_raw.setU16(88, std::uint32_t(hardwareWord9));
    // setU16 at 88 has just written word 9's high byte here, and this overwrites it: word 9 =
    // 0x0203 with unitVariant 3 writes bytes 03 03.
    m_raw.setU8(89, unitVariant); // after word 9: the variant decides byte 89
    for (std::size_t i = 0; i < 3; ++i)
        m_raw.setU16(90 + 2 * i, std::uint32_t(hardwareWord10To12[i]));
    m_raw.setU32(96, std::uint32_t(hardwareValue2));
    m_raw.setU16(100, std::uint32_t(hardwareWord13));
    m_raw.setU16(102, std::uint32_t(hardwareWord14));
    image = m_raw.bytes();
    image.replace(104, 24, QByteArray(24, '\0')); // not used: written as 0
    StoreChecksum(image);
    return true;
}
