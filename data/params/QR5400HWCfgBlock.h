#pragma once
// "HW_INFO", 54 bytes: hardware configuration of a 5400 unit.
//   0-1    checksum
//   2-13   text 12, hardware text
//   14     log memory capacity (32-bit; the unit of OP_INFO's log memory used)
//   18-24  hardware words 1 to 4 (16-bit)
//   26-29  hardware bytes 1 to 4
//   30, 32 hardware words 5 and 6 (16-bit)
//   34     hardware flag word A: bits 0-7, 9, 10 and 15 decoded; bit 8 kept as read
//   36     hardware flag word B: bits 0-4 decoded; bit 1 = user calibration-due alarm mandatory
//   38     longest user calibration-due interval, days
//   40     longest authorised calibration-due interval, days
//   42     hardware word 7; 44, 46 hardware words 8 and 9; 48, 50, 52 hardware words 10 to 12

#include <array>
#include <cstdint>

#include <QString>

#include "data/core/CommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class QR5400HWCfgBlock : public CommonParameterBlock
{
public:
    static constexpr int kImageSize = 54;
    static constexpr std::uint16_t kFlagsADecoded = 0x86FF;
    static constexpr std::uint16_t kFlagsBDecoded = 0x001F;
    static constexpr int kUserCalDueAlarmMandatoryBit = 1; // of hardwareFlagsB

    QR5400HWCfgBlock() : CommonParameterBlock(QStringLiteral("HW_INFO")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    QString hardwareText;
    std::int32_t logMemoryCapacity = 0;
    std::array<std::uint16_t, 4> hardwareWord1To4{};
    std::array<std::uint8_t, 4> hardwareByte1To4{};
    std::uint16_t hardwareWord5 = 0;
    std::uint16_t hardwareWord6 = 0;
    std::array<bool, 16> hardwareFlagsA{}; // only the bits of kFlagsADecoded are used
    std::array<bool, 16> hardwareFlagsB{}; // only the bits of kFlagsBDecoded are used
    std::int32_t longestUserCalDueDays = 0;
    std::int32_t longestAuthCalDueDays = 0;
    std::int32_t hardwareWord7 = 0;
    std::uint16_t hardwareWord8 = 0;
    std::uint16_t hardwareWord9 = 0;
    std::array<std::int32_t, 3> hardwareWord10To12{};

private:
    BlockRecord m_raw{kImageSize};
};
