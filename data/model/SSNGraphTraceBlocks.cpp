#include "SSNGraphTraceBlocks.h"

#include <cmath>

namespace {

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
    RecordOut o(entries.size() * kEntrySize);
    for (const auto& e : entries) {
        o.field(e.xMin);
        o.field(e.xMax);
        o.field(e.yMin);
        o.field(e.yMax);
    }
    out = o.take();
    return true;
}

bool SSNGraphTraceZoomBlock::FromBytes(const QByteArray& in)
{
    std::vector<ZOOM_INFO> list(std::size_t(in.size() / kEntrySize));
    RecordIn v(in);
    for (auto& e : list) {
        v.field(e.xMin);
        v.field(e.xMax);
        v.field(e.yMin);
        v.field(e.yMax);
    }
    entries = std::move(list);
    return true;
}

bool SSNGraphTraceLabelBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(labels.size() * kRecordSize);
    for (const auto& l : labels)
        LabelFields(l, o);
    out = o.take();
    return true;
}

bool SSNGraphTraceLabelBlock::FromBytes(const QByteArray& in)
{
    std::vector<LABEL_INFO> list(std::size_t(in.size() / kRecordSize));
    RecordIn v(in);
    for (auto& l : list)
        LabelFields(l, v);
    labels = std::move(list);
    return true;
}
