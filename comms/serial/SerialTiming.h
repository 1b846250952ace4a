#pragma once
// The serial comms' sleeps and clock, injectable so that tests run fast. The defaults sleep the
// calling (user-interface) thread and read a monotonic millisecond clock. Time-outs are counted in
// ticks (CCommsBase::kTickMs each), not read from this clock; the clock only measures transfer rates.

#include <cstdint>
#include <functional>

struct SerialTiming
{
    std::function<void(int ms)> sleep;   // blocks for `ms` milliseconds
    std::function<std::int64_t()> nowMs; // milliseconds of a monotonic clock

    static SerialTiming Real();
};
