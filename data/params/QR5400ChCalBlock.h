#pragma once
// "CH_CAL", 36 bytes, one per channel (0..5): calibration record of a 5400 channel. Layout and members
// in ChannelCalibrationFields.h.

#include "ChannelCalibrationFields.h"
#include "CommonParameterBlock.h"

class QR5400ChCalBlock : public CommonParameterBlock, public ChannelCalibrationFields
{
public:
    QR5400ChCalBlock() : CommonParameterBlock(QStringLiteral("CH_CAL")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

private:
    BlockRecord m_raw{kImageSize};
};
