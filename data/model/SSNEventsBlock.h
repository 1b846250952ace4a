#pragma once
// "EventsBlock" (session events) and "GasEventBlock" (one gas's events): a plain run of event
// records with no count field, in one of two layouts:
//   V0, 8 bytes:  0 u32 packed word A | 4 u32 packed word B   (the instrument words of Event)
//   V1, 12 bytes: 0 u16 event code | 2 u16 event type | 4 f64 event time (OLE date)
// The writer always writes V1; which reader applies depends on the container kind.

#include <cstdint>
#include <vector>

#include "data/model/Event.h"
#include "data/model/RecordIO.h"

class SSNEventsBlock
{
public:
    struct SESSION_EVENT_V0
    {
        std::uint32_t wordA = 0;
        std::uint32_t wordB = 0;
    };
    struct SESSION_EVENT_V1
    {
        std::uint16_t type = 0;
        std::uint16_t code = 0;
        double time = 0.0; // OLE date value
    };
    static constexpr int kV0Size = 8;
    static constexpr int kV1Size = 12;

    SSNEventsBlock() = default;
    virtual ~SSNEventsBlock() = default;

    // Replaces `out` with the V1 list (N x 12 bytes). Always true.
    bool ToBytes(QByteArray& out) const;
    // A size that is not a multiple of the record size is refused (false, nothing read); otherwise
    // the list is rebuilt with size / record-size records.
    bool FromBytesV0(const QByteArray& in);
    bool FromBytesV1(const QByteArray& in);
    // The reader of the container kind: V0 for kind 0, V1 for any other.
    bool FromBytesOfKind(const QByteArray& in, int kind)
    {
        return kind == 0 ? FromBytesV0(in) : FromBytesV1(in);
    }

    std::vector<SESSION_EVENT_V0> eventsV0;
    std::vector<SESSION_EVENT_V1> eventsV1;

    // The session's and the gases' event lists in these records, shared by Session and Gas storage:
    // the V1 list of `events` (type, code, stored time), as both write it...
    static SSNEventsBlock FromEvents(const std::vector<EventPtr>& events);
    // ...and the events of a block read as V0 (kind 0) or V1 (any other kind), for `family`, in block
    // order; false, with `out` untouched, when the reader refuses the size.
    static bool ReadEvents(const QByteArray& bytes, int kind, int family, std::vector<EventPtr>& out);
};
