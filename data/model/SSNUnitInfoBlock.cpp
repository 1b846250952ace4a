/*
 * Converts the current unit-info form both ways and reads the older form, which has no writer.
 */
#include "data/model/SSNUnitInfoBlock.h"

bool SSNUnitInfoBlockSessVer16::ToBytes(QByteArray& out) const
{
    RecordOut o(kSize);
    Fields(*this, o);
    out = o.take();
    return true;
}

bool SSNUnitInfoBlockSessVer16::FromBytes(const QByteArray& in)
{
    return ReadRecord(*this, in, [](SSNUnitInfoBlockSessVer16& r, RecordIn& v) { Fields(r, v); });
}

bool SSNUnitInfoBlock::FromBytes(const QByteArray& in)
{
    return ReadRecord(*this, in, [](SSNUnitInfoBlock& r, RecordIn& v) {
        // The older form lists its fields inline. Its single 32-bit serial number puts every later
        // field four bytes lower than in the current form, so firmware sits at 6 instead of 10.
        v.field(r.family);
        v.field(r.serialNumber);
        v.field(r.firmwareVersion);
        v.field(r.instrumentName);
        v.field(r.unitInfoFlag);
        v.field(r.calibrationYear);
        v.field(r.calibrationMonth);
        v.field(r.calibrationDay);
        v.field(r.typeByte);
    });
}
