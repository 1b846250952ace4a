/*
 * Reads and writes the 48-byte INST_INFO identity image of a 5400 unit through m_raw. FromBytes
 * checks the size and records the checksum. Byte 3 is never decoded and is zeroed on every write,
 * before the new checksum is stored.
 */
#include "data/params/QR5400UnitIDBlock.h"

bool QR5400UnitIDBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    identityByte = m_raw.u8(2);
    shortIdentity = m_raw.text(4, 4);
    serialNumber = m_raw.u16(8);
    firmwareVersion = m_raw.text(10, 12);
    identityText = m_raw.text(22, 22);
    manufactureDate = m_raw.date(44);
    return true;
}

bool QR5400UnitIDBlock::ToBytes(QByteArray& image)
{
    m_raw.setU8(2, std::uint32_t(identityByte));
    m_raw.setText(4, 4, shortIdentity);
    m_raw.setU16(8, std::uint32_t(serialNumber));
    m_raw.setText(10, 12, firmwareVersion);
    m_raw.setText(22, 22, identityText);
    m_raw.setDate(44, manufactureDate);
    image = m_raw.bytes();
    // This is set after bytes() and before StoreChecksum, so the checksum covers the zero. m_raw
    // still holds the byte as read.
    image[3] = 0; // not used: written as 0
    StoreChecksum(image);
    return true;
}
