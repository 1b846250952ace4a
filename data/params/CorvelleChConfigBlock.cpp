/*
 * Adds the K7, Tlm and NX sensor code and flag words to the shared channel configuration decode
 * and encode, and zeroes the unused bytes in the written image.
 */
#include "data/params/CorvelleChConfigBlock.h"

bool CorvelleChConfigBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    DecodeChannelConfig(m_raw);
    sensorCode = m_raw.u16(14);
    sensorFlags = m_raw.flags(16, kSensorFlagsDecoded);
    sensorFlags3 = m_raw.flags(20, kSensorFlags3Decoded);
    return true;
}

bool CorvelleChConfigBlock::ToBytes(QByteArray& image)
{
    EncodeChannelConfig(m_raw);
    m_raw.setU16(14, std::uint32_t(sensorCode));
    m_raw.setFlags(16, kSensorFlagsDecoded, sensorFlags);
    m_raw.setFlags(20, kSensorFlags3Decoded, sensorFlags3);
    image = m_raw.bytes();
    // Zeroed only in the copy, after encoding, so m_raw keeps what was read; the checksum is
    // stored afterwards, over the zeros.
    image[18] = 0; // not used: written as 0
    image[19] = 0;
    image.replace(236, 20, QByteArray(20, '\0'));
    StoreChecksum(image);
    return true;
}
