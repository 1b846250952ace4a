#include "comms/link/BluetoothDiscovery.h"

#include <thread>

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QEventLoop>
#include <QTimer>

#include "comms/link/BluetoothComms.h"
#include "comms/link/BluetoothFraming.h"
#include "comms/transport/BluetoothStream.h"
#include "comms/transport/BluetoothThread.h"

namespace {

enum class Inquiry
{
    CannotRun,
    Ran
};

// One classic inquiry on the Bluetooth thread; the first recognised device, if any.
Inquiry inquire(bool& taken, QBluetoothDeviceInfo& device, const bluetooth::LoopAbort& abort)
{
    Inquiry result = Inquiry::CannotRun;
    bluetooth::Run([&] {
        if (QBluetoothLocalDevice::allDevices().isEmpty())
            return;
        QBluetoothDeviceDiscoveryAgent agent;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&agent, &QBluetoothDeviceDiscoveryAgent::finished, &loop, &QEventLoop::quit);
        QObject::connect(&agent, &QBluetoothDeviceDiscoveryAgent::canceled, &loop, &QEventLoop::quit);
        QObject::connect(&agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(&agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &loop,
                         [&](const QBluetoothDeviceInfo& info) {
                             if (taken)
                                 return;
                             const QString name = info.name();
                             if (name.isEmpty())
                                 return;
                             if (btframe::HasPrefix(name, btframe::kK7Prefix) ||
                                 btframe::HasPrefix(name, btframe::kTlmPrefix)) {
                                 taken = true;
                                 device = info;
                                 loop.quit();
                             }
                         });
        agent.start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
        if (agent.error() != QBluetoothDeviceDiscoveryAgent::NoError)
            return;
        result = Inquiry::Ran;
        limit.start(CBluetoothDiscovery::kInquiryLimitMs);
        abort.Exec(loop);
        agent.stop();
    });
    return result;
}

} // namespace

bool CBluetoothDiscovery::HasPrefix(const QString& name, const QString& prefix)
{
    return btframe::HasPrefix(name, prefix);
}

bool CBluetoothDiscovery::Discover()
{
    m_found = false;
    bool began = false;
    bool taken = false;
    QBluetoothDeviceInfo device;
    for (int attempt = 0; attempt < kTries && !taken; ++attempt) {
        if (attempt > 0) {
            // The pause between tries, ended early by Abort.
            for (int waited = 0; waited < kTryPauseMs && !m_abort.IsAborted(); waited += kAbortSliceMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(kAbortSliceMs));
        }
        if (m_abort.IsAborted())
            break;
        if (inquire(taken, device, m_abort) == Inquiry::CannotRun) {
            if (attempt == 0)
                continue;
            break;
        }
        began = true;
    }
    if (taken) {
        m_address = device.address();
        m_name = device.name();
        const btframe::UnitName parsed = btframe::ParseUnitName(m_name);
        m_serial = parsed.serialText;
        m_version = parsed.versionText;
        m_found = true;
    }
    return began;
}

std::unique_ptr<CBluetoothComms> CBluetoothDiscovery::Connect(const QString& serviceName)
{
    if (!m_found)
        return nullptr;
    if (m_abort.IsAborted())
        return nullptr;
    auto stream = BluetoothStream::Connect(m_address, kConnectMs, nullptr, &m_abort);
    if (!stream)
        return nullptr;
    return std::make_unique<CBluetoothComms>(std::move(stream), serviceName, m_name);
}
