#pragma once
// Modbus TCP frames of the 5300 link, as pure functions: the read-holding-registers (function 3) and
// write-multiple-registers (function 16) requests, the length a reply must have, and the check of a
// reply against its request.
//
// Frame layout (all 16-bit fields high byte first): bytes 0-1 transaction id, 2-3 protocol id (0),
// 4-5 length of what follows (unit id + PDU), 6 unit id, 7 function code, then the function's data.
// Function 3 request: 8-9 start register, 10-11 count; reply: 8 byte count, then 2 bytes per register.
// Function 16 request: 8-9 start, 10-11 count, 12 byte count, then 2 bytes per register; reply echoes
// start and count (12 bytes). An exception reply has function code | 0x80 and one exception byte (9
// bytes).
//
// The 5300 keeps byte n of its 8192-byte parameter image in the low byte of register n.

#include <cstdint>
#include <vector>

#include <QByteArray>

namespace modbus {

inline constexpr int kHeaderSize = 7;      // the MBAP header, unit id included
inline constexpr int kMaxReadCount = 125;  // registers per read request
inline constexpr int kMaxWriteCount = 123; // registers per write request
inline constexpr int kMaxFrameSize = 260;  // the largest Modbus TCP frame
inline constexpr int kImageSize = 8192;    // registers (bytes) of the 5300 image
inline constexpr std::uint8_t kFnReadHolding = 3;
inline constexpr std::uint8_t kFnWriteMultiple = 16;

QByteArray BuildReadRequest(std::uint16_t transaction, int startRegister, int count, std::uint8_t unit = 0);
// `values` are register values; only their low 16 bits are sent.
QByteArray BuildWriteRequest(std::uint16_t transaction, int startRegister, const std::vector<int>& values,
                             std::uint8_t unit = 0);

// The whole frame's length from its header: 6 + the length field; 0 while fewer than 6 bytes are
// there.
int FrameLengthFromHeader(const QByteArray& bytes);

enum class ReplyStatus
{
    Ok,
    Exception, // the unit answered with an exception code (ExceptionCode tells which)
    Malformed, // wrong transaction, protocol, unit, function or lengths
};

struct ReplyCheck
{
    ReplyStatus status = ReplyStatus::Malformed;
    int exceptionCode = 0;
};

// Checks a whole reply frame against the request it answers: transaction echo, protocol 0, the unit,
// the length field against the frame, the function, and for function 3 the byte count against the
// requested count, for function 16 the echoed start and count.
ReplyCheck CheckReply(const QByteArray& request, const QByteArray& reply);

// The register values of a checked function 3 reply.
std::vector<int> RegisterValues(const QByteArray& reply);

// The transaction id of a frame (0 when shorter than 2 bytes).
std::uint16_t TransactionOf(const QByteArray& frame);

} // namespace modbus
