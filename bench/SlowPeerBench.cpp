// The user-interface thread against slow peers and hostile files. A latency probe (a 10 ms timer on
// the user-interface thread that records its largest lateness) runs while each case plays, and the
// time to close (the comms object destroyed, or the FTP browser's Cancel) is measured after it:
//  - a 5300 Modbus peer that accepts and never answers;
//  - a 5300 Modbus peer that drops the connect (its accept queue full: SYNs go unanswered);
//  - Bluetooth discovery with no adapter (the real QtBluetooth inquiry), and an inquiry that lasts
//    20 s (a unit out of range behind a present adapter, simulated);
//  - the FTP browser's first listing from a server that stalls (pyftpdlib throttled to 64 B/s), its
//    wait box cancelled after a second (close_ms: from Cancel to the browser's return);
//  - patch files: 100 PRINTs of 5 MiB each, and a MOV loop of 5 MiB per instruction, run as Load Patch
//    runs them (on a worker behind the wait box, one budget for the file); and a 5 MiB CRC loop whose
//    box is cancelled after 200 ms (close_ms: from Cancel to the end of the wait).
// Counters: max_late_ms (the probe), close_ms, and per case what it measured.
//
// Run by hand: <build>/bench/SlowPeerBench (about two minutes).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "comms/CommsMsgDlg.h"
#include "comms/WorkerWait.h"
#include "comms/bluetooth/QtBluetoothRadio.h"
#include "comms/link/BluetoothComms.h"
#include "comms/link/BluetoothDiscoveryApi.h"
#include "comms/link/CommsThreadBt.h"
#include "comms/link/Meridane3800ConnectionBt.h"
#include "comms/modbus/ModbusComms.h"
#include "comms/transport/BluetoothModule.h"
#include "comms/transport/TcpStream.h"
#include "data/core/FileMan.h"
#include "params/core/PatchBudget.h"
#include "params/core/PatchPrograms.h"
#include "params/core/PatchVM.h"
#include "platform/Prompt.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SelectFileDlg.h"
#include "tests/params/support/PatchAssembler.h"
#include "tests/platform/ftp/FtpTestServer.h"

namespace {

// The largest lateness of a 10 ms timer on the calling (user-interface) thread.
class LatencyProbe
{
public:
    static constexpr int kIntervalMs = 10;
    LatencyProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kIntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last - qint64(kIntervalMs) * 1000000);
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    double WorstMs()
    {
        // A block still running when asked counts too.
        const qint64 now = m_clock.nsecsElapsed();
        return double(std::max(m_worst, now - m_last - qint64(kIntervalMs) * 1000000)) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A TCP listener on 127.0.0.1. Silent: accepts every connection and never answers. Full: backlog 0,
// one connection queued and never accepted, so later SYNs are dropped and connects hang.
class Peer
{
public:
    enum class Kind
    {
        Silent,
        Full
    };
    explicit Peer(Kind kind) : m_kind(kind)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, kind == Kind::Full ? 0 : 16);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        if (kind == Kind::Full) {
            m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::connect(m_filler, reinterpret_cast<sockaddr*>(&a), sizeof a);
        } else {
            m_thread = std::thread([this] {
                while (!m_stop) {
                    const int c = ::accept(m_fd, nullptr, nullptr);
                    if (c >= 0)
                        m_held.push_back(c);
                }
            });
        }
    }
    ~Peer()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        for (int c : m_held)
            ::close(c);
        if (m_filler >= 0)
            ::close(m_filler);
        ::close(m_fd);
    }
    int Port() const { return m_port; }

private:
    Kind m_kind;
    int m_fd = -1;
    int m_filler = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::vector<int> m_held;
    std::thread m_thread;
};

// Lets `link` (owned) run for `ms` under the latency probe, then times its deletion, as closing the
// program or changing the link does.
template <class Link> void ProbeThenClose(benchmark::State& state, int ms, Link* link)
{
    LatencyProbe probe;
    spin(ms);
    state.counters["max_late_ms"] = probe.WorstMs();
    QElapsedTimer close;
    close.start();
    delete link;
    state.counters["close_ms"] = double(close.nsecsElapsed()) / 1e6;
}

