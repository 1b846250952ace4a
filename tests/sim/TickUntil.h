#pragma once
// Drives a comms object against a simulated unit: ticks it about every half millisecond and lets Qt
// deliver its events until `done`, for at most `seconds` of wall time. User-interface thread only.

#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>

template <class Comms>
bool TickUntil(Comms& comms, const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        comms.OnTick();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}
