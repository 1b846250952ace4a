#pragma once
// "GasInfoBlock": one gas's settings, 665 bytes, packed, little-endian.
//
//   0 u8 sensor code | 1 u8 data-type code | 2 f64 start | 10 f64 end | 18 u16 log interval (s) |
//   20 u8 decimal places | 21 i16 high peak value | 23 u32 high peak seconds | 27 i16 low peak value |
//   29 u32 low peak seconds | 33 u16 high non-latching alarm | 35 u16 high latching alarm |
//   37 u16 low non-latching alarm | 39 u16 low latching alarm | 41 u16 range | 43 u16 units code |
//   45 u32 family | 49 text500 origin text | 549 text100 stored name text | 649 u32 serial word |
//   653 u8 no-sensor flag | 654 u8 extra flag | 655 u8 family (low byte, again) | 656 u8 joined flag |
//   657 u32 joined sample total | 661 u32 joined sample count
// The older 663-byte form is the same up to 648, then: 649 u16 serial word | 651 no-sensor flag |
// 652 extra flag | 653 family byte | 654 joined flag | 655 u32 joined total | 659 u32 joined count.

#include <cstdint>

#include "data/model/RecordIO.h"

class SSNGasInfoBlock
{
public:
    static constexpr int kSize = 665;
    static constexpr int kOlderSize = 663;

    SSNGasInfoBlock() = default;
    virtual ~SSNGasInfoBlock() = default;

    // Replaces `out` with the 665-byte current form. Always true.
    bool ToBytes(QByteArray& out) const;
    // Exactly 663 bytes: the older form (16-bit serial word). Any other size: the current form; a block
    // shorter than 665 is refused (false, fields unchanged).
    bool FromBytes(const QByteArray& in);

    std::uint8_t sensorCode = 0;
    std::uint8_t dataType = 0;
    double start = 0.0;
    double end = 0.0;
    std::uint16_t logInterval = 0;
    std::uint8_t decimalPlaces = 0;
    std::int16_t highPeakValue = 0;
    std::uint32_t highPeakSeconds = 0;
    std::int16_t lowPeakValue = 0;
    std::uint32_t lowPeakSeconds = 0;
    std::uint16_t highNonLatchingAlarm = 0;
    std::uint16_t highLatchingAlarm = 0;
    std::uint16_t lowNonLatchingAlarm = 0;
    std::uint16_t lowLatchingAlarm = 0;
    std::uint16_t range = 0;
    std::uint16_t unitsCode = 0;
    std::uint32_t family = 0;
    TextField<500> originText{};
    TextField<100> storedName{};
    std::uint32_t serialWord = 0;
    std::uint8_t noSensor = 0;
    std::uint8_t extraFlag = 0;
    std::uint8_t familyByte = 0;
    std::uint8_t joined = 0;
    std::uint32_t joinedSampleTotal = 0;
    std::uint32_t joinedSampleCount = 0;

private:
    // Fields 0..648, common to both forms.
    template <class Self, class V> static void CommonFields(Self& s, V& v)
    {
        v.field(s.sensorCode);
        v.field(s.dataType);
        v.field(s.start);
        v.field(s.end);
        v.field(s.logInterval);
        v.field(s.decimalPlaces);
        v.field(s.highPeakValue);
        v.field(s.highPeakSeconds);
        v.field(s.lowPeakValue);
        v.field(s.lowPeakSeconds);
        v.field(s.highNonLatchingAlarm);
        v.field(s.highLatchingAlarm);
        v.field(s.lowNonLatchingAlarm);
        v.field(s.lowLatchingAlarm);
        v.field(s.range);
        v.field(s.unitsCode);
        v.field(s.family);
        v.field(s.originText);
        v.field(s.storedName);
    }
    template <class Self, class V> static void TailFields(Self& s, V& v)
    {
        v.field(s.noSensor);
        v.field(s.extraFlag);
        v.field(s.familyByte);
        v.field(s.joined);
        v.field(s.joinedSampleTotal);
        v.field(s.joinedSampleCount);
    }
};
