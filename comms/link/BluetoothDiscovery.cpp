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
Inquiry inquire(bool& taken, QBluetoothDeviceInfo& device)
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
        loop.exec();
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
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kTryPauseMs));
        if (inquire(taken, device) == Inquiry::CannotRun) {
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
    auto stream = BluetoothStream::Connect(m_address, kConnectMs);
    if (!stream)
        return nullptr;
    return std::make_unique<CBluetoothComms>(std::move(stream), serviceName, m_name);
}
