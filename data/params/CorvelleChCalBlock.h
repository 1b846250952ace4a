#pragma once
// "CH_CAL", 36 bytes: calibration record of the one channel of a K7, Tlm or NX unit. Layout and
// members in ChannelCalibrationFields.h (the same image as the 5400 channel calibration).

#include "ChannelCalibrationFields.h"
#include "CorvelleCommonParameterBlock.h"

class CorvelleChCalBlock : public CorvelleCommonParameterBlock, public ChannelCalibrationFields
{
public:
    CorvelleChCalBlock() : CorvelleCommonParameterBlock(QStringLiteral("CH_CAL")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

private:
    BlockRecord m_raw{kImageSize};
};
