/*
 * Converts the 26-byte response-time record, using one field list for writing and reading alike.
 */
#include "data/model/SSNT90Block.h"

bool SSNT90Block::ToBytes(QByteArray& out) const
{
    RecordOut o(kSize);
    Fields(*this, o);
    out = o.take();
    return true;
}

bool SSNT90Block::FromBytes(const QByteArray& in)
{
    return ReadRecord(*this, in, [](SSNT90Block& r, RecordIn& v) { Fields(r, v); });
}
