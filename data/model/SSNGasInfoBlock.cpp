/*
 * Writes a gas info block in the current 665-byte layout and reads both that and the older
 * 663-byte one, which share every field except the width of the serial word.
 */
#include "data/model/SSNGasInfoBlock.h"

bool SSNGasInfoBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(kSize);
    CommonFields(*this, o);
    o.field(serialWord);
    TailFields(*this, o);
    out = o.take();
    return true;
}

bool SSNGasInfoBlock::FromBytes(const QByteArray& in)
{
    const bool older = in.size() == kOlderSize;
    if (!older && in.size() < kSize)
        return false;
    return ReadRecord(*this, in, [older](SSNGasInfoBlock& r, RecordIn& v) {
        CommonFields(r, v);
        if (older) {
            std::uint16_t word = 0;
            // The older 16-bit serial word is read into a local word, then widened into the 32-bit
            // field.
            v.field(word);
            r.serialWord = word;
        } else {
            v.field(r.serialWord);
        }
        TailFields(r, v);
    });
}
