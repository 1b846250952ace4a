#pragma once
// CBluetoothDiscovery: the classic Bluetooth inquiry for a K7 or Tlm unit (name beginning "QR K7 " or
// "QR Tlm", case-insensitively: BluetoothFraming.h) and the RFCOMM connection to its serial port
// service. Up to 3 inquiries 500 ms apart; the first recognised device an inquiry returns is taken.
// Pairing is the desktop's business. The agent and socket live on the Bluetooth thread; the calls
// here block the calling thread (the link worker) until they are done, or until Abort (any thread),
// which ends the inquiry or the connect under way at once and is tested between the tries.

#include <QBluetoothAddress>

#include "comms/link/BluetoothDiscoveryApi.h"
#include "comms/transport/BluetoothThread.h"

class CBluetoothDiscovery final : public BluetoothDiscoveryApi
{
public:
    static constexpr int kTries = 3;
    static constexpr int kTryPauseMs = 500;
    static constexpr int kInquiryLimitMs = 20000; // one inquiry is given up after this
    static constexpr int kConnectMs = 10000;
    static constexpr int kAbortSliceMs = 50; // the pause between tries tests Abort this often

    bool Discover() override;
    bool IsFound() const override { return m_found; }
    QString DeviceName() const override { return m_name; }
    QString SerialText() const override { return m_serial; }
    QString VersionText() const override { return m_version; }
    std::unique_ptr<CBluetoothComms> Connect(const QString& serviceName) override;
    void Abort() override { m_abort.Abort(); }

    // The 6-character prefix test.
    static bool HasPrefix(const QString& name, const QString& prefix);

private:
    bluetooth::LoopAbort m_abort;
    QBluetoothAddress m_address;
    bool m_found = false;
    QString m_name;
    QString m_serial;
    QString m_version;
};
