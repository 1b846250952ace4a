#include "graph/GraphExportHost.h"

namespace {
GraphExportHost* g_host = nullptr;
} // namespace

GraphExportHost* GraphExportHost::current()
{
    return g_host;
}

GraphExportHost* GraphExportHost::install(GraphExportHost* host)
{
    GraphExportHost* previous = g_host;
    g_host = host;
    return previous;
}
