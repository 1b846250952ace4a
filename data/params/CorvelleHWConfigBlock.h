#pragma once
// "HW_INFO", 128 bytes: identity and hardware of a K7, Tlm or NX unit.
//   0-1     checksum
//   2       hardware word 1 (16-bit)
//   4-7     text 4, short identity text
//   8       serial number (16-bit)
//   10      hardware flags A: bits 0-4 decoded; others kept
//   12-23   text 12, firmware version
//   24-45   text 22, identity text
//   46      packed date (the K7 log parser takes it for the session)
//   50-65   text 16, hardware text
//   66-72   hardware words 2 to 5 (16-bit)
//   74, 75  hardware bytes 1 and 2
//   76      hardware value 1 (32-bit)
//   80      hardware flags B: bits 1-7, 9, 10 and 15 decoded; others kept
//   82      hardware word 6;  84, 86 hardware words 7 and 8
//   88      hardware word 9 (16-bit); its high byte, 89, is the unit variant, which is written last and
//           so decides byte 89: 2 the low-range NX unit, 3 a variant the system does not support,
//           other values a K7 or Tlm unit
//   90-94   hardware words 10 to 12
//   96      hardware value 2 (32-bit)
//   100,102 hardware words 13 and 14
//   104-127 not used: not read, written as 0

#include <array>
#include <cstdint>

#include <QString>

#include "data/core/CorvelleCommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class CorvelleHWConfigBlock : public CorvelleCommonParameterBlock
{
public:
    static constexpr int kImageSize = 128;
    static constexpr std::uint16_t kFlagsADecoded = 0x001F;
    static constexpr std::uint16_t kFlagsBDecoded = 0x86FE;
    static constexpr std::uint8_t kVariantLowRangeNx = 2;
    static constexpr std::uint8_t kVariantUnsupported = 3;

    CorvelleHWConfigBlock() : CorvelleCommonParameterBlock(QStringLiteral("HW_INFO")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::int32_t hardwareWord1 = 0;
    QString shortIdentity;
    std::int32_t serialNumber = 0;
    std::array<bool, 16> hardwareFlagsA{};
    QString firmwareVersion;
    QString identityText;
    OleDateTime date = OleDateTime::invalid();
    QString hardwareText;
    std::array<std::uint16_t, 4> hardwareWord2To5{};
    std::uint8_t hardwareByte1 = 0;
    std::uint8_t hardwareByte2 = 0;
    std::int32_t hardwareValue1 = 0;
    std::array<bool, 16> hardwareFlagsB{};
    std::int32_t hardwareWord6 = 0;
    std::uint16_t hardwareWord7 = 0;
    std::uint16_t hardwareWord8 = 0;
    std::int32_t hardwareWord9 = 0;
    std::uint8_t unitVariant = 0;
    std::array<std::int32_t, 3> hardwareWord10To12{};
    std::int32_t hardwareValue2 = 0;
    std::int32_t hardwareWord13 = 0;
    std::int32_t hardwareWord14 = 0;

private:
    BlockRecord m_raw{kImageSize};
};
