#include "bench/Ratios.h"

#include <cstdio>
#include <fstream>
#include <map>

#include <benchmark/benchmark.h>

namespace bench {

namespace {

// The console output as usual, and every run kept: by function name, the median of a repeated
// benchmark in place of its single runs.
class KeepingReporter : public benchmark::ConsoleReporter
{
public:
    struct Kept
    {
        double cpu = 0;
        double real = 0;
        benchmark::TimeUnit unit = benchmark::kNanosecond;
        benchmark::UserCounters counters;
        bool median = false;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            Kept& kept = m_kept[run.run_name.function_name];
            if (kept.median && !median)
                continue;
            kept = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime(), run.time_unit, run.counters, median};
        }
    }

    const Kept* Find(const std::string& name) const
    {
        const auto it = m_kept.find(name);
        return it == m_kept.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Kept> m_kept;
};

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

bool Value(const KeepingReporter::Kept& kept, Ratio::Measure measure, const std::string& counter,
           double& value, std::string& text)
{
    char buffer[64];
    if (measure == Ratio::Measure::Counter) {
        const auto it = kept.counters.find(counter);
        if (it == kept.counters.end())
            return false;
        value = it->second.value;
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
    } else {
        value = measure == Ratio::Measure::CpuTime ? kept.cpu : kept.real;
        std::snprintf(buffer, sizeof buffer, "%.2f %s", value, benchmark::GetTimeUnitString(kept.unit));
    }
    text = buffer;
    return true;
}

} // namespace

std::vector<char*> ArgumentsWithDefaults(int argc, char** argv, const std::vector<std::string>& defaults)
{
    std::vector<char*> args(argv, argv + argc);
    for (const std::string& flag : defaults) {
        const std::string name = flag.substr(0, flag.find('='));
        bool named = false;
        for (int i = 1; i < argc && !named; ++i)
            named = std::string(argv[i]).rfind(name, 0) == 0;
        if (!named)
            args.push_back(const_cast<char*>(flag.c_str()));
    }
    args.push_back(nullptr);
    return args;
}

int RunBenchmarksWithRatios(const std::vector<Ratio>& ratios)
{
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    int above = 0;
    bool header = false;
    for (const Ratio& r : ratios) {
        const KeepingReporter::Kept* figure = reporter.Find(r.figure);
        const KeepingReporter::Kept* limit = reporter.Find(r.limit);
        double f = 0, l = 0;
        std::string ft, lt;
        if (!figure || !limit || !Value(*figure, r.measure, r.figureCounter, f, ft) ||
            !Value(*limit, r.measure, r.limitCounter, l, lt) || l <= 0)
            continue;
        // Times of the two benchmarks in one unit.
        if (r.measure != Ratio::Measure::Counter && figure->unit != limit->unit) {
            const auto perSecond = [](benchmark::TimeUnit u) { return benchmark::GetTimeUnitMultiplier(u); };
            f = f / perSecond(figure->unit) * perSecond(limit->unit);
        }
        if (!header) {
            std::printf("\n%-52s %14s   %-30s %14s %7s %8s\n", "figure", "", "limit", "", "ratio", "goal");
            header = true;
        }
        const double ratio = f / l;
        const bool met = ratio <= r.goal;
        above += met ? 0 : 1;
        const std::string measure = r.measure == Ratio::Measure::CpuTime    ? " (cpu)"
                                    : r.measure == Ratio::Measure::RealTime ? " (real)"
                                                                            : " " + r.unit;
        const std::string limitName = r.limitCounter.empty() ? r.limit : r.limit + ":" + r.limitCounter;
        std::printf("%-52s %14s   %-30s %14s %7.2f  <= %.2f %s\n", (r.what + measure).c_str(), ft.c_str(),
                    limitName.c_str(), lt.c_str(), ratio, r.goal, met ? "met" : "NOT MET");
    }
    if (header)
        std::printf("load average at the end: %s\n", LoadAverage().c_str());
    return above;
}

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

} // namespace bench
