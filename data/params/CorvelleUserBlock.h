#pragma once
// "USER", 128 bytes: user settings of a K7, Tlm or NX unit.
//   0-1     checksum
//   2       options A: the whole word, and bits 0, 1, 3-7 decoded (see kA*); bit 2 and bits 8-15 live
//           only in the whole word
//   4       options B: the whole word, and bits 0-3 decoded (see kB*)
//   6, 8    user words 1 and 2
//   10-11   not used (kept as read)
//   12      log interval, seconds (16-bit)
//   14-25   not used (kept as read)
//   26      telemetry average alarm level x 10;  28 low alarm level x 10;  30 high alarm level x 10
//   32      telemetry transmission interval, seconds (32-bit)
//   36-39   not used (kept as read)
//   40      calibration level x 10
//   42-48   user words 3 to 6
//   50-113  text 64, site identification
//   114-127 not used (kept as read)
// Writing takes each options word whole from its member, then sets the decoded flags into it.

#include <array>
#include <cstdint>

#include <QString>

#include "data/core/CorvelleCommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class CorvelleUserBlock : public CorvelleCommonParameterBlock
{
public:
    static constexpr int kImageSize = 128;

    // Bits of optionsA / optionsAFlags.
    static constexpr int kAAutoStart = 0;
    static constexpr int kARollingLog = 1; // 1 rolling, 0 stop when full
    static constexpr int kALogTemperature = 3;
    static constexpr int kALogBatteryVoltage = 4;
    static constexpr int kALogAverage = 5; // 1 average, 0 instantaneous
    static constexpr int kAKeyLock = 6;
    static constexpr int kALogSignalStrength = 7;
    static constexpr std::uint16_t kOptionsADecoded = 0x00FB;
    // Bits of optionsB / optionsBFlags.
    static constexpr int kBSuppressNegative = 0;
    static constexpr int kBOptionFlag = 1;
    static constexpr int kBFahrenheit = 2; // 1 Fahrenheit, 0 Celsius
    static constexpr int kBNetworkTimeSync = 3;
    static constexpr std::uint16_t kOptionsBDecoded = 0x000F;

    CorvelleUserBlock() : CorvelleCommonParameterBlock(QStringLiteral("USER")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::uint16_t optionsA = 0;
    std::array<bool, 16> optionsAFlags{};
    std::uint16_t optionsB = 0;
    std::array<bool, 16> optionsBFlags{};
    std::int32_t userWord1 = 0;
    std::int32_t userWord2 = 0;
    std::int32_t logIntervalSeconds = 0;
    std::int32_t telemetryAverageAlarm = 0; // x 10
    std::int32_t telemetryLowAlarm = 0;     // x 10
    std::int32_t telemetryHighAlarm = 0;    // x 10
    std::int32_t transmissionIntervalSeconds = 0;
    std::int32_t calibrationLevel = 0; // x 10
    std::array<std::int32_t, 4> userWord3To6{};
    QString siteId;

private:
    BlockRecord m_raw{kImageSize};
};
