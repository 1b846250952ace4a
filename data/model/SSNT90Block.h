#pragma once
// "T90Block": the response-time test of the graph view, 26 bytes, packed, little-endian.
//   Part A: 0 u8 test direction (1 incline, 2 decline) | 1 u8 trace index | 2 u32 applied concentration
//   Part B: 6 u16 incline samples to 50 % | 8 to 80 % | 10 to 90 % | 12 u32 incline concentration |
//           16 u16 decline samples to 50 % | 18 to 20 % | 20 to 10 % | 22 u32 decline concentration

#include <cstdint>

#include "data/model/RecordIO.h"

class SSNT90Block
{
public:
    static constexpr int kSize = 26;

    struct PartA
    {
        std::uint8_t direction = 0;
        std::uint8_t traceIndex = 0;
        std::uint32_t appliedConcentration = 0;
    };
    struct PartB
    {
        std::uint16_t incline50 = 0;
        std::uint16_t incline80 = 0;
        std::uint16_t incline90 = 0;
        std::uint32_t inclineConcentration = 0;
        std::uint16_t decline50 = 0;
        std::uint16_t decline20 = 0;
        std::uint16_t decline10 = 0;
        std::uint32_t declineConcentration = 0;
    };

    SSNT90Block() = default;
    virtual ~SSNT90Block() = default;

    bool ToBytes(QByteArray& out) const;
    // Reads the first 26 bytes; a shorter block is refused (false, fields unchanged).
    bool FromBytes(const QByteArray& in);

    PartA partA;
    PartB partB;

private:
    template <class Self, class V> static void Fields(Self& s, V& v)
    {
        v.field(s.partA.direction);
        v.field(s.partA.traceIndex);
        v.field(s.partA.appliedConcentration);
        v.field(s.partB.incline50);
        v.field(s.partB.incline80);
        v.field(s.partB.incline90);
        v.field(s.partB.inclineConcentration);
        v.field(s.partB.decline50);
        v.field(s.partB.decline20);
        v.field(s.partB.decline10);
        v.field(s.partB.declineConcentration);
    }
};
