#pragma once
// CMeridane3800PacketCommsBt: the packet layer over a Bluetooth stream. A packet goes out as one
// header frame and its payload in data frames of 128 bytes and a last shorter one; the unit's reply
// comes raw. A received header that is the host's own header frame echoed (BluetoothFraming.h) fails
// the receive. Owns its stream.

#include <memory>

#include "comms/link/PacketChannel.h"

class CBluetoothComms;

class CMeridane3800PacketCommsBt final : public PacketChannel
{
public:
    explicit CMeridane3800PacketCommsBt(std::unique_ptr<CBluetoothComms> stream);
    ~CMeridane3800PacketCommsBt() override;

    bool Send(const LinkPacket& packet) override;
    bool Receive(LinkPacket& packet) override;
    void Close() override;

private:
    std::unique_ptr<CBluetoothComms> m_stream;
};
