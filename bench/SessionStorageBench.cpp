// Saving and loading a large session: 20 gases of 1,000,000 readings each, through the inner session
// container (the data of a session file's "SessionDataBlock").
#include <benchmark/benchmark.h>

#include "data/model/Session.h"

namespace {

SessionPtr LargeSession()
{
    SessionPtr s(new Session(1, QStringLiteral("Bench"), 0));
    s->SetFamily(7);
    s->SetTypeByte(140);
    for (int g = 0; g < 20; ++g) {
        GasPtr gas(new Gas(3, 0, 10, 1000, 0, 0, 0));
        ReadingsPtr words(new Readings(1000000));
        for (std::size_t i = 0; i < words->size(); ++i)
            (*words)[i] = std::uint16_t((i * 31 + std::size_t(g)) & 0x7FFF);
        gas->SetData(OleDateTime(2024, 1, 1, 0, 0, 0), OleDateTime(2024, 4, 26, 17, 46, 40), words, 1, 7);
        s->AddGas(gas, 1000);
    }
    return s;
}

void BM_SaveSession(benchmark::State& state)
{
    const SessionPtr s = LargeSession();
    QByteArray bytes;
    for (auto _ : state) {
        s->WriteContainer(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SaveSession)->Unit(benchmark::kMillisecond);

void BM_LoadSession(benchmark::State& state)
{
    QByteArray bytes;
    LargeSession()->WriteContainer(bytes);
    for (auto _ : state) {
        Session s(0, QString(), 0);
        if (!s.ReadContainer(bytes, 2))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(s.GetGasCount());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_LoadSession)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
