/*
 * Encodes and checks the link's packets with pure functions that keep no state. Little-endian
 * field helpers write and read the 10-byte header, and Request sets the length from the payload
 * when the command carries one. ReplyMatches holds the reply rule of each request; since the FLASH
 * rule compares the payload size, a reply is checked only after its payload has been read. The
 * clock and proof records are built at fixed byte offsets with the same helpers.
 */
#include "comms/link/LinkPacket.h"

#include <algorithm>

#include "platform/CodePage.h"

namespace linkproto {

std::uint16_t U16At(QByteArrayView b, int at)
{
    // The byte at `at` is the low one: bytes 34 12 give 0x1234. The casts to uint8_t keep a high
    // byte from sign-extending. There is no bounds check, so `b` must hold at least at + 2 bytes.
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

std::uint32_t U32At(QByteArrayView b, int at)
{
    // Two 16-bit halves, low first: bytes 78 56 34 12 give 0x12345678.
    return std::uint32_t(U16At(b, at)) | std::uint32_t(U16At(b, at + 2)) << 16;
}

void PutU16(QByteArray& b, int at, std::uint16_t v)
{
    // Writes in place, so `b` must already hold at + 2 bytes.
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void PutU32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(std::uint8_t(v >> (8 * i)));
}

LinkPacket Request(std::uint16_t command, std::uint32_t parameter, std::uint32_t length,
                   const QByteArray& payload)
{
    LinkPacket p;
    p.command = command;
    p.parameter = parameter;
    // With the payload bit the `length` argument is ignored: WRITE_BLOCK with length 99 and a
    // 4-byte payload goes out with length 4. Without the bit, any payload is dropped.
    if (command & kPayloadBit) {
        p.payload = payload;
        p.length = std::uint32_t(payload.size());
    } else {
        p.length = length;
    }
    return p;
}

bool CarriesPayload(std::uint16_t command, std::uint32_t length)
{
    // Both the bit and a non-zero length are needed: HELLO (0xC000) with length 0 sends only the
    // header.
    return (command & kPayloadBit) != 0 && length != 0;
}

QByteArray EncodeHeader(const LinkPacket& packet)
{
    QByteArray h(kHeaderSize, '\0');
    PutU16(h, 0, packet.command);
    PutU32(h, 2, packet.parameter);
    PutU32(h, 6, packet.length);
    return h;
}

QByteArray EncodePacket(const LinkPacket& packet)
{
    QByteArray bytes = EncodeHeader(packet);
    if (CarriesPayload(packet.command, packet.length))
        bytes += packet.payload;
    return bytes;
}

bool DecodeHeader(QByteArrayView header, LinkPacket& out)
{
    if (header.size() < kHeaderSize)
        return false;
    out.command = U16At(header, 0);
    out.parameter = U32At(header, 2);
    out.length = U32At(header, 6);
    // Emptied so that a reused packet does not keep the payload of an earlier reply.
    out.payload.clear();
    return true;
}

bool ReplyMatches(const LinkPacket& request, const LinkPacket& reply)
{
    const std::uint16_t c = reply.command;
    // Each expected reply code is the request's code with 0x8000 clear, and with 0x4000 set only
    // where the reply carries data: READ_BLOCK 0x8004 expects 0x4004, WRITE_BLOCK 0xC009 expects
    // 0x0009. CLOSE and any unknown command match no reply.
    switch (request.command) {
    case CMD_HELLO:
        return c == 0x4000;
    case CMD_PROOF:
        return c == 0x0001 && reply.parameter == request.parameter;
    case CMD_READ_BLOCK:
        return c == 0x4004 && reply.parameter == request.parameter && reply.length != 0;
    case CMD_READ_RING:
        return c == 0x4005 && reply.parameter != 0 && reply.length != 0;
    case CMD_READ_FLASH:
        // A reply of another length than asked would shift every later byte of the log.
        return c == 0x4006 && reply.parameter == request.parameter && reply.length == request.length &&
               std::uint32_t(reply.payload.size()) == request.length;
    case CMD_READ_CLOCK:
        return c == 0x4007 && reply.length == kClockRecordSize;
    case CMD_CLEAR_LOG:
        return c == 0x0008 && reply.parameter == 0 && reply.length == 0;
    case CMD_WRITE_BLOCK:
        return c == 0x0009 && reply.length == 0;
    case CMD_COMMIT:
        return c == 0x000F && reply.parameter == 0 && reply.length == 0;
    case CMD_SET_CLOCK:
        return c == 0x000A;
    case CMD_PING:
        return c == 0x5001 && reply.length == 0;
    default:
        return false;
    }
}

QByteArray EncodeClock(const OleDateTime& date)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!date.isValid() || !date.fields(y, mo, d, h, mi, s))
        return QByteArray::fromHex("FF00FFFFFFFFFF00");
    QByteArray r(kClockRecordSize, '\0');
    // The year is cut to 16 bits, and the eighth byte stays zero.
    PutU16(r, 0, std::uint16_t(y));
    r[2] = char(mo);
    r[3] = char(d);
    r[4] = char(h);
    r[5] = char(mi);
    r[6] = char(s);
    return r;
}

