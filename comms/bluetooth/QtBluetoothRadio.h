#pragma once
// QtBluetoothRadio: BluetoothRadioApi over Qt Bluetooth, the inside of the Bluetooth module. The agent
// and the socket live on the Bluetooth thread (BluetoothThread.h); the calls here block the calling
// thread (the link worker) until they are done, or until Abort.

#include "comms/bluetooth/BluetoothThread.h"
#include "comms/transport/BluetoothRadioApi.h"

class QtBluetoothRadio final : public BluetoothRadioApi
{
public:
    Inquiry Inquire(const std::function<bool(const QString&)>& wanted, int limitMs, QString& name,
                    QString& address) override;
    std::unique_ptr<ByteStream> Connect(const QString& address, int timeoutMs, QString* error) override;
    void Abort() override { m_abort.Abort(); }

private:
    bluetooth::LoopAbort m_abort;
};

// The module's entry point (TRELVIX_BLUETOOTH_ENTRY); linked straight into the tests that use the real
// radio, which hand it to bluetooth::SetRadioFactory.
extern "C" __attribute__((visibility("default"))) BluetoothRadioApi* trelvix_bluetooth_radio();
