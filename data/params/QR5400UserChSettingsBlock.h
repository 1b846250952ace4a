#pragma once
// "CH_USER", 24 bytes, one per channel (0..5): the user's alarm and calibration levels of a 5400
// channel. Every level is a raw count of the channel's decimal places (shown and entered through the
// same channel's QR5400ChCfgBlock::ValueToText / ValueFromText). An alarm level of 0 is off.
//   0-1   checksum
//   2     high latching alarm        4  high non-latching alarm
//   6     low latching alarm         8  low non-latching alarm
//   10    STEL latching alarm        12 TWA latching alarm
//   14    calibration level          16 second calibration level
//   18    authorised calibration     20 second authorised calibration level
//   22    channel options: bits 0-1 logged value (0 instantaneous, 1 peak high, 2 peak low, 3 average);
//         bits 4-5 STEL period (0: 15, 1: 30, 2: 60 minutes); bit 15 log this channel; other bits kept

#include <cstdint>

#include "data/core/CommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class QR5400UserChSettingsBlock : public CommonParameterBlock
{
public:
    static constexpr int kImageSize = 24;

    QR5400UserChSettingsBlock() : CommonParameterBlock(QStringLiteral("CH_USER")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::int32_t highLatchingAlarm = 0;
    std::int32_t highNonLatchingAlarm = 0;
    std::int32_t lowLatchingAlarm = 0;
    std::int32_t lowNonLatchingAlarm = 0;
    std::int32_t stelLatchingAlarm = 0;
    std::int32_t twaLatchingAlarm = 0;
    std::int32_t calibrationLevel = 0;
    std::int32_t secondCalibrationLevel = 0;
    std::int32_t authCalibrationLevel = 0;
    std::int32_t secondAuthCalibrationLevel = 0;
    std::int32_t loggedValue = 0; // options bits 0-1
    std::int32_t stelPeriod = 0;  // options bits 4-5
    bool logChannel = false;      // options bit 15

private:
    BlockRecord m_raw{kImageSize};
};
