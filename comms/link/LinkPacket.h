#pragma once
// The request/reply packets of the K7, Tlm and NX link, as pure functions: the wire form of a
// packet, the reply each request expects, the clock record, the proof record of the handshake, the
// host kind name and the firmware text.
//
// A packet on the wire, little-endian:
//   0   2  command     a host request has bit 0x8000 set, a reply has it clear
//   2   4  parameter
//   6   4  length
//   10  n  payload     only when bit 0x4000 of the command is set and the length is not 0
// Sending a command with bit 0x4000 sets the length to the payload size; without it no payload goes
// and the length field is sent as given.

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "comms/CommsTexts.h"
#include "platform/OleDateTime.h"

struct LinkPacket
{
    std::uint16_t command = 0;
    std::uint32_t parameter = 0;
    std::uint32_t length = 0;
    QByteArray payload;
};

namespace linkproto {

inline constexpr int kHeaderSize = 10;                 // bytes
inline constexpr std::uint32_t kMaxPayload = 1u << 20; // a longer length field fails the receive
inline constexpr std::uint16_t kPayloadBit = 0x4000;
inline constexpr int kClockRecordSize = 8;
inline constexpr int kProofRecordSize = 46;
inline constexpr int kHostKindSize = 15;
inline constexpr int kSerialSize = 10;
inline constexpr int kHelloProofBytes = 22; // hello payload bytes that go into the proof record

enum Command : std::uint16_t
{
    CMD_HELLO = 0xC000,
    CMD_PROOF = 0x8001,
    CMD_READ_BLOCK = 0x8004,
    CMD_READ_RING = 0x8005,
    CMD_READ_FLASH = 0x8006,
    CMD_READ_CLOCK = 0x8007,
    CMD_CLEAR_LOG = 0x8008,
    CMD_WRITE_BLOCK = 0xC009,
    CMD_SET_CLOCK = 0xC00A,
    CMD_CLOSE = 0x800B,
    CMD_COMMIT = 0xC00F,
    CMD_PING = 0xD001,
};

// A request as it goes out: with bit 0x4000 the length becomes the payload size.
LinkPacket Request(std::uint16_t command, std::uint32_t parameter, std::uint32_t length = 0,
                   const QByteArray& payload = {});

// True when a packet with this command and length carries a payload on the wire.
bool CarriesPayload(std::uint16_t command, std::uint32_t length);

// The 10 header bytes.
QByteArray EncodeHeader(const LinkPacket& packet);
// Header and payload, as sent raw.
QByteArray EncodePacket(const LinkPacket& packet);
// Fills command, parameter and length from 10 header bytes; the payload is emptied. False for a
// short header.
bool DecodeHeader(QByteArrayView header, LinkPacket& out);

// The reply rule of each request: true when `reply` is the one `request` expects. `request` is the
// packet as sent (its parameter, and for a FLASH read its length, are compared).
bool ReplyMatches(const LinkPacket& request, const LinkPacket& reply);

// Clock record: year (u16), month, day, hour, minute, second, 0. An invalid date (or one that does
// not give calendar fields): FF 00 FF FF FF FF FF 00.
QByteArray EncodeClock(const OleDateTime& date);
// A record that does not convert gives a date of invalid status.
OleDateTime DecodeClock(QByteArrayView record);

// The 46-byte proof record: protocol version, the 10-byte serial, session id, firmware version, the
// first 22 bytes of the hello payload (zeros for the missing ones), session id again.
QByteArray ProofRecord(std::uint16_t protocolVersion, QByteArrayView serial, std::uint32_t sessionId,
                       std::uint32_t firmwareVersion, QByteArrayView helloPayload);

// The 15-byte host kind name for a unit's family: "Corvelle" (K7 group), "Tlm", "NX", zeros else.
QByteArray HostKindName(comms::LinkFamily family);

// "%d.%d" of v / 100 and v % 100: 105 gives "1.5", 230 gives "2.30".
QString FirmwareText(std::uint32_t version);

// The firmware date text: the payload as 8-bit text up to its first zero byte.
QString FirmwareDateText(const QByteArray& payload);

std::uint16_t U16At(QByteArrayView b, int at);
std::uint32_t U32At(QByteArrayView b, int at);
void PutU16(QByteArray& b, int at, std::uint16_t v);
void PutU32(QByteArray& b, int at, std::uint32_t v);

} // namespace linkproto
