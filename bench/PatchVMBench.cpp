// Patch machine speed: a compare / add-with-carry / conditional-jump loop over a data block, in
// version 3 and version 2. Reports instructions per second ("ips").

#include <sstream>

#include <benchmark/benchmark.h>

#include "data/core/FileMan.h"
#include "params/core/PatchVM.h"
#include "tests/params/support/PatchAssembler.h"

namespace {

constexpr std::uint32_t kLoops = 1'000'000;

// d[0..3] counts up to d[4..7]; d[8..11] accumulates a sum with carry. 4 instructions per loop.
const char* kProgram = R"(
loop: ADC d[0], #01 00 00 00
      ADC d[8], d[0]:4
      CMP d[0], d[4]:4
      JNE =loop
      HALT
)";

void RunLoop(benchmark::State& state, int version)
{
    const QByteArray program = PatchAsm::Assemble(version, kProgram);
    std::uint64_t instructions = 0;
    for (auto _ : state) {
        FileMan container(139);
        container.AddBlock("PATCH", program);
        container.AddBlock("DATA", PatchAsm::U32(0) + PatchAsm::U32(kLoops) + PatchAsm::U32(0));
        std::ostringstream out;
        auto vm = CreatePatchVM(container, "PATCH", 0, out, 100'000'000);
        if (!vm || !vm->Run())
            state.SkipWithError("the loop did not halt");
        instructions += 4ull * kLoops + 1;
    }
    state.counters["ips"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
}

void BM_PatchVM3Loop(benchmark::State& state)
{
    RunLoop(state, 3);
}

void BM_PatchVM2Loop(benchmark::State& state)
{
    RunLoop(state, 2);
}

} // namespace

BENCHMARK(BM_PatchVM3Loop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchVM2Loop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