void ModbusCase(benchmark::State& state, Peer::Kind kind)
{
    for (auto _ : state) {
        Peer peer(kind);
        const int port = peer.Port();
        auto* comms = new CModbusComms;
        comms->SetConnector(
            [port](QString* error, const std::atomic<bool>& abort) -> std::unique_ptr<ByteStream> {
                return TcpStream::Connect(QStringLiteral("127.0.0.1"), port, CModbusComms::kConnectTimeoutMs,
                                          error, &abort);
            });
        comms->InitControls();
        comms->SetAutoConnect(true);
        comms->OpenPort(0);
        comms->EnableComms(true);
        ProbeThenClose(state, 5000, comms);
    }
}

void BM_ModbusSilentPeer(benchmark::State& state)
{
    ModbusCase(state, Peer::Kind::Silent);
}
void BM_ModbusDroppedConnect(benchmark::State& state)
{
    ModbusCase(state, Peer::Kind::Full);
}

void BluetoothCase(benchmark::State& state, CMeridane3800ConnectionBt::DiscoveryFactory factory)
{
    for (auto _ : state) {
        auto* link = new CCommsThreadBt(std::make_unique<CMeridane3800ConnectionBt>(std::move(factory)));
        link->InitControls();
        link->EnableComms(true);
        link->Start(nullptr);
        ProbeThenClose(state, 3000, link);
    }
}

// An inquiry that finds nothing after 20 s, as a present adapter with no unit in range does.
class SlowInquiry final : public BluetoothDiscoveryApi
{
public:
    bool Discover() override
    {
        std::unique_lock lock(m_mutex);
        m_aborted.wait_for(lock, std::chrono::seconds(20), [this] { return m_abort; });
        return true;
    }
    void Abort() override
    {
        std::lock_guard lock(m_mutex);
        m_abort = true;
        m_aborted.notify_all();
    }
    bool IsFound() const override { return false; }
    QString DeviceName() const override { return {}; }
    QString SerialText() const override { return {}; }
    QString VersionText() const override { return {}; }
    std::unique_ptr<CBluetoothComms> Connect(const QString&) override { return nullptr; }

private:
    std::mutex m_mutex;
    std::condition_variable m_aborted;
    bool m_abort = false;
};

void BM_BluetoothNoAdapter(benchmark::State& state)
{
    bluetooth::SetRadioFactory(&trelvix_bluetooth_radio); // the module's code, linked in
    BluetoothCase(state, {});
}
void BM_BluetoothLongInquiry(benchmark::State& state)
{
    BluetoothCase(state, [] { return std::make_unique<SlowInquiry>(); });
}

void BM_FtpStalledListing(benchmark::State& state)
{
    FtpTestServer server;
    // 16 unit folders: a listing of about 1.5 KiB, sent at 64 bytes a second (about 20 s).
    for (int i = 0; i < 16; ++i)
        server.MakeFolder(QStringLiteral("UNIT%1_WITH_A_LONGER_NAME").arg(i, 4, 10, QLatin1Char('0')));
    FtpTestServer::Options options;
    options.throttle = 64;
    if (!server.Start(options)) {
        state.SkipWithError(server.Error().toStdString().c_str());
        return;
    }
    ScriptedPrompt prompt;
    for (auto _ : state) {
        CSelectFileDlg dialog;
        dialog.SetAccount(server.Server(), QString::fromLatin1(FtpTestServer::kUser),
                          QString::fromLatin1(FtpTestServer::kPassword));
        LatencyProbe probe;
        // The user presses the box's Cancel a second after the listing began.
        QElapsedTimer sinceCancel;
        QTimer::singleShot(1000, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<CCommsMsgDlg*>(w); box && box->isVisible()) {
                    sinceCancel.start();
                    box->findChild<QPushButton*>()->click();
                }
        });
        QElapsedTimer listed;
        listed.start();
        const bool ok = dialog.OnInitDialog();
        state.counters["listing_ms"] = double(listed.nsecsElapsed()) / 1e6;
        state.counters["max_late_ms"] = probe.WorstMs();
        state.counters["close_ms"] = sinceCancel.isValid() ? double(sinceCancel.nsecsElapsed()) / 1e6 : -1;
        state.counters["listed"] = ok ? 1 : 0;
    }
}

