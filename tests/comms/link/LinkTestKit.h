#pragma once
// Test kit for the link workers: fast timings, a relay-backed infrared link to a simulated unit, a
// Bluetooth discovery that "finds" a framed simulated unit behind a socket pair, an event spy that
// records what the worker posts to the link, and waiting with the event loop running.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include "comms/link/BluetoothComms.h"
#include "comms/link/BluetoothDiscoveryApi.h"
#include "comms/link/BluetoothFraming.h"
#include "comms/link/CommsThread.h"
#include "comms/link/CommsThreadBt.h"
#include "comms/link/IrDADiscovery.h"
#include "comms/link/Meridane3800Connection.h"
#include "comms/link/Meridane3800ConnectionBt.h"
#include "comms/transport/TcpStream.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"
#include "tests/sim/SimLinkUnit.h"
#include "tests/sim/SimRelay.h"
#include "tests/sim/SocketPair.h"

namespace linktest {

// Runs the event loop until `done` answers true or `ms` pass; the answer of `done`.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 8000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void Spin(int ms)
{
    WaitUntil([] { return false; }, ms);
}

inline LinkWorkerTiming Fast()
{
    LinkWorkerTiming t;
    t.idleWaitMs = 30;
    t.noUnitPollMs = 60;
    t.leaveTestMs = 20;
    t.leaveTests = 5;
    t.startSliceMs = 100;
    t.stopWaitMs = 3000;
    t.flashLockWaitMs = 2000;
    t.pingEveryPasses = 4;
    return t;
}

inline std::unique_ptr<Meridane3800Connection> RelayConnection(int port, int readMs = 600)
{
    return std::make_unique<Meridane3800Connection>([port, readMs] {
        auto d = std::make_unique<CIrDADiscovery>(RelaySettings{QStringLiteral("127.0.0.1"), port});
        d->SetTiming({1000, readMs});
        return d;
    });
}

// A Bluetooth inquiry that finds `unit` (when set) under `name` and connects over a socket pair. From
// inquiry number `holdFrom` on (0: never), an inquiry lasts until Release or Abort, as a real one with
// no unit in range lasts its 20 seconds.
class FakeBtDiscovery final : public BluetoothDiscoveryApi
{
public:
    struct Scene
    {
        SimLinkUnit* unit = nullptr;
        QString name = QStringLiteral("QR K7 12345678 1.05");
        bool canRun = true;
        std::atomic<int> inquiries{0};
        int connects = 0;

        std::atomic<int> holdFrom{0};
        std::atomic<int> holding{0}; // inquiries waiting now
        std::atomic<bool> aborted{false};
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        void Release()
        {
            std::lock_guard lock(mutex);
            released = true;
            changed.notify_all();
        }
    };
    explicit FakeBtDiscovery(Scene* scene) : m_scene(scene) {}
    bool Discover() override
    {
        const int number = ++m_scene->inquiries;
        if (m_scene->holdFrom > 0 && number >= m_scene->holdFrom) {
            std::unique_lock lock(m_scene->mutex);
            ++m_scene->holding;
            m_scene->changed.wait(lock, [this] { return m_scene->released || m_scene->aborted; });
            --m_scene->holding;
        }
        if (m_scene->aborted) {
            m_found = false;
            return true;
        }
        m_found = m_scene->canRun && m_scene->unit;
        return m_scene->canRun;
    }
    void Abort() override
    {
        std::lock_guard lock(m_scene->mutex);
        m_scene->aborted = true;
        m_scene->changed.notify_all();
    }
    bool IsFound() const override { return m_found; }
    QString DeviceName() const override { return m_scene->name; }
    QString SerialText() const override { return btframe::ParseUnitName(m_scene->name).serialText; }
    QString VersionText() const override { return btframe::ParseUnitName(m_scene->name).versionText; }
    std::unique_ptr<CBluetoothComms> Connect(const QString& service) override
    {
        if (!m_found)
            return nullptr;
        ++m_scene->connects;
        SocketPair pair;
        m_scene->unit->Start(pair.unit);
        auto c =
            std::make_unique<CBluetoothComms>(std::make_unique<TcpStream>(pair.host), service, m_scene->name);
        c->SetTiming({300, 600});
        return c;
    }

private:
    Scene* m_scene;
    bool m_found = false;
};

// Records the registered messages posted to an object, before it handles them.
class Spy : public QObject
{
public:
    struct Seen
    {
        std::uint32_t id;
        WPARAM_T wParam;
        LPARAM_T lParam;
    };
    std::vector<Seen> seen;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == RegisteredMessageEvent::eventType()) {
            const auto& m = static_cast<RegisteredMessageEvent*>(e)->message();
            seen.push_back({m.id, m.wParam, m.lParam});
        }
        return false;
    }
    std::vector<int> States() const
    {
        std::vector<int> s;
        for (const auto& x : seen)
            if (x.id == msg::CommsStateChanged)
                s.push_back(int(x.wParam));
        return s;
    }
};

} // namespace linktest
