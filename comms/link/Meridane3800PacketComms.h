#pragma once
// CMeridane3800PacketComms: the packet layer over an infrared (relay) stream; header and payload go
// and come as raw bytes. Owns its stream.

#include <memory>

#include "comms/link/PacketChannel.h"

class CIrDAComms;

class CMeridane3800PacketComms final : public PacketChannel
{
public:
    explicit CMeridane3800PacketComms(std::unique_ptr<CIrDAComms> stream);
    ~CMeridane3800PacketComms() override;

    bool Send(const LinkPacket& packet) override;
    bool Receive(LinkPacket& packet) override;
    void Close() override;

private:
    std::unique_ptr<CIrDAComms> m_stream;
};