QByteArray patchFile(const QString& program)
{
    FileMan container(140);
    container.AddBlock(QStringLiteral("PATCH"), PatchAsm::Assemble(3, program));
    container.AddBlock(QStringLiteral("DATA"), QByteArray(16, '\0'));
    QByteArray bytes;
    container.Serialize(bytes);
    return bytes;
}

long rssKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs the programs of `file` the way the editor's Load Patch does: on a worker behind the wait box,
// one budget for the file.
void runPatchFile(const QByteArray& file, benchmark::State& state, std::uint64_t instructions,
                  int cancelAfterMs = -1)
{
    FileMan container;
    container.Parse(file);
    std::ostringstream trace;
    const long before = rssKiB();
    LatencyProbe probe;
    QElapsedTimer run;
    run.start();
    PatchBudget budget(instructions);
    PatchProgramsRun result;
    workerwait::Options options;
    options.text = QStringLiteral("Patching - Please Wait...");
    options.showDelayMs = 0; // as Load Patch shows it
    // The user presses the box's Cancel (close_ms: from Cancel to the end of the wait).
    QElapsedTimer sinceCancel;
    if (cancelAfterMs >= 0)
        QTimer::singleShot(cancelAfterMs, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<CCommsMsgDlg*>(w); box && box->isVisible()) {
                    sinceCancel.start();
                    box->findChild<QPushButton*>()->click();
                }
        });
    workerwait::Run(
        options,
        [&](const workerwait::Progress&) {
            result =
                RunPatchPrograms(container, container.CountBlocks(QStringLiteral("PATCH")), budget, trace);
        },
        [&budget] { budget.cancelled = true; });
    state.counters["run_ms"] = double(run.nsecsElapsed()) / 1e6;
    if (cancelAfterMs >= 0)
        state.counters["close_ms"] = sinceCancel.isValid() ? double(sinceCancel.nsecsElapsed()) / 1e6 : -1;
    state.counters["max_late_ms"] = probe.WorstMs();
    state.counters["trace_MiB"] = double(trace.tellp()) / (1 << 20);
    state.counters["rss_growth_MiB"] = double(rssKiB() - before) / 1024;
    state.counters["instructions"] = double(instructions - budget.instructionsLeft);
    state.SetLabel(result.message.isEmpty() ? "done" : result.message.toStdString());
}

void BM_PatchPrint100x5MiB(benchmark::State& state)
{
    // 'B' holds 5 MiB of text; 100 PRINTs of it.
    QString program = PatchAsm::FillB5MiB();
    for (int i = 0; i < 100; ++i)
        program += QStringLiteral("PRINT b[0]:5242880\n");
    program += QStringLiteral("HALT\n");
    const QByteArray file = patchFile(program);
    for (auto _ : state)
        runPatchFile(file, state, PatchVM::kDefaultInstructionBudget);
}

void BM_PatchMovLoop(benchmark::State& state)
{
    // MOV of 5 MiB from 'B' to 'C' and a jump back: each pass moves 5 MiB. With the default budgets
    // the byte budget ends it.
    const QByteArray file = patchFile(QStringLiteral("loop: MOV c[0], b[0]:5242880\nJMP =loop\n"));
    for (auto _ : state)
        runPatchFile(file, state, PatchBudget::kInstructions);
}

void BM_PatchCrcLoopCancelled(benchmark::State& state)
{
    // A CRC pass over 5 MiB and a jump back, until the byte budget ends it (about 200 passes), cancelled
    // by the user after 200 ms.
    const QByteArray file = patchFile(QStringLiteral("loop: CRCUPDATE b[0]:5242880\nJMP =loop\n"));
    for (auto _ : state)
        runPatchFile(file, state, PatchBudget::kInstructions, 200);
}

} // namespace

BENCHMARK(BM_ModbusSilentPeer)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModbusDroppedConnect)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BluetoothNoAdapter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BluetoothLongInquiry)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FtpStalledListing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchPrint100x5MiB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchMovLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchCrcLoopCancelled)->Iterations(1)->Unit(benchmark::kMillisecond);
