/*
 * Maps the 158-byte USER image of a 5400 unit onto members through m_raw. It holds two flag words,
 * a few intervals and six LEL gases, each with a float factor and a 20-character name. The
 * checksum is recorded on read and replaced on write.
 */
#include "data/params/QR5400UserSettingsBlock.h"

bool QR5400UserSettingsBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    loggingFlags = m_raw.flags(2, kLoggingDecoded);
    displayFlags = m_raw.flags(4, kDisplayDecoded);
    userCalDueDays = m_raw.u16(6);
    authCalDueDays = m_raw.u16(8);
    // The watchdog and backlight times are 8-bit fields, so the image holds 0 to 255 seconds.
    watchdogSeconds = m_raw.u8(10);
    backlightSeconds = m_raw.u8(11);
    logIntervalSeconds = m_raw.u16(12);
    // Factors are packed at 14+4g, covering bytes 14 to 37. Names follow at 38+20g, so g = 5 uses
    // bytes 138-157, the last of the image.
    for (std::size_t g = 0; g < kLelGasCount; ++g) {
        lelFactor[g] = m_raw.f32(14 + 4 * g);
        lelGasName[g] = m_raw.text(38 + 20 * g, 20);
    }
    return true;
}

bool QR5400UserSettingsBlock::ToBytes(QByteArray& image)
{
    m_raw.setFlags(2, kLoggingDecoded, loggingFlags);
    m_raw.setFlags(4, kDisplayDecoded, displayFlags);
    m_raw.setU16(6, std::uint32_t(userCalDueDays));
    m_raw.setU16(8, std::uint32_t(authCalDueDays));
    m_raw.setU8(10, std::uint32_t(watchdogSeconds));
    m_raw.setU8(11, std::uint32_t(backlightSeconds));
    m_raw.setU16(12, std::uint32_t(logIntervalSeconds));
    for (std::size_t g = 0; g < kLelGasCount; ++g) {
        m_raw.setF32(14 + 4 * g, lelFactor[g]);
        m_raw.setText(38 + 20 * g, 20, lelGasName[g]);
    }
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}
