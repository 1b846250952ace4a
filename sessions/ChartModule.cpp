#include "sessions/ChartModule.h"

#include <utility>

#include "export/ChartModuleApi.h"
#include "platform/ProgramModule.h"
#include "platform/Prompt.h"

// Defined where the module's code is linked into the program (tests, benchmarks); null in the
// program, which loads the module instead.
extern "C" __attribute__((weak)) const ChartModuleApi* trelvix_chart_module();

namespace {

struct ModuleState
{
    // Never unloaded: the windows, charts and print jobs it makes run its code until the program ends.
    ProgramModuleEntry module{kChartModuleFileName, TRELVIX_CHART_MODULE_ENTRY,
                              QStringLiteral("Sessions cannot be shown or printed: the chart module (%1) "
                                             "could not be loaded (%2). Reinstall the program."),
                              true}; // a module of another build fails here, not at a later call
    const ChartModuleApi* api = nullptr;
    std::function<void(const ChartModuleApi&)> connect;
};

ModuleState& state()
{
    static ModuleState s;
    return s;
}

const ChartModuleApi* linkedIn()
{
    return state().module.Folder().isEmpty() && trelvix_chart_module ? trelvix_chart_module() : nullptr;
}

} // namespace

const ChartModuleApi* ChartModule(QString& why)
{
    ModuleState& s = state();
    if (!s.api) {
        s.api = linkedIn();
        if (!s.api) {
            auto entry = reinterpret_cast<TrelvixChartModuleEntry>(s.module.Get(why));
            s.api = entry ? entry() : nullptr;
        }
        if (s.api && s.connect)
            std::exchange(s.connect, nullptr)(*s.api);
    }
    return s.api;
}

const ChartModuleApi* ChartModule()
{
    QString why;
    const ChartModuleApi* api = ChartModule(why);
    if (!api)
        Prompt::current().stop(why, QStringLiteral("Trelvix"));
    return api;
}

const ChartModuleApi* LoadedChartModule()
{
    ModuleState& s = state();
    if (!s.api && linkedIn())
        ChartModule(); // linked in: there from the start
    return s.api;
}

void WhenChartModuleLoaded(std::function<void(const ChartModuleApi&)> connect)
{
    ModuleState& s = state();
    if (!connect) {
        s.connect = nullptr;
        return;
    }
    if (const ChartModuleApi* api = LoadedChartModule())
        connect(*api);
    else
        s.connect = std::move(connect);
}

void SetChartModuleFolder(const QString& folder)
{
    ModuleState& s = state();
    s.module.UseFolder(folder);
    s.api = nullptr;
}
