#pragma once
// What the Bluetooth connection needs of an inquiry: CBluetoothDiscovery over the Bluetooth module, or a fake
// in tests (a unit behind a socket pair).

#include <memory>

#include <QString>

class CBluetoothComms;

class BluetoothDiscoveryApi
{
public:
    virtual ~BluetoothDiscoveryApi() = default;
    // The inquiry; false only when it cannot run (no adapter).
    virtual bool Discover() = 0;
    virtual bool IsFound() const = 0;
    virtual QString DeviceName() const = 0;
    virtual QString SerialText() const = 0;
    virtual QString VersionText() const = 0;
    // The RFCOMM stream to the found unit's serial port service, or null.
    virtual std::unique_ptr<CBluetoothComms> Connect(const QString& serviceName) = 0;
    // Ends a running inquiry or connect at once and every later one (the link is stopping); any thread.
    virtual void Abort() {}
    // Why the inquiry cannot run at all (the Bluetooth module is missing), for the user; empty when it
    // can, or when only the adapter is missing.
    virtual QString UnavailableText() const { return {}; }
};
