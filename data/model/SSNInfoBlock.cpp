/*
 * Converts the session info record, writing the linearisation flag last and reading it only from a
 * full 1750-byte block.
 */
#include "data/model/SSNInfoBlock.h"

bool SSNInfoBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(kSize);
    Fields(*this, o);
    o.field(linearisationFlag);
    out = o.take();
    return true;
}

bool SSNInfoBlock::FromBytes(const QByteArray& in)
{
    if (in.size() < kOlderSize)
        return false;
    return ReadRecord(*this, in, [&](SSNInfoBlock& r, RecordIn& v) {
        Fields(r, v);
        // Reset so that a 1749-byte block never keeps a flag from earlier.
        r.linearisationFlag = 0;
        if (in.size() == kSize) // any other size takes the flag as 0
            v.field(r.linearisationFlag);
    });
}
