#include "comms/link/Meridane3800Connection.h"

#include "comms/LinkNames.h"
#include "comms/link/IrDAComms.h"
#include "comms/link/IrDADiscovery.h"
#include "comms/link/Meridane3800PacketComms.h"
#include "comms/link/RelaySettings.h"
#include "tables/Translation.h"

Meridane3800Connection::Meridane3800Connection(DiscoveryFactory factory)
    : m_discovery(factory ? factory() : std::make_unique<CIrDADiscovery>())
{
}

Meridane3800Connection::~Meridane3800Connection()
{
    if (IsConnected())
        Drop();
}

bool Meridane3800Connection::DiscoverOnRelay()
{
    // The control connection closes when the relay stops or a line goes wrong; a relay that was
    // answering before is asked again over a new one.
    if (m_discovery->IsRelayMode() && m_discovery->HasTriedConnect() && !m_discovery->IsControlOpen() &&
        !m_discovery->ConnectRelay())
        return false;
    return m_discovery->Discover();
}

bool Meridane3800Connection::Discover()
{
    if (!DiscoverOnRelay())
        return false;
    if (!m_discovery->IsFound())
        return true;
    const QString name = m_discovery->DeviceName();
    LinkNames::SetLinkModelName(name);
    LinkNames::SetLinkBtDeviceName(QString());
    LinkNames::SetLinkOverIrDA(1);
    if (name == QLatin1String("Corvelle") || name == QLatin1String("Tlm")) {
        QString serial;
        int version = 0;
        if (m_discovery->QueryString(QStringLiteral("Device"), QStringLiteral("SerialNumber"), serial) &&
            m_discovery->QueryInt(QStringLiteral("Communications"), QStringLiteral("Version"), version))
            SetIdentity(std::uint16_t(version), serial);
    } else {
        // An NX's serial number and protocol version are never read: its handshake carries zeros, and
        // it is not named by the unit found before it on this link.
        SetIdentity(0, QString());
    }
    return true;
}

bool Meridane3800Connection::IsDeviceFound() const
{
    return m_discovery->IsFound();
}

bool Meridane3800Connection::IsDiscoveryUnavailable() const
{
    return m_discovery->IsInfraredUnavailable();
}

bool Meridane3800Connection::UsesRelay() const
{
    return m_discovery->IsRelayMode();
}

QString Meridane3800Connection::DiscoveryFailureHint() const
{
    if (!m_discovery->IsRelayMode())
        return {};
    return TranslateText(
               QStringLiteral("The infrared relay at %1 does not answer. Check that it is running and "
                              "that its address is right. Trelvix keeps looking for the relay and "
                              "finds the unit by itself once it answers again."))
               .arg(m_discovery->RelayAddress()) +
           QLatin1Char(' ') + RelaySettings::WhereToSetText();
}

bool Meridane3800Connection::PollDevice()
{
    return DiscoverOnRelay();
}

bool Meridane3800Connection::Connect()
{
    if (IsConnected())
        Drop();
    if (!m_discovery->IsFound() && (!Discover() || !m_discovery->IsFound()))
        return false;
    auto stream = m_discovery->OpenService(QStringLiteral("Communications"));
    if (!stream)
        return false;
    const comms::LinkFamily family = comms::LinkFamilyOf(LinkNames::LinkModelName());
    return Attach(
        std::make_unique<CMeridane3800Comms>(std::make_unique<CMeridane3800PacketComms>(std::move(stream)),
                                             GetProtocolVersion(), SerialBuffer(), family));
}

void Meridane3800Connection::Abort()
{
    ConnectionCore::Abort();
    m_discovery->Abort();
}

void Meridane3800Connection::ClearLinkName()
{
    LinkNames::SetLinkModelName(QString());
}
