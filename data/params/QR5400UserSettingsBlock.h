#pragma once
// "USER", 158 bytes: user settings of a 5400 unit.
//   0-1   checksum
//   2     logging flags (bits 0-4, see kLog*)
//   4     display flags (bits 0-7, see kDisplay*)
//   6     user calibration-due interval, days (16-bit)
//   8     authorised calibration-due interval, days (16-bit)
//   10    watchdog interval, seconds (8-bit)
//   11    backlight time, seconds (8-bit)
//   12    log interval, seconds (16-bit)
//   14 + 4g (g = 0..5)  LEL response factor of LEL gas g: 32-bit float relative to methane (1.0 = 100 %)
//   38 + 20g (g = 0..5) text 20, name of LEL gas g

#include <array>
#include <cstdint>

#include <QString>

#include "data/core/CommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class QR5400UserSettingsBlock : public CommonParameterBlock
{
public:
    static constexpr int kImageSize = 158;
    static constexpr int kLelGasCount = 6;

    // Bits of loggingFlags.
    static constexpr int kLogEnabled = 0;
    static constexpr int kLogRolling = 1; // 1 rolling log, 0 stop when the memory is full
    static constexpr int kLogAllStelTwa = 2;
    static constexpr int kLogFlag4 = 3;
    static constexpr int kLogBatteryVolts = 4;
    static constexpr std::uint16_t kLoggingDecoded = 0x001F;
    // Bits of displayFlags.
    static constexpr int kDisplayAllPeaks = 0;
    static constexpr int kDisplayAllStelTwa = 1;
    static constexpr int kDisplayTwa12Hours = 2; // 0: 8 hours
    static constexpr int kDisplayOfferDisableAudio = 3;
    static constexpr int kDisplayBeeperOn = 4;
    static constexpr int kDisplayFlashingTopLeds = 5; // 0: left and right LEDs
    static constexpr int kDisplayUserCalDueAlarm = 6;
    static constexpr int kDisplayAuthCalDueAlarm = 7;
    static constexpr std::uint16_t kDisplayDecoded = 0x00FF;

    QR5400UserSettingsBlock() : CommonParameterBlock(QStringLiteral("USER")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::array<bool, 16> loggingFlags{};
    std::array<bool, 16> displayFlags{};
    std::int32_t userCalDueDays = 0;
    std::int32_t authCalDueDays = 0;
    std::int32_t watchdogSeconds = 0;
    std::int32_t backlightSeconds = 0;
    std::int32_t logIntervalSeconds = 0;
    std::array<float, kLelGasCount> lelFactor{};
    std::array<QString, kLelGasCount> lelGasName;

private:
    BlockRecord m_raw{kImageSize};
};
