/*
 * Gives the real sleep and clock: sleep blocks only for a positive count, and nowMs counts
 * steady_clock milliseconds from its epoch.
 */
#include "comms/serial/SerialTiming.h"

#include <chrono>
#include <thread>

SerialTiming SerialTiming::Real()
{
    SerialTiming t;
    t.sleep = [](int ms) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    t.nowMs = [] {
        return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
    };
    return t;
}
