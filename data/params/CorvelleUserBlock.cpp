/*
 * Maps the 128-byte USER image of a K7, Tlm or NX unit onto members through m_raw, the buffer
 * holding the last image read. FromBytes refuses any other size and records the checksum. ToBytes
 * writes only the decoded offsets into that buffer, so the unused ranges keep the bytes last read,
 * and then stores a new checksum. Each options word is held twice: whole, and as a flag array for
 * its decoded bits.
 */
#include "data/params/CorvelleUserBlock.h"

bool CorvelleUserBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    optionsA = m_raw.u16(2);
    // Only the bits in mask 0x00FB land in optionsAFlags; bit 2 and bits 8-15 are seen only
    // through optionsA.
    optionsAFlags = m_raw.flags(2, kOptionsADecoded);
    optionsB = m_raw.u16(4);
    optionsBFlags = m_raw.flags(4, kOptionsBDecoded);
    userWord1 = m_raw.u16(6);
    userWord2 = m_raw.u16(8);
    logIntervalSeconds = m_raw.u16(12);
    telemetryAverageAlarm = m_raw.u16(26);
    telemetryLowAlarm = m_raw.u16(28);
    telemetryHighAlarm = m_raw.u16(30);
    transmissionIntervalSeconds = std::int32_t(m_raw.u32(32));
    calibrationLevel = m_raw.u16(40);
    for (std::size_t i = 0; i < 4; ++i)
        userWord3To6[i] = m_raw.u16(42 + 2 * i);
    siteId = m_raw.text(50, 64);
    return true;
}

bool CorvelleUserBlock::ToBytes(QByteArray& image)
{
    m_raw.setU16(2, optionsA);
    // The order is needed. The whole word from optionsA is written first, then the decoded flags
    // are set into it. A flag changed in optionsAFlags therefore wins over the matching bit of
    // optionsA, while bit 2 and the high byte still come from optionsA.
    m_raw.setFlags(2, kOptionsADecoded, optionsAFlags);
    m_raw.setU16(4, optionsB);
    m_raw.setFlags(4, kOptionsBDecoded, optionsBFlags);
    m_raw.setU16(6, std::uint32_t(userWord1));
    m_raw.setU16(8, std::uint32_t(userWord2));
    m_raw.setU16(12, std::uint32_t(logIntervalSeconds));
    m_raw.setU16(26, std::uint32_t(telemetryAverageAlarm));
    m_raw.setU16(28, std::uint32_t(telemetryLowAlarm));
    m_raw.setU16(30, std::uint32_t(telemetryHighAlarm));
    m_raw.setU32(32, std::uint32_t(transmissionIntervalSeconds));
    m_raw.setU16(40, std::uint32_t(calibrationLevel));
    for (std::size_t i = 0; i < 4; ++i)
        m_raw.setU16(42 + 2 * i, std::uint32_t(userWord3To6[i]));
    m_raw.setText(50, 64, siteId);
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}
