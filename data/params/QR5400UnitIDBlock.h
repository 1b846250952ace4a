#pragma once
// "INST_INFO", 48 bytes: identity of a 5400 unit.
//   0-1   checksum
//   2     identity byte
//   3     not used: not read, written as 0
//   4-7   text 4, short identity text
//   8     serial number (16-bit)
//   10-21 text 12, firmware version
//   22-43 text 22, identity text
//   44    date of manufacture (packed date)

#include <cstdint>

#include <QString>

#include "data/core/CommonParameterBlock.h"
#include "data/params/BlockRecord.h"

class QR5400UnitIDBlock : public CommonParameterBlock
{
public:
    static constexpr int kImageSize = 48;

    QR5400UnitIDBlock() : CommonParameterBlock(QStringLiteral("INST_INFO")) {}

    bool FromBytes(const QByteArray& image) override;
    bool ToBytes(QByteArray& image) override;

    std::int32_t identityByte = 0;
    QString shortIdentity;
    std::int32_t serialNumber = 0;
    QString firmwareVersion;
    QString identityText;
    OleDateTime manufactureDate = OleDateTime::invalid();

private:
    BlockRecord m_raw{kImageSize};
};
