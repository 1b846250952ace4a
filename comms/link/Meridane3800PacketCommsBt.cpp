/*
 * Carries link packets over a Bluetooth stream. Send writes the encoded header as one header frame
 * and then, only when the command carries a payload, splits that payload into data frames. Receive
 * reads a raw header, rejects an echoed header frame or one that will not decode, and then reads
 * exactly the declared payload length. With no stream, Send and Receive fail and Close does
 * nothing.
 */
#include "comms/link/Meridane3800PacketCommsBt.h"

#include <algorithm>

#include "comms/link/BluetoothComms.h"
#include "comms/link/BluetoothFraming.h"

CMeridane3800PacketCommsBt::CMeridane3800PacketCommsBt(std::unique_ptr<CBluetoothComms> stream)
    : m_stream(std::move(stream))
{
}

CMeridane3800PacketCommsBt::~CMeridane3800PacketCommsBt() = default;

bool CMeridane3800PacketCommsBt::Send(const LinkPacket& packet)
{
    if (!m_stream)
        return false;
    const QByteArray header = linkproto::EncodeHeader(packet);
    if (!m_stream->SendHeaderFrame(reinterpret_cast<const std::uint8_t*>(header.constData())))
        return false;
    if (!linkproto::CarriesPayload(packet.command, packet.length))
        return true;
    const auto* p = reinterpret_cast<const std::uint8_t*>(packet.payload.constData());
    const int total = int(packet.payload.size());
    // Frames hold at most btframe::kMaxDataPayload bytes, and the last one takes the rest: with
    // 128, a 300-byte payload goes as 128, 128 and 44. An empty payload sends no data frame.
    for (int at = 0; at < total; at += btframe::kMaxDataPayload) {
        if (!m_stream->SendFrame(p + at, std::min(btframe::kMaxDataPayload, total - at)))
            return false;
    }
    return true;
}

bool CMeridane3800PacketCommsBt::Receive(LinkPacket& packet)
{
    QByteArray header;
    if (!m_stream || !m_stream->Receive(header, linkproto::kHeaderSize) ||
        btframe::IsRejectedHeader(header) || !linkproto::DecodeHeader(header, packet))
        return false;
    if (!linkproto::CarriesPayload(packet.command, packet.length))
        return true;
    // A declared length above linkproto::kMaxPayload fails before any read is sized from it.
    if (packet.length > linkproto::kMaxPayload)
        return false;
    return m_stream->Receive(packet.payload, int(packet.length));
}

void CMeridane3800PacketCommsBt::Close()
{
    if (m_stream)
        m_stream->Close();
}
