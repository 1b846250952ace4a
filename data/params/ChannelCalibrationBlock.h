#pragma once
// The "CH_CAL" block, 36 bytes, over either parameter block base: the 5400 channel calibration
// (QR5400ChCalBlock, over CommonParameterBlock) and the K7/Tlm/NX one (CorvelleChCalBlock, over
// CorvelleCommonParameterBlock) have the same image and the same reading and writing; only the family
// differs. Layout and members in ChannelCalibrationFields.h.

#include <QByteArray>

#include "data/params/BlockRecord.h"
#include "data/params/ChannelCalibrationFields.h"

template <class BaseBlock> class ChannelCalibrationBlock : public BaseBlock, public ChannelCalibrationFields
{
public:
    ChannelCalibrationBlock() : BaseBlock(QStringLiteral("CH_CAL")) {}

    // Wrong size: false, nothing changed. Otherwise the checksum is recorded (a mismatch is kept, not
    // refused), the image kept and its fields decoded.
    bool FromBytes(const QByteArray& image) override
    {
        if (image.size() != kImageSize)
            return false;
        this->RecordChecksum(image);
        m_raw.assign(image);
        DecodeCalibration(m_raw);
        return true;
    }

    // The last image read with the decoded fields encoded over it, and its checksum in bytes 0-1.
    bool ToBytes(QByteArray& image) override
    {
        EncodeCalibration(m_raw);
        image = m_raw.bytes();
        BaseBlock::StoreChecksum(image);
        return true;
    }

private:
    BlockRecord m_raw{kImageSize};
};
