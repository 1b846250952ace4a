/*
 * Moves the channel configuration fields that both families share between a BlockRecord and the
 * members. DecodeChannelConfig reads each field at its fixed offset. EncodeChannelConfig writes
 * each one back at the same offset and width, except the gas name, which is only decoded. Bytes
 * 0-1 and 14-21 are left to the owning block, which calls these around its own fields and
 * checksum.
 */
#include "data/params/ChannelConfigFields.h"

#include <algorithm>

#include "data/core/ParameterFields.h"

QString ChannelConfigFields::DecodeGasName(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, 4> name{};
    // Decodes at most 4 bytes; a shorter span gives a shorter text.
    const std::size_t n = std::min(bytes.size(), name.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        // Byte 135 becomes 51, the character '3'; bytes outside 132-142 pass unchanged.
        name[i] = (b >= 132 && b <= 142) ? std::uint8_t(b - 84) : b;
    }
    return ParameterFields::BytesToString(name.data(), n);
}

void ChannelConfigFields::DecodeChannelConfig(const BlockRecord& raw)
{
    channelText = raw.text(2, 12);
    channelWord1 = raw.u16(22);
    channelWord2 = raw.u16(24);
    // Bytes 26 and 27 each hold two 2-bit fields, read one byte wide: byte 26 = 0x0E gives
    // firstRangePlaces 2.
    firstRangePlaces = std::int32_t(raw.bits(26, 0x03, true));
    firstRangeExtra = std::int32_t(raw.bits(26, 0x0C, true));
    secondRangePlaces = std::int32_t(raw.bits(27, 0x03, true));
    secondRangeExtra = std::int32_t(raw.bits(27, 0x0C, true));
    unitsCode = raw.u8(28);
    secondRangeDivisor = raw.u8(29);
    rangeSwitchLevel = raw.u16(30);
    channelWord3 = raw.u16(32);
    gasName = DecodeGasName(raw.field(34, 4));
    channelByte2 = raw.u8(38);
    channelByte3 = raw.u8(39);
    channelWord4 = raw.u16(40);
    channelWord5 = raw.u16(42);
    channelWord6 = raw.u16(44);
    upperRange = raw.u16(46);
    channelWord7 = raw.u16(48);
    for (std::size_t i = 0; i < channelValue.size(); ++i)
        channelValue[i] = std::int32_t(raw.u32(50 + 4 * i));
    channelByte4 = raw.u8(74);
    channelByte5 = raw.u8(75);
    tableA = raw.array<66>(76);
    tableB = raw.array<66>(142);
    tableC = raw.array<14>(208);
    channelValue7 = std::int32_t(raw.u32(222));
    // Words 8 to 12 sit at 226, 228, 230, 232 and 234.
    for (std::size_t i = 0; i < channelWord8To12.size(); ++i)
        channelWord8To12[i] = raw.u16(226 + 2 * i);
}

void ChannelConfigFields::EncodeChannelConfig(BlockRecord& raw) const
{
    raw.setText(2, 12, channelText);
    raw.setU16(22, std::uint32_t(channelWord1));
    raw.setU16(24, std::uint32_t(channelWord2));
    // Each setBits reads the byte again, so the two fields of byte 26 are written one after the
    // other without disturbing each other or the upper four bits; firstRangePlaces 5 writes 1.
    raw.setBits(26, 0x03, std::uint32_t(firstRangePlaces), true);
    raw.setBits(26, 0x0C, std::uint32_t(firstRangeExtra), true);
    raw.setBits(27, 0x03, std::uint32_t(secondRangePlaces), true);
    raw.setBits(27, 0x0C, std::uint32_t(secondRangeExtra), true);
    raw.setU8(28, std::uint32_t(unitsCode));
    raw.setU8(29, std::uint32_t(secondRangeDivisor));
    raw.setU16(30, std::uint32_t(rangeSwitchLevel));
    raw.setU16(32, std::uint32_t(channelWord3));
    // 34-37: the gas name is never written back; the record keeps the bytes read.
    raw.setU8(38, std::uint32_t(channelByte2));
    raw.setU8(39, std::uint32_t(channelByte3));
    raw.setU16(40, std::uint32_t(channelWord4));
    raw.setU16(42, std::uint32_t(channelWord5));
    raw.setU16(44, std::uint32_t(channelWord6));
    raw.setU16(46, std::uint32_t(upperRange));
    raw.setU16(48, std::uint32_t(channelWord7));
    for (std::size_t i = 0; i < channelValue.size(); ++i)
        raw.setU32(50 + 4 * i, std::uint32_t(channelValue[i]));
    raw.setU8(74, std::uint32_t(channelByte4));
    raw.setU8(75, std::uint32_t(channelByte5));
    raw.setArray(76, tableA);
    raw.setArray(142, tableB);
    raw.setArray(208, tableC);
    raw.setU32(222, std::uint32_t(channelValue7));
    for (std::size_t i = 0; i < channelWord8To12.size(); ++i)
        raw.setU16(226 + 2 * i, std::uint32_t(channelWord8To12[i]));
}
