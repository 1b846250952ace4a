/*
 * Packs and unpacks the event records of a session or a gas. V0Fields and V1Fields each list one
 * layout's fields once, and the same list drives both the writer and the readers. FromEvents and
 * ReadEvents move between these records and Event objects, with times passing through ModelTime's
 * stored-value rule.
 */
#include "data/model/SSNEventsBlock.h"

#include "data/model/ModelTime.h"

namespace {

// The fields of one event, in byte order.
template <class E, class V> void V0Fields(E& e, V& v)
{
    v.field(e.wordA);
    v.field(e.wordB);
}

template <class E, class V> void V1Fields(E& e, V& v)
{
    // The bytes hold code before type, while the struct declares type first, so brace initialisers
    // follow the struct and not the byte order.
    v.field(e.code);
    v.field(e.type);
    v.field(e.time);
}

} // namespace

bool SSNEventsBlock::ToBytes(QByteArray& out) const
{
    out = WriteRecordList(eventsV1, kV1Size, [](const SESSION_EVENT_V1& e, RecordOut& o) { V1Fields(e, o); });
    return true;
}

bool SSNEventsBlock::FromBytesV0(const QByteArray& in)
{
    // A 20-byte block is refused rather than read as two events with 4 bytes dropped; an empty
    // block gives an empty list.
    if (in.size() % kV0Size != 0)
        return false;
    eventsV0 = ReadRecordList<SESSION_EVENT_V0>(in, kV0Size,
                                                [](SESSION_EVENT_V0& e, RecordIn& v) { V0Fields(e, v); });
    return true;
}

bool SSNEventsBlock::FromBytesV1(const QByteArray& in)
{
    if (in.size() % kV1Size != 0)
        return false;
    eventsV1 = ReadRecordList<SESSION_EVENT_V1>(in, kV1Size,
                                                [](SESSION_EVENT_V1& e, RecordIn& v) { V1Fields(e, v); });
    return true;
}

SSNEventsBlock SSNEventsBlock::FromEvents(const std::vector<EventPtr>& events)
{
    SSNEventsBlock block;
    block.eventsV1.reserve(events.size());
    for (const auto& e : events)
        block.eventsV1.push_back(
            {std::uint16_t(e->GetType()), std::uint16_t(e->GetCode()), ModelTime::StoredValue(e->GetTime())});
    return block;
}

bool SSNEventsBlock::ReadEvents(const QByteArray& bytes, int kind, int family, std::vector<EventPtr>& out)
{
    SSNEventsBlock r;
    if (!r.FromBytesOfKind(bytes, kind))
        return false;
    std::vector<EventPtr> events;
    if (kind == 0) {
        for (const auto& e : r.eventsV0)
            events.push_back(EventPtr(new Event(e.wordA, e.wordB, family)));
    } else {
        for (const auto& e : r.eventsV1)
            events.push_back(
                EventPtr(new Event(e.code, e.type, ModelTime::DateFromStoredValue(e.time), family)));
    }
    // `out` changes only after every record has become an event.
    out = std::move(events);
    return true;
}
