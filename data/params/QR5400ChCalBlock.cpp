/*
 * Checks the CH_CAL image size and records its checksum, then lets DecodeCalibration fill the
 * members from m_raw. Writing calls EncodeCalibration and stores a new checksum.
 */
#include "QR5400ChCalBlock.h"

bool QR5400ChCalBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    RecordChecksum(image);
    m_raw.assign(image);
    DecodeCalibration(m_raw);
    return true;
}

bool QR5400ChCalBlock::ToBytes(QByteArray& image)
{
    EncodeCalibration(m_raw);
    image = m_raw.bytes();
    StoreChecksum(image);
    return true;
}
