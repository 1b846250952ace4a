/*
 * Converts one channel's 24-byte CH_USER image through m_raw. Ten 16-bit levels sit at even
 * offsets 2 to 20, and the options word at 22 holds three bit fields. FromBytes refuses any other
 * size and records the checksum. ToBytes writes the levels and fields back and stores a new
 * checksum.
 */
#include "data/params/QR5400UserChSettingsBlock.h"

bool QR5400UserChSettingsBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    highLatchingAlarm = m_raw.u16(2);
    highNonLatchingAlarm = m_raw.u16(4);
    lowLatchingAlarm = m_raw.u16(6);
    lowNonLatchingAlarm = m_raw.u16(8);
    stelLatchingAlarm = m_raw.u16(10);
    twaLatchingAlarm = m_raw.u16(12);
    calibrationLevel = m_raw.u16(14);
    secondCalibrationLevel = m_raw.u16(16);
    authCalibrationLevel = m_raw.u16(18);
    secondAuthCalibrationLevel = m_raw.u16(20);
    // The three fields share the word at 22, and each read takes only its own mask: 0x0003, 0x0030
    // or 0x8000.
    loggedValue = std::int32_t(m_raw.bits(22, 0x0003));
    stelPeriod = std::int32_t(m_raw.bits(22, 0x0030));
    logChannel = m_raw.bits(22, 0x8000) != 0;
    return true;
}

bool QR5400UserChSettingsBlock::ToBytes(QByteArray& image)
{
    m_raw.setU16(2, std::uint32_t(highLatchingAlarm));
    m_raw.setU16(4, std::uint32_t(highNonLatchingAlarm));
    m_raw.setU16(6, std::uint32_t(lowLatchingAlarm));
    m_raw.setU16(8, std::uint32_t(lowNonLatchingAlarm));
    m_raw.setU16(10, std::uint32_t(stelLatchingAlarm));
    m_raw.setU16(12, std::uint32_t(twaLatchingAlarm));
    m_raw.setU16(14, std::uint32_t(calibrationLevel));
    m_raw.setU16(16, std::uint32_t(secondCalibrationLevel));
    m_raw.setU16(18, std::uint32_t(authCalibrationLevel));
    m_raw.setU16(20, std::uint32_t(secondAuthCalibrationLevel));
    // Each setBits call touches only its own mask, so bits 2-3 and 6-14 of the options word keep
    // the value last read.
    m_raw.setBits(22, 0x0003, std::uint32_t(loggedValue));
    m_raw.setBits(22, 0x0030, std::uint32_t(stelPeriod));
    // The bool becomes 1 or 0 for the single-bit mask 0x8000.
    m_raw.setBits(22, 0x8000, logChannel ? 1u : 0u);
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}
