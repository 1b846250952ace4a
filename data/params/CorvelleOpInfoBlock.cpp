/*
 * Converts the 92-byte OP_INFO image of a K7, Tlm or NX unit to and from named members through
 * m_raw, a BlockRecord that holds the last image read. FromBytes refuses any other size, records
 * the checksum and copies the fields out. ToBytes writes the members back at the offsets they came
 * from, zeroes the unused ranges in the output and stores a new checksum.
 */
#include "data/params/CorvelleOpInfoBlock.h"

bool CorvelleOpInfoBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    operatingWord1 = m_raw.u16(2);
    for (std::size_t i = 0; i < 3; ++i) {
        // The stored 32-bit value is cast to signed, so a stored 0xFFFFFFFF reads back as -1.
        operatingCounter[i] = std::int32_t(m_raw.u32(4 + 4 * i));
        operatingWord2To4[i] = m_raw.u16(18 + 2 * i);
    }
    gasExposureLow = m_raw.u32(24);
    gasExposureHigh = m_raw.u32(28);
    operatingValues = m_raw.array<16>(36);
    return true;
}

bool CorvelleOpInfoBlock::ToBytes(QByteArray& image)
{
    m_raw.setU16(2, std::uint32_t(operatingWord1));
    for (std::size_t i = 0; i < 3; ++i) {
        m_raw.setU32(4 + 4 * i, std::uint32_t(operatingCounter[i]));
        m_raw.setU16(18 + 2 * i, std::uint32_t(operatingWord2To4[i]));
    }
    m_raw.setU32(24, gasExposureLow);
    m_raw.setU32(28, gasExposureHigh);
    m_raw.setArray(36, operatingValues);
    image = m_raw.bytes();
    // Not used: written as 0.
    image.replace(16, 2, QByteArray(2, '\0'));
    image.replace(32, 4, QByteArray(4, '\0'));
    image.replace(52, 40, QByteArray(40, '\0'));
    // The checksum is stored last, so it covers the zeroed ranges. m_raw itself still holds those
    // bytes as they were read.
    StoreChecksum(image);
    return true;
}
