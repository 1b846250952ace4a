#include "SSNEventsBlock.h"

bool SSNEventsBlock::ToBytes(QByteArray& out) const
{
    RecordOut o(eventsV1.size() * kV1Size);
    for (const auto& e : eventsV1) {
        o.field(e.code);
        o.field(e.type);
        o.field(e.time);
    }
    out = o.take();
    return true;
}

bool SSNEventsBlock::FromBytesV0(const QByteArray& in)
{
    if (in.size() % kV0Size != 0)
        return false;
    std::vector<SESSION_EVENT_V0> list(std::size_t(in.size() / kV0Size));
    RecordIn v(in);
    for (auto& e : list) {
        v.field(e.wordA);
        v.field(e.wordB);
    }
    eventsV0 = std::move(list);
    return true;
}

bool SSNEventsBlock::FromBytesV1(const QByteArray& in)
{
    if (in.size() % kV1Size != 0)
        return false;
    std::vector<SESSION_EVENT_V1> list(std::size_t(in.size() / kV1Size));
    RecordIn v(in);
    for (auto& e : list) {
        v.field(e.code);
        v.field(e.type);
        v.field(e.time);
    }
    eventsV1 = std::move(list);
    return true;
}
