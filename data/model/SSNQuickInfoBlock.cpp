/*
 * Converts the quick-info summary through the shared Fields list, which keeps the writer and the
 * reader in one field order.
 */
#include "data/model/SSNQuickInfoBlock.h"

bool SSNQuickInfoBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(kSize);
    Fields(*this, o);
    out = o.take();
    return true;
}

bool SSNQuickInfoBlock::FromBytes(const QByteArray& in)
{
    return ReadRecord(*this, in, [](SSNQuickInfoBlock& r, RecordIn& v) { Fields(r, v); });
}
