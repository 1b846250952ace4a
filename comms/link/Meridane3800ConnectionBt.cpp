#include "comms/link/Meridane3800ConnectionBt.h"

#include "comms/LinkNames.h"
#include "comms/link/BluetoothComms.h"
#include "comms/link/BluetoothDiscovery.h"
#include "comms/link/BluetoothFraming.h"
#include "comms/link/Meridane3800PacketCommsBt.h"

CMeridane3800ConnectionBt::CMeridane3800ConnectionBt(DiscoveryFactory factory, LinkClock* clock)
    : m_discovery(factory ? factory() : std::make_unique<CBluetoothDiscovery>()), m_clock(clock)
{
}

CMeridane3800ConnectionBt::~CMeridane3800ConnectionBt()
{
    if (IsConnected())
        Drop();
}

bool CMeridane3800ConnectionBt::Discover()
{
    if (!m_discovery->Discover())
        return false;
    if (!m_discovery->IsFound())
        return true;
    const QString name = m_discovery->DeviceName();
    LinkNames::SetLinkBtDeviceName(btframe::LinkNameOf(name));
    LinkNames::SetLinkOverIrDA(0);
    LinkNames::SetLinkModelName(QString());
    const QString serial = m_discovery->SerialText();
    if (!serial.isEmpty()) {
        const int v = btframe::VersionTimes100(m_discovery->VersionText());
        if (v != 0)
            SetIdentity(std::uint16_t(v), serial);
    }
    return true;
}

QString CMeridane3800ConnectionBt::DiscoveryFailureText() const
{
    return m_discovery->UnavailableText();
}

bool CMeridane3800ConnectionBt::IsDeviceFound() const
{
    return m_discovery->IsFound();
}

bool CMeridane3800ConnectionBt::PollDevice()
{
    return m_discovery->Discover();
}

bool CMeridane3800ConnectionBt::PingDevice()
{
    if (IsConnected() && !IsBusy())
        return Ping();
    return true;
}

void CMeridane3800ConnectionBt::Abort()
{
    m_discovery->Abort();
    ConnectionCore::Abort();
}

bool CMeridane3800ConnectionBt::Ping()
{
    return Run([](CMeridane3800Comms& c) { return static_cast<CMeridane3800CommsBt&>(c).Ping(); });
}

bool CMeridane3800ConnectionBt::Connect()
{
    if (IsConnected())
        Drop();
    if (!m_discovery->IsFound() && (!Discover() || !m_discovery->IsFound()))
        return false;
    auto stream = m_discovery->Connect(QStringLiteral("Communications"));
    if (!stream)
        return false;
    const comms::LinkFamily family = comms::LinkFamilyOf(LinkNames::LinkBtDeviceName());
    return Attach(std::make_unique<CMeridane3800CommsBt>(
        std::make_unique<CMeridane3800PacketCommsBt>(std::move(stream)), GetProtocolVersion(), SerialBuffer(),
        family, m_clock));
}

void CMeridane3800ConnectionBt::ClearLinkName()
{
    LinkNames::SetLinkBtDeviceName(QString());
}
