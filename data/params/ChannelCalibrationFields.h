#pragma once
// The decoded members of the 36-byte channel calibration image ("CH_CAL"), the same in the 5400 and
// the K7/Tlm/NX families:
//   0-1    checksum
//   2, 6, 10       calibration values 1 to 3 (unsigned 32-bit)
//   14, 18, 22, 26 calibration dates 1 to 4 (packed dates)
//   30-35  six bytes kept together
// The meaning of the values, dates and bytes lies with the instrument; the system carries them.

#include <array>
#include <cstdint>

#include "data/params/BlockRecord.h"
#include "platform/OleDateTime.h"

struct ChannelCalibrationFields
{
    static constexpr int kImageSize = 36;

    std::array<std::int32_t, 3> calibrationValue{};
    std::array<OleDateTime, 4> calibrationDate{OleDateTime::invalid(), OleDateTime::invalid(),
                                               OleDateTime::invalid(), OleDateTime::invalid()};
    std::array<std::uint8_t, 6> calibrationBytes{};

protected:
    void DecodeCalibration(const BlockRecord& raw);
    void EncodeCalibration(BlockRecord& raw) const;
};
