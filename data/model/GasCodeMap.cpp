/*
 * Keeps one process-wide map from upper-case gas names to codes, filled from a fixed table and
 * guarded by a single mutex; lookups build it on first use and add any unknown name.
 */
#include "data/model/GasCodeMap.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<QString, int> g_map; // guarded by g_mutex

// Caller must hold g_mutex; emplace skips names already present, so a second build keeps earlier
// entries.
void BuildLocked()
{
    static const struct
    {
        const char* name;
        int code;
    } kNames[] = {
        {"TEMPERATURE", 0}, {"O2", 1},
        {"CH4", 2},         {"CO", 3},
        {"H2S", 4},         {"NO2", 5},
        {"NO", 6},          {"H2", 7},
        {"CO2", 8},         {"SO2", 9},
        {"CL2", 10},        {"HCN", 11},
        {"NH3", 12},        {"VOC", 13},
        {"RH", 14},         {"HCL", 15},
        {"O3", 16},         {"ETO", 17},
        {"JET", 19},        {"PEN", 20},
        {"HEX", 21},        {"PRO", 22},
        {"PH3", 23},        {"BATTERY VOLTAGE", 24},
        {"RAW GAS", 25},    {"GPRS SIGNAL STRENGTH", 26},
    };
    for (const auto& n : kNames)
        g_map.emplace(QString::fromLatin1(n.name), n.code);
}

} // namespace

void BuildGasCodeMap()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    BuildLocked();
}

int GasCodeFromName(const QString& name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_map.empty())
        BuildLocked();
    // emplace inserts code 0 only when the name is absent, so an unknown name becomes a map entry
    // and GasCodeMapContains then reports true for it.
    return g_map.emplace(name.toUpper(), 0).first->second;
}

bool GasCodeMapContains(const QString& name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_map.count(name.toUpper()) != 0;
}
