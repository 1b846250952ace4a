// Parsing a full 16 MiB K7 log memory (65,536 pages) of realistic sessions: shifts of 2 to 12 hours at
// a 10 s interval, one gas channel with temperature and battery volts (three words a row), a few alarm
// and unit events per shift. Measured: the whole entry point (worker thread, cutting, parsing,
// sessions), the cutting of the log memory into session containers alone, as the worker cuts it, the
// parse of the cut sessions alone and the release of a parsed log alone; the whole entry point is
// printed beside the CRC pass over the same 16 MiB.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "bench/Ratios.h"
#include "data/logs/Log.h"
#include "data/logs/LogWorker5400SortRecord.h"
#include "data/logs/ParseImageK7.h"
#include "tests/data/logs5400k7/DownloadFixture.h"

namespace {

constexpr int kPages = 65536; // 16 MiB

QByteArray FullK7Memory(int& sessions)
{
    FlashImageBuilder b;
    FlashImageBuilder::Stamp stamp;
    stamp.flags = 0x08 | 0x10;
    stamp.interval = 10;
    sessions = 0;
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (;;) {
        const std::uint32_t rows = 720 + next() % 3600; // 2 to 12 hours
        const int pagesNeeded = int(rows / 36) + 3;
        if (b.PageCount() + pagesNeeded > kPages)
            break;
        stamp.rows = rows;
        stamp.secondsToEnd = rows * stamp.interval;
        stamp.day = 1 + sessions % 28;
        b.BeginSession(std::uint16_t(sessions + 1)).Stamp253(stamp);
        for (std::uint32_t r = 0; r < rows; ++r) {
            const auto gas = std::uint16_t(20 + 15 * std::sin(r / 300.0) + next() % 5);
            b.Data({gas, std::uint16_t(215 + next() % 10), std::uint16_t(3900 - r / 50)});
            if (r % 700 == 350)
                b.Event(r * stamp.interval, std::uint8_t(r % 3), std::uint8_t(r % 1400 == 350 ? 0 : 7));
        }
        b.PeakLevels({{}}).Stamp254(stamp);
        ++sessions;
    }
    QByteArray memory = b.Build();
    memory.append(QByteArray(kPages * 256 - memory.size(), char(0xFF))); // erased rest
    return memory;
}

struct Fixture
{
    int sessions = 0;
    QByteArray flash = FullK7Memory(sessions);
    QByteArray download = fixture::DownloadK7(flash);
};

const Fixture& Image()
{
    static const Fixture f;
    return f;
}

// Parses the full image once per iteration; with `releaseUntimed` each parsed log is released
// outside the timed part.
void ParseFullK7Image(benchmark::State& state, bool releaseUntimed)
{
    const Fixture& f = Image();
    const ImagePtr image(new QByteArray(f.download));
    int parsed = 0;
    for (auto _ : state) {
        LogPtr log(new Log(QStringLiteral("Bench"), QStringLiteral("bench.qel"), 0));
        log->ProcessImageK7(nullptr, image);
        parsed = log->GetSessionCount();
        if (releaseUntimed) {
            state.PauseTiming();
            log.reset();
            state.ResumeTiming();
        }
    }
    state.counters["sessions"] = double(f.sessions);
    state.counters["parsed"] = double(parsed);
    state.SetBytesProcessed(state.iterations() * f.flash.size());
}

void BM_ParseFullK7Image(benchmark::State& state)
{
    ParseFullK7Image(state, false);
}
BENCHMARK(BM_ParseFullK7Image)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime() // processor time of every thread, the parse's own included
    ->UseRealTime();          // the parse runs on its own thread

// The same parse, with each parsed log released outside the timed part (the release of its 914
// sessions, their gases, events and readings, and the page faults of fresh memory that follow it
// when the allocator hands the freed memory back to the system, are then not in the figure): to tell
// the parse's own cost from the cost of freeing and re-faulting what the previous one made.
void BM_ParseFullK7ImageReleasedUntimed(benchmark::State& state)
{
    ParseFullK7Image(state, true);
}
BENCHMARK(BM_ParseFullK7ImageReleasedUntimed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The release of a parsed log alone (its 914 sessions, their gases, events and readings) on the thread
// that holds the log, after a parse on the log's worker thread outside the timed part: what letting go
// of a downloaded log costs the thread that lets go of it.
void BM_ReleaseParsedK7Log(benchmark::State& state)
{
    const Fixture& f = Image();
    const ImagePtr image(new QByteArray(f.download));
    for (auto _ : state) {
        state.PauseTiming();
        LogPtr log(new Log(QStringLiteral("Bench"), QStringLiteral("bench.qel"), 0));
        log->ProcessImageK7(nullptr, image);
        state.ResumeTiming();
        log.reset();
    }
}
BENCHMARK(BM_ReleaseParsedK7Log)->Unit(benchmark::kMillisecond);

void BM_CutFullK7Memory(benchmark::State& state)
{
    const Fixture& f = Image();
    for (auto _ : state) {
        const LogWorker5400Cut cut = LogWorker5400CutSessionContainers(f.flash, kK7ReadingsLimit, {});
        benchmark::DoNotOptimize(cut.sessions.size());
    }
    state.SetBytesProcessed(state.iterations() * f.flash.size());
}
BENCHMARK(BM_CutFullK7Memory)->Unit(benchmark::kMillisecond);

// The parse of the sessions alone, from a cut made for each iteration outside the timed part: each
// session's parser (gases, the readings the cut split into columns taken as theirs, events), without
// the worker thread, the cut and the release of what was parsed (outside the timed part).
void BM_ParseCutK7Sessions(benchmark::State& state)
{
    const Fixture& f = Image();
    FileMan download;
    download.ParseBorrowing(f.download);
    const QByteArray* flash = download.FindBlockData(QStringLiteral("FLASH"));
    std::size_t parsed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The columns of a cut go to the sessions of one parse.
        const LogWorker5400Cut cut = LogWorker5400CutSessionContainers(*flash, kK7ReadingsLimit, {});
        state.ResumeTiming();
        std::vector<SessionPtr> kept;
        kept.reserve(cut.sessions.size());
        FlashUnitCache units;
        for (std::size_t i = cut.sessions.size(); i-- > 0;) {
            const SessionPtr session = boost::make_shared<Session>(int(i), QStringLiteral("Bench"), 0);
            if (ParseImageK7(*session, download, cut.sessions[i], cut.readings[i], units, {}))
                kept.push_back(session);
        }
        parsed = kept.size();
        state.PauseTiming();
        kept.clear();
        state.ResumeTiming();
    }
    state.counters["parsed"] = double(parsed);
}
BENCHMARK(BM_ParseCutK7Sessions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Repeated, the repetitions of every benchmark interleaved, and the medians compared: the machine's
    // speed drifts over a run (by half, on a shared machine), and a parse and a CRC pass measured minutes
    // apart were then judged against each other at different speeds.
    static const std::vector<std::string> defaults = {"--benchmark_enable_random_interleaving=true",
                                                      "--benchmark_repetitions=9"};
    std::vector<char*> args = bench::ArgumentsWithDefaults(argc, argv, defaults);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    // The CRC pass is the one the reader makes over every page (bytes 0-253), LimitsBench.cpp.
    bench::RunBenchmarksWithRatios({
        {"K7 16 MiB log parse, 914 sessions (processor time of all threads)",
         "BM_ParseFullK7Image",
         "BM_Crc16Pages16MiB",
         4.0,
         bench::Ratio::Measure::CpuTime,
         {},
         {},
         {}},
    });
    benchmark::Shutdown();
    return 0;
}
