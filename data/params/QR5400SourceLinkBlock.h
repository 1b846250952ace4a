#pragma once
// "LINK", 32 bytes: what the configuration of a 5400 unit was built from. No checksum: bytes 0-1 hold
// a stored word that is written back unchanged.
//   0-1    stored word (not decoded)
//   2      link word (16-bit)
//   4-9    link table A, 10-15 link table B, 16-21 link table C: one byte per channel
//   22     feature flags: bits 0-9 decoded; bit 3 = the STEL/TWA options exist, bit 9 = LEL gas
//          selection exists
//   24, 25 link bytes 1 and 2
//   26-29  text 4, configuration file name
//   30     source revision of the configuration (16-bit)

#include <array>
#include <cstdint>

#include <QString>

#include "data/core/CommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class QR5400SourceLinkBlock : public CommonParameterBlock
{
public:
    static constexpr int kImageSize = 32;
    static constexpr std::uint16_t kFeatureFlagsDecoded = 0x03FF;
    static constexpr int kStelTwaOptions = 3; // of featureFlags
    static constexpr int kLelSelection = 9;   // of featureFlags

    QR5400SourceLinkBlock() : CommonParameterBlock(QStringLiteral("LINK")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::uint16_t linkWord = 0;
    std::array<std::int32_t, 6> linkTableA{};
    std::array<std::int32_t, 6> linkTableB{};
    std::array<std::int32_t, 6> linkTableC{};
    std::array<bool, 16> featureFlags{};
    std::int32_t linkByte1 = 0;
    std::int32_t linkByte2 = 0;
    QString configFileName;
    std::int32_t sourceRevision = 0;

private:
    BlockRecord m_raw{kImageSize};
};
