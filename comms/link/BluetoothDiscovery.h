#pragma once
// CBluetoothDiscovery: the classic Bluetooth inquiry for a K7 or Tlm unit (name beginning "QR K7 " or
// "QR Tlm", case-insensitively: BluetoothFraming.h) and the RFCOMM connection to its serial port
// service. Up to 3 inquiries 500 ms apart; the first recognised device an inquiry returns is taken.
// Pairing is the desktop's business. The radio (BluetoothRadioApi.h, the Bluetooth module) is made at
// the first inquiry; the calls here block the calling thread (the link worker) until they are done,
// or until Abort (any thread), which ends the inquiry or the connect under way at once and is tested
// between the tries. Without the module the inquiry cannot run and UnavailableText says why.

#include <atomic>
#include <memory>
#include <mutex>

#include "comms/link/BluetoothDiscoveryApi.h"
#include "comms/transport/BluetoothRadioApi.h"

class CBluetoothDiscovery final : public BluetoothDiscoveryApi
{
public:
    static constexpr int kTries = 3;
    static constexpr int kTryPauseMs = 500;
    static constexpr int kInquiryLimitMs = 20000; // one inquiry is given up after this
    static constexpr int kConnectMs = 10000;
    static constexpr int kAbortSliceMs = 50; // the pause between tries tests Abort this often

    CBluetoothDiscovery();
    ~CBluetoothDiscovery() override;

    bool Discover() override;
    bool IsFound() const override { return m_found; }
    QString DeviceName() const override { return m_name; }
    QString SerialText() const override { return m_serial; }
    QString VersionText() const override { return m_version; }
    std::unique_ptr<CBluetoothComms> Connect(const QString& serviceName) override;
    void Abort() override;
    QString UnavailableText() const override;

    // The 6-character prefix test.
    static bool HasPrefix(const QString& name, const QString& prefix);

private:
    // The radio, made (and the module loaded) on first use; null when the module is missing.
    BluetoothRadioApi* Radio();

    mutable std::mutex m_radioMutex; // guards m_radio's creation against Abort, and m_unavailable
    std::unique_ptr<BluetoothRadioApi> m_radio;
    bool m_radioTried = false;
    QString m_unavailable;
    std::atomic<bool> m_aborted{false};
    QString m_address;
    bool m_found = false;
    QString m_name;
    QString m_serial;
    QString m_version;
};
