// The Bluetooth link's readers: the packet decoder over the RFCOMM stream
// (CMeridane3800PacketCommsBt::Receive on CBluetoothComms, the host's own header frame refused), the
// unstuffing of a frame and its round trip, and the unit names an inquiry finds (serial and version
// texts, the link name, the version number).
#include <memory>

#include "comms/link/BluetoothComms.h"
#include "comms/link/BluetoothFraming.h"
#include "comms/link/LinkPacket.h"
#include "comms/link/Meridane3800PacketCommsBt.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);

    // Packets as the unit sends them (raw, unframed).
    {
        auto stream = std::make_unique<fuzz::MemoryStream>(bytes);
        CMeridane3800PacketCommsBt channel(std::make_unique<CBluetoothComms>(
            std::move(stream), QStringLiteral("SPP"), QStringLiteral("Fuzz")));
        LinkPacket packet;
        while (channel.Receive(packet)) {
            if (linkproto::CarriesPayload(packet.command, packet.length))
                FUZZ_CHECK(std::uint32_t(packet.payload.size()) == packet.length);
            else
                FUZZ_CHECK(packet.payload.isEmpty());
        }
    }

    // A frame as a simulated unit reads it, and stuffing what it gives back.
    const QByteArray frame = btframe::Unstuffed(bytes);
    if (!frame.isEmpty())
        FUZZ_CHECK(btframe::Unstuffed(btframe::Stuffed(frame)) == frame);
    FUZZ_CHECK(btframe::Unstuffed(btframe::Stuffed(bytes)) == bytes);
    if (bytes.size() <= btframe::kMaxDataPayload) {
        const QByteArray built = btframe::DataFrame(bytes);
        FUZZ_CHECK(built.size() == bytes.size() + 3);
        std::uint8_t out[btframe::kDataStuffBuffer];
        FUZZ_CHECK(btframe::StuffBytes(reinterpret_cast<const std::uint8_t*>(built.constData()),
                                       int(built.size()), out, int(sizeof out)) > 0);
    }
    (void)btframe::IsRejectedHeader(bytes);

    // The name an inquiry reports.
    const QString name = QString::fromUtf8(bytes);
    const btframe::UnitName unit = btframe::ParseUnitName(name);
    if (unit.recognised) {
        FUZZ_CHECK(unit.serialText.size() <= 8);
        FUZZ_CHECK(unit.versionText.size() <= 21);
    }
    FUZZ_CHECK(btframe::LinkNameOf(name).size() <= 6);
    FUZZ_CHECK(btframe::VersionTimes100(name) >= 0);
    return 0;
}
