#pragma once
// "CH_CAL", 36 bytes, one per channel (0..5): calibration record of a 5400 channel. Layout and members
// in ChannelCalibrationFields.h; read and written by ChannelCalibrationBlock.

#include "data/core/CommonParameterBlock.h"
#include "data/params/ChannelCalibrationBlock.h"

class QR5400ChCalBlock : public ChannelCalibrationBlock<CommonParameterBlock>
{
};
