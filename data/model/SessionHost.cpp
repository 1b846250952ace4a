/*
 * Holds the installed host in one atomic pointer; install swaps it in and hands back the previous
 * one.
 */
#include "data/model/SessionHost.h"

#include <atomic>

namespace {
std::atomic<SessionHost*> g_host{nullptr};
}

SessionHost* SessionHost::current()
{
    return g_host.load();
}

SessionHost* SessionHost::install(SessionHost* host)
{
    return g_host.exchange(host);
}
