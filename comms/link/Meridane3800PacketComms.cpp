#include "comms/link/Meridane3800PacketComms.h"

#include "comms/link/IrDAComms.h"

CMeridane3800PacketComms::CMeridane3800PacketComms(std::unique_ptr<CIrDAComms> stream)
    : m_stream(std::move(stream))
{
}

CMeridane3800PacketComms::~CMeridane3800PacketComms() = default;

bool CMeridane3800PacketComms::Send(const LinkPacket& packet)
{
    return m_stream && m_stream->SendAll(linkproto::EncodePacket(packet));
}

bool CMeridane3800PacketComms::Receive(LinkPacket& packet)
{
    QByteArray header;
    if (!m_stream || !m_stream->ReceiveAll(header, linkproto::kHeaderSize) ||
        !linkproto::DecodeHeader(header, packet))
        return false;
    if (!linkproto::CarriesPayload(packet.command, packet.length))
        return true;
    if (packet.length > linkproto::kMaxPayload)
        return false; // refused before anything is allocated
    return m_stream->ReceiveAll(packet.payload, int(packet.length));
}

void CMeridane3800PacketComms::Close()
{
    if (m_stream)
        m_stream->Close();
}
