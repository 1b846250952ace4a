#pragma once
// The chart module's table (export/ChartModuleApi.h), loaded the first time it is asked for and kept
// until the program ends. Where the module's code is linked in (tests, benchmarks) the table is there
// from the start and nothing is loaded.
// User-interface thread only.

#include <functional>

#include <QString>

struct ChartModuleApi;

// The table; null when the module cannot be loaded, after telling the user why (once per request:
// "... could not be loaded (reason). Reinstall the program.").
const ChartModuleApi* ChartModule();
// The same without telling anyone: null with `why` set.
const ChartModuleApi* ChartModule(QString& why);
// The table when it is already there; never loads.
const ChartModuleApi* LoadedChartModule();
// Runs `connect` with the table as soon as it is there: now when it already is, else right after the
// module is loaded (the shell installs its hosts into the module's code this way). One at a time: a
// later call replaces an earlier one not yet run.
void WhenChartModuleLoaded(std::function<void(const ChartModuleApi&)> connect);

// Tests: look for the module in `folder` only and ignore the code linked in (empty: back to normal).
void SetChartModuleFolder(const QString& folder);
