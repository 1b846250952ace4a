#pragma once
// CMeridane3800ConnectionBt: the worker's view of one unit over Bluetooth. Discover names the unit in
// LinkNames (LinkBtDeviceName, LinkOverIrDA 0) and takes its serial and protocol version from its
// Bluetooth name; Connect opens the RFCOMM stream and runs the handshake; every command sets the busy
// flag while it runs; the keep-alive poll is a new inquiry (PollDevice) and, when connected and not
// busy, a ping (PingDevice). Abort also ends an inquiry or RFCOMM connect under way.
//
// Ownership: owns its discovery (made by the factory) and, while connected, the command layer.
// Thread rule: LinkConnection.h.

#include <functional>
#include <memory>

#include "comms/link/ConnectionCore.h"

class BluetoothDiscoveryApi;
class LinkClock;

class CMeridane3800ConnectionBt final : public ConnectionCore
{
public:
    using DiscoveryFactory = std::function<std::unique_ptr<BluetoothDiscoveryApi>()>;

    // `factory` unset: the QtBluetooth inquiry. `clock` (not owned; null: steady) times the retries.
    explicit CMeridane3800ConnectionBt(DiscoveryFactory factory = {}, LinkClock* clock = nullptr);
    ~CMeridane3800ConnectionBt() override;

    bool Discover() override;
    QString DiscoveryFailureText() const override;
    bool IsDeviceFound() const override;
    bool PollDevice() override;
    bool PingDevice() override;
    bool Connect() override;
    void Abort() override;
    // The ping alone (the worker's 90th-pass poll).
    bool Ping();

protected:
    void ClearLinkName() override;

private:
    std::unique_ptr<BluetoothDiscoveryApi> m_discovery;
    LinkClock* m_clock;
};
