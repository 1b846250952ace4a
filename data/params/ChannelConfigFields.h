#pragma once
// The decoded members that the channel configuration image ("CH_CONFIG") of the 5400 family (236
// bytes) and of the K7/Tlm/NX family (256 bytes) share, at the same offsets and widths. Bytes 14-21
// (sensor code and sensor flags) differ between the families and belong to each block.
//
//   2-13    text 12, channel text
//   22, 24  channel words 1 and 2
//   26      bits 0-1 decimal places of the first range; bits 2-3 a further 2-bit value
//   27      bits 0-1 decimal places of the second range; bits 2-3 a further 2-bit value
//   28      units code (0 PPM, 1 %VOL, 2 %LEL, 3 PPB, 4 %RH)
//   29      second-range divisor
//   30      range switch level, in first-range counts
//   32      channel word 3
//   34-37   gas name, 4 bytes; bytes 132-142 stand for the unit's small digits 0-9 and ':'.
//           Read only: the image keeps the bytes that were read.
//   38, 39  channel bytes 2 and 3
//   40-44   channel words 4 to 6
//   46      upper range (sensor overflow), in counts of the first range's decimal places
//   48      channel word 7
//   50-70   channel values 1 to 6 (32-bit, every 4 bytes)
//   74, 75  channel bytes 4 and 5
//   76      table A (66 bytes), 142 table B (66 bytes), 208 a 14-byte record: copied whole
//   222     channel value 7 (32-bit)
//   226-234 channel words 8 to 12
// Numbered fields are carried for the instrument; the system gives them no meaning.

#include <array>
#include <cstdint>

#include <QString>

#include "data/params/BlockRecord.h"

struct ChannelConfigFields
{
    QString channelText;
    std::int32_t channelWord1 = 0;
    std::int32_t channelWord2 = 0;
    std::int32_t firstRangePlaces = 0;  // byte 26 bits 0-1
    std::int32_t firstRangeExtra = 0;   // byte 26 bits 2-3
    std::int32_t secondRangePlaces = 0; // byte 27 bits 0-1
    std::int32_t secondRangeExtra = 0;  // byte 27 bits 2-3
    std::int32_t unitsCode = 0;
    std::int32_t secondRangeDivisor = 0;
    std::int32_t rangeSwitchLevel = 0;
    std::int32_t channelWord3 = 0;
    QString gasName; // read only: never written back
    std::int32_t channelByte2 = 0;
    std::int32_t channelByte3 = 0;
    std::int32_t channelWord4 = 0;
    std::int32_t channelWord5 = 0;
    std::int32_t channelWord6 = 0;
    std::int32_t upperRange = 0;
    std::int32_t channelWord7 = 0;
    std::array<std::int32_t, 6> channelValue{}; // channel values 1 to 6
    std::int32_t channelByte4 = 0;
    std::int32_t channelByte5 = 0;
    std::array<std::uint8_t, 66> tableA{};
    std::array<std::uint8_t, 66> tableB{};
    std::array<std::uint8_t, 14> tableC{}; // the record at 208: two bytes, then three 32-bit values
    std::int32_t channelValue7 = 0;
    std::array<std::int32_t, 5> channelWord8To12{};

    // The gas name of bytes 34-37: bytes 132 to 142 lowered by 84 (digits 0-9 and ':'), then read as a
    // 4-byte text that ends at its first NUL.
    static QString DecodeGasName(std::span<const std::uint8_t> bytes);

protected:
    void DecodeChannelConfig(const BlockRecord& raw);
    void EncodeChannelConfig(BlockRecord& raw) const;
};
