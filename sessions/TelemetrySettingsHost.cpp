#include "sessions/TelemetrySettingsHost.h"

namespace {
TelemetrySettingsHost* g_host = nullptr;
}

TelemetrySettingsHost* TelemetrySettingsHost::Installed()
{
    return g_host;
}

void TelemetrySettingsHost::Install(TelemetrySettingsHost* host)
{
    g_host = host;
}
