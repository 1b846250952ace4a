#pragma once
// "CH_CAL", 36 bytes: calibration record of the one channel of a K7, Tlm or NX unit. Layout and
// members in ChannelCalibrationFields.h (the same image as the 5400 channel calibration, read and
// written by the same ChannelCalibrationBlock).

#include "data/core/CorvelleCommonParameterBlock.h"
#include "data/params/ChannelCalibrationBlock.h"

class CorvelleChCalBlock : public ChannelCalibrationBlock<CorvelleCommonParameterBlock>
{
};
