// The link's packet decoder over the infrared relay's stream (CMeridane3800PacketComms::Receive on
// CIrDAComms): packet after packet from what the unit sent, each checked against the reply rule of a
// request; the clock record and the firmware date text of a reply's payload.
#include <memory>

#include "comms/link/IrDAComms.h"
#include "comms/link/LinkPacket.h"
#include "comms/link/Meridane3800PacketComms.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryStream.h"

namespace {

constexpr std::uint16_t kRequests[] = {
    linkproto::CMD_HELLO,     linkproto::CMD_PROOF,       linkproto::CMD_READ_BLOCK,
    linkproto::CMD_READ_RING, linkproto::CMD_READ_FLASH,  linkproto::CMD_READ_CLOCK,
    linkproto::CMD_CLEAR_LOG, linkproto::CMD_WRITE_BLOCK, linkproto::CMD_SET_CLOCK,
    linkproto::CMD_CLOSE,     linkproto::CMD_COMMIT,      linkproto::CMD_PING};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the request the replies answer and the length a FLASH read asks for;
    // the rest is what the unit sent.
    if (size < 1)
        return 0;
    const std::uint16_t command = kRequests[(data[0] & 15) % std::size(kRequests)];
    const LinkPacket request = linkproto::Request(command, 1, 16u * (data[0] >> 4));
    const QByteArray sent = fuzz::Bytes(data + 1, size - 1);
    auto stream = std::make_unique<fuzz::MemoryStream>(sent);
    fuzz::MemoryStream* raw = stream.get();
    CMeridane3800PacketComms channel(std::make_unique<CIrDAComms>(
        std::move(stream), QStringLiteral("Communications"), QStringLiteral("Fuzz")));
    LinkPacket reply;
    qsizetype before = 0;
    while (channel.Receive(reply)) {
        // A received packet is what its bytes say, and it comes back out the same.
        FUZZ_CHECK(reply.length <= linkproto::kMaxPayload ||
                   !linkproto::CarriesPayload(reply.command, reply.length));
        if (linkproto::CarriesPayload(reply.command, reply.length))
            FUZZ_CHECK(std::uint32_t(reply.payload.size()) == reply.length);
        else
            FUZZ_CHECK(reply.payload.isEmpty());
        FUZZ_CHECK(linkproto::EncodePacket(reply) == sent.mid(before, raw->Consumed() - before));
        before = raw->Consumed();
        if (linkproto::ReplyMatches(request, reply) && command == linkproto::CMD_READ_CLOCK)
            (void)linkproto::DecodeClock(reply.payload);
        (void)linkproto::FirmwareDateText(reply.payload);
        const OleDateTime clock = linkproto::DecodeClock(reply.payload);
        if (clock.isValid() && reply.payload.size() >= linkproto::kClockRecordSize) {
            // A clock that reads is written back to the same record, apart from its unused last byte.
            const QByteArray record = linkproto::EncodeClock(clock);
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
            if (clock.fields(y, mo, d, h, mi, s))
                FUZZ_CHECK(record.left(7) == reply.payload.left(7));
        }
    }
    return 0;
}