OleDateTime DecodeClock(QByteArrayView record)
{
    if (record.size() < kClockRecordSize)
        return OleDateTime::invalid();
    OleDateTime date;
    // The field bytes are read unsigned, so 200 stays 200 rather than turning negative;
    // setDateTime decides whether they form a date.
    if (!date.setDateTime(U16At(record, 0), std::uint8_t(record[2]), std::uint8_t(record[3]),
                          std::uint8_t(record[4]), std::uint8_t(record[5]), std::uint8_t(record[6])))
        return OleDateTime::invalid();
    return date;
}

QByteArray ProofRecord(std::uint16_t protocolVersion, QByteArrayView serial, std::uint32_t sessionId,
                       std::uint32_t firmwareVersion, QByteArrayView helloPayload)
{
    // The offsets add up to 46 (2 + 10 + 4 + 4 + 22 + 4). A serial shorter than 10 bytes leaves
    // zeros, and a longer one is cut at 10.
    QByteArray r(kProofRecordSize, '\0');
    PutU16(r, 0, protocolVersion);
    std::copy_n(serial.begin(), std::min<qsizetype>(serial.size(), kSerialSize), r.begin() + 2);
    PutU32(r, 12, sessionId);
    PutU32(r, 16, firmwareVersion);
    // A hello payload shorter than 22 bytes leaves zeros in the rest.
    std::copy_n(helloPayload.begin(), std::min<qsizetype>(helloPayload.size(), kHelloProofBytes),
                r.begin() + 20);
    PutU32(r, 42, sessionId);
    return r;
}

QByteArray HostKindName(comms::LinkFamily family)
{
    QByteArray name;
    switch (family) {
    case comms::LinkFamily::K7:
        name = "Corvelle";
        break;
    case comms::LinkFamily::Tlm:
        name = "Tlm";
        break;
    case comms::LinkFamily::NX:
        name = "NX";
        break;
    default:
        break;
    }
    // Padded to 15 bytes: "Corvelle" gets 7 zero bytes, and an unknown family gives 15 zeros.
    name.append(QByteArray(kHostKindSize - name.size(), '\0'));
    return name;
}

QString FirmwareText(std::uint32_t version)
{
    // Integer division and remainder with no padding, so 1200 gives "12.0".
    return QStringLiteral("%1.%2").arg(version / 100).arg(version % 100);
}

QString FirmwareDateText(const QByteArray& payload)
{
    // Without a zero byte the whole payload is converted, from the ANSI code page.
    const qsizetype end = payload.indexOf('\0');
    return CodePage::toUnicode(end < 0 ? QByteArrayView(payload) : QByteArrayView(payload).first(end),
                               CodePage::kAnsi);
}

} // namespace linkproto
