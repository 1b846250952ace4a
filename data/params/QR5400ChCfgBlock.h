#pragma once
// "CH_CONFIG", 236 bytes, one per channel (0..5): the sensor of a 5400 channel and its scaling.
// The fields the two families share are described in ChannelConfigFields.h; this block adds:
//   0-1   checksum
//   14    sensor code (index into the family-A sensor table)
//   15    channel byte 1
//   16    sensor flags: bits 0-11, 13-15 decoded (see k*); bit 12 kept as read
//   18    sensor flags 2: bits 0-2 decoded; bit 1 goes negated to the session's gas
//   20    sensor flags 3: bits 0-9 decoded; bit 3 = a second calibration level exists
// Every alarm and calibration level of the channel (QR5400UserChSettingsBlock) is shown and entered
// through ValueToText / ValueFromText of the same channel's block.

#include <array>
#include <cstdint>

#include <QString>

#include "data/core/CommonParameterBlock.h"
#include "data/params/BlockRecord.h"
#include "data/params/ChannelConfigFields.h"

class QR5400ChCfgBlock : public CommonParameterBlock, public ChannelConfigFields
{
public:
    static constexpr int kImageSize = 236;

    // Bits of sensorFlags.
    static constexpr int kChannelPresent = 0;
    static constexpr int kPellistor = 3;
    static constexpr int kStelTwa = 4;
    static constexpr int kLowAlarms = 5;
    static constexpr int kHighLatchingRequired = 9;
    static constexpr int kLowLatchingRequired = 10;
    static constexpr int kStelTwaLatchingRequired = 11;
    static constexpr int kNdir = 13;
    static constexpr int kDualRange = 15;
    static constexpr std::uint16_t kSensorFlagsDecoded = 0xEFFF;
    static constexpr std::uint16_t kSensorFlags2Decoded = 0x0007;
    static constexpr std::uint16_t kSensorFlags3Decoded = 0x03FF;
    static constexpr int kSecondCalibrationLevel = 3; // of sensorFlags3

    QR5400ChCfgBlock() : CommonParameterBlock(QStringLiteral("CH_CONFIG")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    // A raw level as text: with dual range and a level above the switch level, the level divided
    // (integer division) by the second-range divisor with the second range's places; otherwise the
    // first range's places. "%1.*f" of level / 10^places as a single-precision quotient, C locale.
    // A dual-range divisor of 0 shows the level with the first range's places.
    QString ValueToText(std::int32_t level) const;
    // The text's decimal value (C locale; leading blanks and sign allowed, reading stops at the first
    // character that does not belong to the number) times 10^(first range's places), rounded to the
    // nearest integer. A text that holds no number gives 0.
    std::int32_t ValueFromText(const QString& text) const;

    // The same rules as pure functions.
    static QString LevelToText(std::int32_t level, int places);
    static std::int32_t LevelFromText(const QString& text, int places);

    std::int32_t sensorCode = 0;
    std::int32_t channelByte1 = 0;
    std::array<bool, 16> sensorFlags{};
    std::array<bool, 16> sensorFlags2{};
    std::array<bool, 16> sensorFlags3{};

private:
    BlockRecord m_raw{kImageSize};
};
