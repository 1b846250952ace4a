/*
 * Keeps the one installed GraphHost in a file-level pointer; install swaps it and returns the old
 * one.
 */
#include "graph/GraphHost.h"

namespace {
GraphHost* g_host = nullptr;
}

GraphHost* GraphHost::current()
{
    return g_host;
}

GraphHost* GraphHost::install(GraphHost* host)
{
    GraphHost* previous = g_host;
    g_host = host;
    return previous;
}
