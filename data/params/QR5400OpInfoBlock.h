#pragma once
// "OP_INFO", 96 bytes: operating information kept by a 5400 unit.
//   0-1    checksum
//   2      operating counter 1 (32-bit)
//   6      log memory used (32-bit; the unit of HW_INFO's log memory capacity)
//   10     operating word 1 (16-bit)
//   12, 16 operating counters 2 and 3 (32-bit)
//   20, 22 operating words 2 and 3 (16-bit)
//   24 + 8c, 28 + 8c (c = 0..5) per-channel value pair (32-bit each)
//   72 + 4c (c = 0..5)          per-channel third value (32-bit)

#include <array>
#include <cstdint>

#include "data/core/CommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class QR5400OpInfoBlock : public CommonParameterBlock
{
public:
    static constexpr int kImageSize = 96;

    QR5400OpInfoBlock() : CommonParameterBlock(QStringLiteral("OP_INFO")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::int32_t operatingCounter1 = 0;
    std::int32_t logMemoryUsed = 0;
    std::int32_t operatingWord1 = 0;
    std::int32_t operatingCounter2 = 0;
    std::int32_t operatingCounter3 = 0;
    std::int32_t operatingWord2 = 0;
    std::int32_t operatingWord3 = 0;
    std::array<std::int32_t, 6> channelValueA{}; // 24 + 8c
    std::array<std::int32_t, 6> channelValueB{}; // 28 + 8c
    std::array<std::int32_t, 6> channelValueC{}; // 72 + 4c

private:
    BlockRecord m_raw{kImageSize};
};
