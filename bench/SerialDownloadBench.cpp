// A full 65536-byte plain-flow download of a simulated Type A logger at 9600 baud over a real
// pseudo-terminal, driven by the comms bar's own 10 ms tick. The simulated unit paces every byte
// both ways at the line rate (10 bits per byte: 1.0417 ms), so the wire time of the download is
// (bytes to the unit + bytes from the unit) x 10 / 9600 s. Reported: wall time / wire time.
//
// Run by hand: <build>/bench/SerialDownloadBench (about 75 s per iteration).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <boost/make_shared.hpp>

#include "comms/serial/ComPortMap.h"
#include "comms/serial/QuorelComms.h"
#include "comms/serial/RawDownloadSink.h"
#include "comms/serial/SerialLogStarter.h"
#include "comms/serial/SerialPortOpener.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimQuorelLogger.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kByteSeconds = 10.0 / 9600.0;

// Serves the model on the master end at 9600 baud: bytes from the program are taken as arriving at
// the line rate, and the answers leave one byte per byte time.
class PacedUnit
{
public:
    PacedUnit(int fd, SimQuorelLogger& unit) : m_fd(fd), m_unit(unit)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~PacedUnit()
    {
        m_stop = true;
        m_thread.join();
    }
    void ResetCounts()
    {
        m_in = 0;
        m_out = 0;
    }
    long long BytesIn() const { return m_in; }
    long long BytesOut() const { return m_out; }

private:
    void run()
    {
        const auto byteTime =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kByteSeconds));
        QByteArray pending;
        char buffer[512];
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0)
                continue;
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            m_in += n;
            // The bytes were on the line for n byte times.
            std::this_thread::sleep_until(Clock::now() + n * byteTime);
            pending.append(buffer, n);
            while (auto reply = m_unit.Respond(pending)) {
                auto due = Clock::now();
                for (char c : *reply) {
                    due += byteTime;
                    std::this_thread::sleep_until(due);
                    while (::write(m_fd, &c, 1) != 1 && !m_stop)
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                    ++m_out;
                }
                if (pending.isEmpty())
                    break;
            }
        }
    }

    int m_fd;
    SimQuorelLogger& m_unit;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_in{0}, m_out{0};
    std::thread m_thread;
};

class OneMap final : public ComPortMap
{
public:
    QString path;
    QString DevicePath(int n) const override { return n == 1 ? path : QString(); }
    bool IsPresent(int n) const override { return n == 1; }
};

class NullSink final : public RawDownloadSink
{
public:
    void SaveRawDownload(const boost::shared_ptr<QByteArray>&, int, std::uint8_t) override {}
    QString GetLogName() override { return {}; }
    QString GetLogPath() override { return {}; }
};

class DoneStarter final : public SerialLogStarter
{
public:
    bool started = false;
    boost::shared_ptr<Log> StartLog(const QString&, const QString&, QObject*,
                                    const boost::shared_ptr<QByteArray>&, bool) override
    {
        started = true;
        return {};
    }
};

// Runs the event loop (the bar's tick timer) until `done`, checking every 5 ms.
bool RunUntil(const std::function<bool()>& done, int seconds)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    check.start(5);
    if (!done())
        loop.exec();
    return done();
}

void BM_SerialDownload9600(benchmark::State& state)
{
    PtyPair pty;
    SimQuorelLogger unit(SimQuorelLogger::Family::TypeA);
    QByteArray memory(65536, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char((i * 7 + 3) & 0xFF);
    memory[0] = 9;
    unit.SetMemory(memory);
    unit.SetRegister(0, 'A');
    unit.SetRegister(7, 1);
    PacedUnit paced(pty.masterFd(), unit);

    OneMap map;
    map.path = pty.slavePath();
    QSerialPortOpener opener(map);
    NullSink sink;
    DoneStarter starter;
    QWidget parent;
    CQuorelComms comms;
    comms.SetPortOpener(&opener);
    comms.SetRawDownloadSink(&sink);
    comms.SetLogStarter(&starter);
    comms.SetAutoConnect(true);
    comms.OpenPort(1);
    comms.Create(&parent); // the 10 ms tick timer starts here
    comms.EnableComms(true);
    if (!RunUntil([&] { return comms.GetMode() == comms::COMMSMODE_CONNECTED; }, 30)) {
        state.SkipWithError("the unit was not found");
        return;
    }
    double ratio = 0, wire = 0, wall = 0;
    for (auto _ : state) {
        auto image = boost::make_shared<QByteArray>();
        starter.started = false;
        paced.ResetCounts();
        const auto t0 = Clock::now();
        comms.DownloadLog(nullptr, image, 0);
        if (!RunUntil(
                [&] {
                    return starter.started ||
                           (!comms.IsRequestRunning() && comms.GetMode() != comms::COMMSMODE_DOWNLOAD);
                },
                200) ||
            !starter.started || *image != unit.Memory()) {
            state.SkipWithError("the download failed");
            return;
        }
        wall = std::chrono::duration<double>(Clock::now() - t0).count();
        wire = double(paced.BytesIn() + paced.BytesOut()) * kByteSeconds;
        ratio = wall / wire;
        state.SetIterationTime(wall);
    }
    state.counters["wall_s"] = wall;
    state.counters["wire_s"] = wire;
    state.counters["wall_over_wire"] = ratio;
}

} // namespace

BENCHMARK(BM_SerialDownload9600)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
