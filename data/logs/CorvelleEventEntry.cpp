/*
 * Parses one 6-byte event record: seconds from bytes 0-3, code from byte 4, kind from byte 5's low
 * six bits.
 */
#include "data/logs/CorvelleEventEntry.h"

#include "platform/ByteReader.h"

bool CorvelleEventEntry::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    const ByteReader r(image);
    m_seconds = r.u32At(0);
    m_code = r.u8At(4);
    m_kind = r.u8At(5) & 0x3F;
    return true;
}
