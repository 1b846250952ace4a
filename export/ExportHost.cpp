/*
 * Keeps the installed host in a global pointer; current() falls back to a default instance that
 * does nothing.
 */
#include "export/ExportHost.h"

namespace {
ExportHost g_neutral;
ExportHost* g_host = nullptr;
} // namespace

ExportHost& ExportHost::current()
{
    return g_host ? *g_host : g_neutral;
}

ExportHost* ExportHost::install(ExportHost* host)
{
    ExportHost* previous = g_host;
    g_host = host;
    return previous;
}
