/*
 * Serialises the graph options block in both directions through the one shared Fields list, so the
 * writer and the reader always walk the same field order.
 */
#include "data/model/SSNGraphOptionsBlock.h"

bool SSNGraphOptionsBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(kSize);
    Fields(*this, o);
    out = o.take();
    return true;
}

bool SSNGraphOptionsBlock::FromBytes(const QByteArray& in)
{
    return ReadRecord(*this, in, [](SSNGraphOptionsBlock& r, RecordIn& v) { Fields(r, v); });
}
