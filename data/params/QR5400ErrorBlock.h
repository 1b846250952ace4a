#pragma once
// "ERROR", any size: the unit's error record, held and written back byte for byte (no checksum).

#include <QByteArray>

#include "data/core/CommonParameterBlock.h"

class QR5400ErrorBlock : public CommonParameterBlock
{
public:
    QR5400ErrorBlock() : CommonParameterBlock(QStringLiteral("ERROR")) {}

    // Takes the whole image whatever its size; always true.
    bool FromBytes(const QByteArray& image) override
    {
        bytes = image;
        return true;
    }
    bool ToBytes(QByteArray& image) override
    {
        image = bytes;
        return true;
    }

    QByteArray bytes;
};
