// What the hardware allows for the storage and log benchmarks: one copy of the large session's bytes
// into a new buffer, an fwrite of them to a file (and the same followed by fsync, since a session file
// save flushes its temporary file to disk before the rename), and a CRC-16 pass over a 16 MiB log
// memory, page by page as the log readers check it and as one range.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include <unistd.h>

#include "bench/BenchSession.h"
#include "data/core/Crc16.h"

namespace {

constexpr std::size_t kSessionBytes = 40017719; // the large session's container
constexpr std::size_t kMemoryBytes = 16u << 20; // a full log memory
constexpr std::size_t kPage = 256;              // CRC of bytes 0-253 of each page

const std::vector<std::uint8_t>& Bytes(std::size_t size)
{
    static std::vector<std::uint8_t> bytes;
    if (bytes.size() < size) {
        std::mt19937 gen(17);
        bytes.resize(size);
        for (auto& b : bytes)
            b = std::uint8_t(gen());
    }
    return bytes;
}

void BM_MemcpyIntoNewBuffer(benchmark::State& state)
{
    const auto& src = Bytes(kSessionBytes);
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> dst(new std::uint8_t[kSessionBytes]); // not filled
        std::memcpy(dst.get(), src.data(), kSessionBytes);
        benchmark::DoNotOptimize(dst.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kSessionBytes));
}
BENCHMARK(BM_MemcpyIntoNewBuffer)->Unit(benchmark::kMillisecond);

void Fwrite(benchmark::State& state, bool sync)
{
    const auto& src = Bytes(kSessionBytes);
    const QByteArray path = bench::ScratchPath(QStringLiteral("fwrite.bin")).toLocal8Bit();
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.constData(), "wb");
        if (!f || std::fwrite(src.data(), 1, kSessionBytes, f) != kSessionBytes || std::fflush(f) != 0 ||
            (sync && ::fsync(fileno(f)) != 0)) {
            state.SkipWithError("write failed");
        }
        if (f)
            std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kSessionBytes));
}
void BM_Fwrite(benchmark::State& state)
{
    Fwrite(state, false);
}
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_FwriteFsync(benchmark::State& state)
{
    Fwrite(state, true);
}
BENCHMARK(BM_FwriteFsync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Crc16Pages16MiB(benchmark::State& state)
{
    const auto& memory = Bytes(kMemoryBytes);
    for (auto _ : state) {
        unsigned sum = 0;
        for (std::size_t p = 0; p + kPage <= kMemoryBytes; p += kPage)
            sum += CalcCrc16(memory.data() + p, kPage - 2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kMemoryBytes));
}
BENCHMARK(BM_Crc16Pages16MiB)->Unit(benchmark::kMillisecond);

void BM_Crc16Range16MiB(benchmark::State& state)
{
    const auto& memory = Bytes(kMemoryBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCrc16(memory.data(), kMemoryBytes));
    state.SetBytesProcessed(state.iterations() * std::int64_t(kMemoryBytes));
}
BENCHMARK(BM_Crc16Range16MiB)->Unit(benchmark::kMillisecond);

} // namespace
