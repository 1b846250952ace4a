/*
 * Reads a 36-byte calibration image into the members and writes them back over the kept image,
 * storing the checksum last.
 */
#include "CorvelleChCalBlock.h"

bool CorvelleChCalBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    DecodeCalibration(m_raw);
    return true;
}

bool CorvelleChCalBlock::ToBytes(QByteArray& image)
{
    EncodeCalibration(m_raw);
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}
