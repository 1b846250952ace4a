#pragma once
// "CH_CONFIG", 256 bytes: the sensor of a K7, Tlm or NX unit and its scaling. Bytes 0-235 follow the
// 5400 channel configuration field for field (shared fields in ChannelConfigFields.h) except:
//   0-1     checksum
//   14      sensor code (16-bit)
//   16      sensor flags: only bit 0 (channel present) and bit 15 (dual range) decoded; others kept
//   18-19   not used: not read, written as 0
//   20      sensor flags 3: bits 0-6 decoded; others kept
//   236-255 not used: not read, written as 0

#include <array>
#include <cstdint>

#include "data/core/CorvelleCommonParameterBlock.h"
#include "data/params/BlockRecord.h"
#include "data/params/ChannelConfigFields.h"

class CorvelleChConfigBlock : public CorvelleCommonParameterBlock, public ChannelConfigFields
{
public:
    static constexpr int kImageSize = 256;
    static constexpr int kChannelPresent = 0; // of sensorFlags
    static constexpr int kDualRange = 15;     // of sensorFlags
    static constexpr std::uint16_t kSensorFlagsDecoded = 0x8001;
    static constexpr std::uint16_t kSensorFlags3Decoded = 0x007F;

    CorvelleChConfigBlock() : CorvelleCommonParameterBlock(QStringLiteral("CH_CONFIG")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::int32_t sensorCode = 0;
    std::array<bool, 16> sensorFlags{};
    std::array<bool, 16> sensorFlags3{};

private:
    BlockRecord m_raw{kImageSize};
};
