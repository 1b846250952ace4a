#include "comms/bluetooth/QtBluetoothRadio.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QEventLoop>
#include <QTimer>

#include "comms/bluetooth/BluetoothStream.h"

BluetoothRadioApi::Inquiry QtBluetoothRadio::Inquire(const std::function<bool(const QString&)>& wanted,
                                                     int limitMs, QString& name, QString& address)
{
    Inquiry result = Inquiry::CannotRun;
    bool taken = false;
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
                             const QString found = info.name();
                             if (found.isEmpty() || !wanted(found))
                                 return;
                             taken = true;
                             name = found;
                             address = info.address().toString();
                             loop.quit();
                         });
        agent.start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
        if (agent.error() != QBluetoothDeviceDiscoveryAgent::NoError)
            return;
        result = Inquiry::Ran;
        limit.start(limitMs);
        m_abort.Exec(loop);
        agent.stop();
    });
    return result;
}

std::unique_ptr<ByteStream> QtBluetoothRadio::Connect(const QString& address, int timeoutMs, QString* error)
{
    if (m_abort.IsAborted())
        return nullptr;
    return BluetoothStream::Connect(QBluetoothAddress(address), timeoutMs, error, &m_abort);
}

BluetoothRadioApi* trelvix_bluetooth_radio()
{
    return new QtBluetoothRadio;
}
