#pragma once
// One session of a 5400 or K7/Tlm/NX log memory as the worker tests describe it, and the log memory of
// a list of them. Each family's test derives its session from FlashSessionLayout and gives it a
// WriteTo(FlashImageBuilder&) that writes that family's records around the shared rows and events.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QByteArray>

#include "tests/data/logs5400k7/FlashImageBuilder.h"

struct FlashSessionLayout
{
    std::uint16_t tag = 1;
    FlashImageBuilder::Stamp stamp;
    std::vector<std::vector<std::uint16_t>> rows;
    struct Ev
    {
        std::uint32_t seconds;
        std::uint8_t code, kind;
    };
    std::vector<Ev> events;

    // The "DATA" rows in order, then the events.
    void WriteRowsAndEvents(FlashImageBuilder& b) const
    {
        for (const auto& r : rows)
            b.Data(r);
        for (const auto& e : events)
            b.Event(e.seconds, e.code, e.kind);
    }
};

// A session of one channel of one trace: three rows of one word (first, first + 1, first + 2), 30
// seconds to the end.
template <class SessionT> SessionT SimpleFlashSession(std::uint16_t tag, std::uint16_t first)
{
    SessionT s;
    s.tag = tag;
    s.stamp.rows = 3;
    s.stamp.secondsToEnd = 30;
    s.rows = {{first}, {std::uint16_t(first + 1)}, {std::uint16_t(first + 2)}};
    return s;
}

// The log memory holding `sessions`, written in order.
template <class SessionT> QByteArray FlashMemory(std::initializer_list<SessionT> sessions)
{
    FlashImageBuilder b;
    for (const auto& s : sessions)
        s.WriteTo(b);
    return b.Build();
}
