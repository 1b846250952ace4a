#pragma once
// "OP_INFO", 92 bytes: operating information of a K7, Tlm or NX unit.
//   0-1     checksum
//   2       operating word 1 (16-bit)
//   4, 8, 12 operating counters 1 to 3 (32-bit)
//   16-17   not used: not read, written as 0
//   18-22   operating words 2 to 4 (16-bit)
//   24      gas exposure in ppm-hours, 64-bit, low half first
//   32-35   not used: not read, written as 0
//   36-51   operating values 1 to 4 (32-bit each), kept together
//   52-91   not used: not read, written as 0

#include <array>
#include <cstdint>

#include "data/core/CorvelleCommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class CorvelleOpInfoBlock : public CorvelleCommonParameterBlock
{
public:
    static constexpr int kImageSize = 92;

    CorvelleOpInfoBlock() : CorvelleCommonParameterBlock(QStringLiteral("OP_INFO")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::int32_t operatingWord1 = 0;
    std::array<std::int32_t, 3> operatingCounter{}; // counters 1 to 3
    std::array<std::int32_t, 3> operatingWord2To4{};
    std::uint32_t gasExposureLow = 0;  // ppm-hours, bits 0-31
    std::uint32_t gasExposureHigh = 0; // ppm-hours, bits 32-63
    std::array<std::uint8_t, 16> operatingValues{};

private:
    BlockRecord m_raw{kImageSize};
};
