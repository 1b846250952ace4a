#include "comms/link/BluetoothDiscovery.h"

#include <chrono>
#include <thread>

#include "comms/link/BluetoothComms.h"
#include "comms/link/BluetoothFraming.h"
#include "comms/transport/BluetoothModule.h"

CBluetoothDiscovery::CBluetoothDiscovery() = default;
CBluetoothDiscovery::~CBluetoothDiscovery() = default;

bool CBluetoothDiscovery::HasPrefix(const QString& name, const QString& prefix)
{
    return btframe::HasPrefix(name, prefix);
}

BluetoothRadioApi* CBluetoothDiscovery::Radio()
{
    std::lock_guard lock(m_radioMutex);
    if (!m_radioTried) {
        m_radioTried = true;
        m_radio = bluetooth::CreateRadio(&m_unavailable);
        if (m_radio && m_aborted)
            m_radio->Abort();
    }
    return m_radio.get();
}

void CBluetoothDiscovery::Abort()
{
    m_aborted = true;
    std::lock_guard lock(m_radioMutex);
    if (m_radio)
        m_radio->Abort();
}

QString CBluetoothDiscovery::UnavailableText() const
{
    std::lock_guard lock(m_radioMutex);
    return m_unavailable;
}

bool CBluetoothDiscovery::Discover()
{
    m_found = false;
    BluetoothRadioApi* radio = Radio();
    if (!radio)
        return false;
    const auto wanted = [](const QString& name) {
        return btframe::HasPrefix(name, btframe::kK7Prefix) || btframe::HasPrefix(name, btframe::kTlmPrefix);
    };
    bool began = false;
    bool taken = false;
    QString name;
    QString address;
    for (int attempt = 0; attempt < kTries && !taken; ++attempt) {
        if (attempt > 0) {
            // The pause between tries, ended early by Abort.
            for (int waited = 0; waited < kTryPauseMs && !m_aborted; waited += kAbortSliceMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(kAbortSliceMs));
        }
        if (m_aborted)
            break;
        if (radio->Inquire(wanted, kInquiryLimitMs, name, address) == BluetoothRadioApi::Inquiry::CannotRun) {
            if (attempt == 0)
                continue;
            break;
        }
        began = true;
        taken = !address.isEmpty();
    }
    if (taken) {
        m_address = address;
        m_name = name;
        const btframe::UnitName parsed = btframe::ParseUnitName(m_name);
        m_serial = parsed.serialText;
        m_version = parsed.versionText;
        m_found = true;
    }
    return began;
}

std::unique_ptr<CBluetoothComms> CBluetoothDiscovery::Connect(const QString& serviceName)
{
    if (!m_found || m_aborted)
        return nullptr;
    BluetoothRadioApi* radio = Radio();
    if (!radio)
        return nullptr;
    auto stream = radio->Connect(m_address, kConnectMs, nullptr);
    if (!stream)
        return nullptr;
    return std::make_unique<CBluetoothComms>(std::move(stream), serviceName, m_name);
}
