#pragma once
// Figures printed beside the limits they are judged by. A benchmark program hands its list of ratios
// to RunBenchmarksWithRatios in place of benchmark::RunSpecifiedBenchmarks: the benchmarks run and
// print as usual, then one table gives each figure, its limit and their ratio against the goal, with
// the load average of the machine at the end of the run. With --benchmark_repetitions the medians are
// used. A ratio whose benchmarks did not both run (a filter left one out) is not printed.

#include <string>
#include <vector>

namespace bench {

struct Ratio
{
    enum class Measure
    {
        CpuTime,  // processor time per iteration (the process's, for a benchmark that measures it)
        RealTime, // wall-clock time per iteration
        Counter   // a user counter of each benchmark: `figureCounter`, `limitCounter`
    };
    std::string what;   // what the figure is, as printed
    std::string figure; // the benchmark's function name (BM_...)
    std::string limit;  // the benchmark of the limit (may be the same one, with another counter)
    double goal = 1.0;  // the ratio figure / limit must stay at or below it
    Measure measure = Measure::CpuTime;
    std::string figureCounter;
    std::string limitCounter;
    std::string unit; // of the counters, as printed
};

// The command line with `defaults` added where it does not name them itself (each default is a whole
// "--flag=value" argument; a flag is taken as named when an argument begins with "--flag"), for
// benchmark::Initialize; the strings of `defaults` must outlive the result's use. Ends with a null.
std::vector<char*> ArgumentsWithDefaults(int argc, char** argv, const std::vector<std::string>& defaults);

// Runs the benchmarks the command line selects and prints the ratios; returns the number of ratios
// above their goals.
int RunBenchmarksWithRatios(const std::vector<Ratio>& ratios);

// The resident memory of this process now (VmRSS of /proc/self/status), in MiB; 0 where it cannot be read.
double ResidentMegabytes();

} // namespace bench
