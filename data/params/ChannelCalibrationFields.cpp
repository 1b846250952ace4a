/*
 * Decodes the calibration image's three 32-bit values, four packed dates and six trailing bytes
 * from a BlockRecord into the members, and encodes them back at the same offsets; the checksum is
 * left to the block.
 */
#include "data/params/ChannelCalibrationFields.h"

void ChannelCalibrationFields::DecodeCalibration(const BlockRecord& raw)
{
    for (std::size_t i = 0; i < calibrationValue.size(); ++i)
        calibrationValue[i] = std::int32_t(raw.u32(2 + 4 * i));
    for (std::size_t i = 0; i < calibrationDate.size(); ++i)
        calibrationDate[i] = raw.date(14 + 4 * i);
    calibrationBytes = raw.array<6>(30);
}

void ChannelCalibrationFields::EncodeCalibration(BlockRecord& raw) const
{
    for (std::size_t i = 0; i < calibrationValue.size(); ++i)
        raw.setU32(2 + 4 * i, std::uint32_t(calibrationValue[i]));
    for (std::size_t i = 0; i < calibrationDate.size(); ++i)
        raw.setDate(14 + 4 * i, calibrationDate[i]);
    raw.setArray(30, calibrationBytes);
}
