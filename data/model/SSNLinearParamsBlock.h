#pragma once
// "LinearParamsBlock": the state of the low-range linearisation test of the graph view, 470 bytes,
// packed, little-endian. Ten slots per array: slot 5 x g + s holds step s (0..4) of gas g (0 or 1).
//
//   offset  width        field
//   0       u8           reserved
//   1       u8           phase (0 second phase, 1 final phase)
//   2       u8 x 10      tolerance flags (1: window average outside +-20 % of the applied level)
//   12      u8 x 10      factor flags (1: factor outside 26214.4 .. 39321.6)
//   22      u16 x 10     step intervals, seconds
//   42      f32 x 10     applied gas levels, display units
//   82      f32 x 10     correction factors (32768 = 1.0)
//   122     f64 x 10     window start times (OLE dates)
//   202     f64 x 10     low tolerance lines
//   282     f64 x 10     high tolerance lines
//   362     f64 x 10     window end times (OLE dates)
//   442     u16 x 10     label indexes
//   462     u16          cal step
//   464     f32          cal gas, display units
//   468     u16          label count
// Zero at construction. Every byte is kept on a round trip.

#include <array>
#include <cstdint>

#include <QByteArray>

class SSNLinearParamsBlock
{
public:
    static constexpr int kSize = 470;
    static constexpr int kSlots = 10;

    SSNLinearParamsBlock() = default;
    virtual ~SSNLinearParamsBlock() = default;

    // Replaces `out` with the 470-byte record. Always true.
    bool ToBytes(QByteArray& out) const;
    // Reads the first 470 bytes; a shorter block is refused (false, fields unchanged).
    bool FromBytes(const QByteArray& in);

    std::uint8_t reserved = 0;
    std::uint8_t phase = 0;
    std::array<std::uint8_t, kSlots> toleranceFlags{};
    std::array<std::uint8_t, kSlots> factorFlags{};
    std::array<std::uint16_t, kSlots> stepIntervals{};
    std::array<float, kSlots> appliedLevels{};
    std::array<float, kSlots> factors{};
    std::array<double, kSlots> windowStarts{};
    std::array<double, kSlots> lowLines{};
    std::array<double, kSlots> highLines{};
    std::array<double, kSlots> windowEnds{};
    std::array<std::uint16_t, kSlots> labelIndexes{};
    std::uint16_t calStep = 0;
    float calGas = 0.0f;
    std::uint16_t labelCount = 0;
};
