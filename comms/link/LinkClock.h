#pragma once
// The millisecond clock the link's retry and wait rules read; tests give a fake one.

#include <chrono>
#include <cstdint>

class LinkClock
{
public:
    virtual ~LinkClock() = default;
    virtual std::int64_t NowMs() = 0;

    // The steady clock.
    static LinkClock& Steady();
};

class SteadyLinkClock final : public LinkClock
{
public:
    std::int64_t NowMs() override
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

inline LinkClock& LinkClock::Steady()
{
    static SteadyLinkClock clock;
    return clock;
}
