// A full 512 KiB wrapped log area downloaded over the infrared link through the fake relay on
// loopback, by the link object and its worker with their real timings. The simulated unit paces
// every packet both ways at 115200 bit/s (10 bits per byte), so the wire time of the download is
// (all packet bytes both ways) x 10 / 115200 s plus the link's 100 ms pause after each FLASH piece.
// Reported: wall time, wire time, their ratio (target within 5%), the overhead per piece, and (as the
// CPU time) the processor time of the whole process over the download; the bench waits asleep in its
// event loop, so that time is what the download costs.
//
// Run by hand: <build>/bench/LinkDownloadBench (about a minute per iteration).
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <boost/make_shared.hpp>

#include "comms/LinkNames.h"
#include "comms/link/CommsThread.h"
#include "comms/link/IrDADiscovery.h"
#include "comms/link/Meridane3800Connection.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"
#include "tests/sim/LinkUnitImages.h"
#include "tests/sim/SimLinkUnit.h"
#include "tests/sim/SimRelay.h"

namespace {

constexpr int kBitsPerSecond = 115200;
constexpr std::uint32_t kAreaStart = 0x100000;
constexpr std::uint32_t kAreaBytes = 512 * 1024;

// Receives the link's answer and ends the wait for it.
class Requester : public QObject, public MessageReceiver
{
public:
    explicit Requester(QEventLoop& wait) : m_wait(wait) {}
    int answers = 0;
    bool finished = false;
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        ++answers;
        finished = m.id == msg::CommsFinished;
        m_wait.quit();
        return 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }

private:
    QEventLoop& m_wait;
};

// Runs `loop` until `done` holds or `ms` pass. The loop sleeps until an event comes (the thread takes
// no processor time while it waits): what makes `done` true quits it, as the requester does at its
// answer; with `pollMs`, `done` is also asked that often, for a state no event of this thread tells.
bool waitUntil(QEventLoop& loop, const std::function<bool()>& done, int ms, int pollMs = 0)
{
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(ms);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    if (pollMs > 0)
        poll.start(pollMs);
    while (!done() && timeout.isActive())
        loop.exec();
    return done();
}

void BM_LinkDownload(benchmark::State& state)
{
    SimRelay relay;
    SimLinkUnit unit(SimLinkUnit::Family::K7);
    linkfixture::PutBlocks(unit);
    QByteArray log(int(kAreaBytes), '\0');
    for (int i = 0; i < log.size(); ++i)
        log[i] = char(i * 7 + (i >> 9));
    // Full area, the write address in its middle: the download wraps.
    unit.SetFlashLog(log, kAreaStart, kAreaStart + kAreaBytes, kAreaStart + kAreaBytes / 2 + 1000);
    relay.SetUnit(&unit);

    LinkNames::Reset();
    const int port = relay.Port();
    CCommsThread link(std::make_unique<Meridane3800Connection>([port] {
        return std::make_unique<CIrDADiscovery>(RelaySettings{QStringLiteral("127.0.0.1"), port});
    }));
    link.InitControls();
    link.EnableComms(true);
    link.Start(nullptr);
    QEventLoop loop;
    if (!waitUntil(
            loop, [&] { return link.IsUnitConnected(); }, 20000, 20)) {
        state.SkipWithError("the unit did not connect");
        return;
    }
    unit.SetPaceBitsPerSecond(kBitsPerSecond);

    double wall = 0, wire = 0;
    int pieces = 0;
    for (auto _ : state) {
        Requester requester(loop);
        auto target = boost::make_shared<QByteArray>();
        const auto readsBefore = unit.FlashReads().size();
        const auto start = std::chrono::steady_clock::now();
        if (!link.DownloadLog(&requester, target, 0)) {
            state.SkipWithError("download refused");
            return;
        }
        if (!waitUntil(
                loop, [&] { return requester.answers > 0; }, 300000) ||
            !requester.finished) {
            state.SkipWithError("download failed");
            return;
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto reads = unit.FlashReads();
        pieces = int(reads.size() - readsBefore);
        // Packet bytes both ways: five identity blocks and every FLASH piece, 10 header bytes each way.
        long long bytes = 0;
        for (int id = 0; id < 5; ++id)
            bytes += 20 + unit.Block(id).size();
        for (std::size_t i = readsBefore; i < reads.size(); ++i)
            bytes += 20 + reads[i].second;
        wire = double(bytes) * 10.0 / kBitsPerSecond + 0.1 * pieces;
        state.SetIterationTime(wall);
    }
    state.counters["wall_s"] = wall;
    state.counters["wire_s"] = wire;
    state.counters["wall_over_wire"] = wall / wire;
    state.counters["pieces"] = pieces;
    state.counters["overhead_per_piece_ms"] = pieces ? (wall - wire) * 1000.0 / pieces : 0.0;
    link.StopWorker();
}

// The processor time is the whole process's (the link's worker, the relay and the simulated unit
// included): with the wait asleep, it is what the download costs.
BENCHMARK(BM_LinkDownload)->UseManualTime()->MeasureProcessCPUTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
