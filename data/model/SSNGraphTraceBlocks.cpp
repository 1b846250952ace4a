/*
 * Converts the four per-trace blocks to and from bytes. The main, label and zoom blocks each send
 * both directions through one field-order function, so the writer and the reader agree by
 * construction. The range block names its three fields separately in each method, and those two
 * lists must stay in step.
 */
#include "data/model/SSNGraphTraceBlocks.h"

#include <cmath>

namespace {

// Used by both the label reader and the label writer; the order of calls here is the on-disk order
// within each label record.
template <class L, class V> void LabelFields(L& l, V& v)
{
    v.field(l.pointIndex);
    v.field(l.byteField);
    v.field(l.xValue);
    v.field(l.yValue);
    v.field(l.xOffset);
    v.field(l.yOffset);
    v.field(l.eventDetailFlag);
    v.field(l.serviceEventFlag);
    v.field(l.systemEventFlag);
    v.field(l.productionLabelFlag);
    v.field(l.slotNumber);
    v.field(l.lastField);
    v.field(l.subsetIndex);
    v.field(l.text);
    v.field(l.secondText);
}

template <class Z, class V> void ZoomFields(Z& z, V& v)
{
    v.field(z.xMin);
    v.field(z.xMax);
    v.field(z.yMin);
    v.field(z.yMax);
}

} // namespace

bool SSNGraphTraceMainBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(kSize);
    Fields(*this, o);
    out = o.take();
    return true;
}

bool SSNGraphTraceMainBlock::FromBytes(const QByteArray& in)
{
    return ReadRecord(*this, in, [](SSNGraphTraceMainBlock& r, RecordIn& v) {
        Fields(r, v);
        // Checked after Fields has filled relativeStart: a NaN, an infinity or anything beyond
        // ±3615897 days clears the flag, while the lambda leaves the value as read.
        r.relativeStartValid = std::isfinite(r.relativeStart) && r.relativeStart >= -kRelativeStartLimit &&
                               r.relativeStart <= kRelativeStartLimit;
    });
}

bool SSNGraphTraceRangeBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(kSize);
    o.field(rangeType);
    o.field(userMaximum);
    o.field(userMinimum);
    out = o.take();
    return true;
}

bool SSNGraphTraceRangeBlock::FromBytes(const QByteArray& in)
{
    // Unlike the main block, any size other than exactly 17 bytes is refused before a field
    // changes, and that includes a longer block.
    if (in.size() != kSize)
        return false;
    RecordIn v(in);
    v.field(rangeType);
    v.field(userMaximum);
    v.field(userMinimum);
    return true;
}

bool SSNGraphTraceZoomBlock::ToBytes(QByteArray& out) const
{
    out = WriteRecordList(entries, kEntrySize, [](const ZOOM_INFO& e, RecordOut& o) { ZoomFields(e, o); });
    return true;
}

bool SSNGraphTraceZoomBlock::FromBytes(const QByteArray& in)
{
    entries = ReadRecordList<ZOOM_INFO>(in, kEntrySize, [](ZOOM_INFO& e, RecordIn& v) { ZoomFields(e, v); });
    return true;
}

bool SSNGraphTraceLabelBlock::ToBytes(QByteArray& out) const
{
    out = WriteRecordList(labels, kRecordSize, [](const LABEL_INFO& l, RecordOut& o) { LabelFields(l, o); });
    return true;
}

bool SSNGraphTraceLabelBlock::FromBytes(const QByteArray& in)
{
    labels =
        ReadRecordList<LABEL_INFO>(in, kRecordSize, [](LABEL_INFO& l, RecordIn& v) { LabelFields(l, v); });
    return true;
}
