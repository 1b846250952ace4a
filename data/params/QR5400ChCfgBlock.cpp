/*
 * Converts one channel's CH_CONFIG image. The shared fields go through DecodeChannelConfig and
 * EncodeChannelConfig on m_raw; the sensor code, a channel byte and three flag words are handled
 * here. The block also turns raw integer levels into text and back with a set number of decimal
 * places, always using '.' as the decimal point, for the channel's alarm and calibration levels.
 */
#include "data/params/QR5400ChCfgBlock.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

bool QR5400ChCfgBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    DecodeChannelConfig(m_raw);
    sensorCode = m_raw.u8(14);
    channelByte1 = m_raw.u8(15);
    sensorFlags = m_raw.flags(16, kSensorFlagsDecoded);
    sensorFlags2 = m_raw.flags(18, kSensorFlags2Decoded);
    sensorFlags3 = m_raw.flags(20, kSensorFlags3Decoded);
    return true;
}

bool QR5400ChCfgBlock::ToBytes(QByteArray& image)
{
    EncodeChannelConfig(m_raw);
    m_raw.setU8(14, std::uint32_t(sensorCode));
    m_raw.setU8(15, std::uint32_t(channelByte1));
    m_raw.setFlags(16, kSensorFlagsDecoded, sensorFlags);
    m_raw.setFlags(18, kSensorFlags2Decoded, sensorFlags2);
    m_raw.setFlags(20, kSensorFlags3Decoded, sensorFlags3);
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}

QString QR5400ChCfgBlock::LevelToText(std::int32_t level, int places)
{
    float divisor = 1.0f;
    // The divisor is 10^places, and places of 0 or less leave it at 1. For example, level 1234
    // with 2 places gives 12.34, shown as "12.34".
    for (int i = 0; i < places; ++i)
        divisor *= 10.0f;
    const float quotient = float(level) / divisor;
    // QString::number formats in the C locale whatever the user's settings.
    return QString::number(double(quotient), 'f', places);
}

std::int32_t QR5400ChCfgBlock::LevelFromText(const QString& text, int places)
{
    const QByteArray latin = text.toLatin1();
    // strtod_l with the C locale: the decimal point is '.' whatever the process locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    const double value = strtod_l(latin.constData(), &end, cLocale);
    // If no characters were consumed or the value is infinite or NaN, the result is 0. For
    // example, "abc" gives 0.
    if (end == latin.constData() || !std::isfinite(value))
        return 0;
    double scaled = value;
    for (int i = 0; i < places; ++i)
        scaled *= 10.0;
    // std::round rounds halves away from zero. For example, "2.25" with 1 place scales to 22.5 and
    // gives 23.
    scaled = std::round(scaled);
    // A result outside the int32 range gives 0 rather than an out-of-range cast.
    if (scaled > 2147483647.0 || scaled < -2147483648.0)
        return 0;
    return std::int32_t(scaled);
}

QString QR5400ChCfgBlock::ValueToText(std::int32_t level) const
{
    // In dual range above the switch level, integer division truncates. With divisor 10, level
    // 12345 becomes 1234, shown with secondRangePlaces. A divisor of 0 falls through to the first
    // range instead of dividing.
    if (sensorFlags[kDualRange] && level > rangeSwitchLevel && secondRangeDivisor != 0)
        return LevelToText(level / secondRangeDivisor, secondRangePlaces);
    return LevelToText(level, firstRangePlaces);
}

std::int32_t QR5400ChCfgBlock::ValueFromText(const QString& text) const
{
    // This always uses the first range's places, whatever the dual-range settings.
    return LevelFromText(text, firstRangePlaces);
}
