#pragma once
// What the command layer needs of a packet layer: one packet out, one packet in, close. The infrared
// packet layer (CMeridane3800PacketComms) and the Bluetooth one (CMeridane3800PacketCommsBt)
// implement it; tests may give their own.
//
// Thread rule: one exchange at a time; Close may come from another thread (it ends a blocked
// receive).

#include "comms/link/LinkPacket.h"

class PacketChannel
{
public:
    virtual ~PacketChannel() = default;
    // False when the stream is closed or a write fails.
    virtual bool Send(const LinkPacket& packet) = 0;
    // One packet into `packet` (payload read when the command carries one); false when the stream is
    // closed, a read fails, or the length field passes linkproto::kMaxPayload.
    virtual bool Receive(LinkPacket& packet) = 0;
    virtual void Close() = 0;
};
