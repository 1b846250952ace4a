#include "comms/modbus/ModbusFrames.h"

namespace modbus {
namespace {

void Put16(QByteArray& out, int value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

int Get16(const QByteArray& bytes, int offset)
{
    return (std::uint8_t(bytes[offset]) << 8) | std::uint8_t(bytes[offset + 1]);
}

QByteArray Header(std::uint16_t transaction, int pduSize, std::uint8_t unit)
{
    QByteArray out;
    Put16(out, transaction);
    Put16(out, 0);
    Put16(out, pduSize + 1);
    out.append(char(unit));
    return out;
}

} // namespace

QByteArray BuildReadRequest(std::uint16_t transaction, int startRegister, int count, std::uint8_t unit)
{
    QByteArray out = Header(transaction, 5, unit);
    out.append(char(kFnReadHolding));
    Put16(out, startRegister);
    Put16(out, count);
    return out;
}

QByteArray BuildWriteRequest(std::uint16_t transaction, int startRegister, const std::vector<int>& values,
                             std::uint8_t unit)
{
    const int count = int(values.size());
    QByteArray out = Header(transaction, 6 + 2 * count, unit);
    out.append(char(kFnWriteMultiple));
    Put16(out, startRegister);
    Put16(out, count);
    out.append(char(2 * count));
    for (int v : values)
        Put16(out, v & 0xFFFF);
    return out;
}

int FrameLengthFromHeader(const QByteArray& bytes)
{
    if (bytes.size() < 6)
        return 0;
    return 6 + Get16(bytes, 4);
}

std::uint16_t TransactionOf(const QByteArray& frame)
{
    return frame.size() < 2 ? 0 : std::uint16_t(Get16(frame, 0));
}

ReplyCheck CheckReply(const QByteArray& request, const QByteArray& reply)
{
    ReplyCheck malformed;
    if (request.size() < 8 || reply.size() < 9)
        return malformed;
    if (Get16(reply, 0) != Get16(request, 0) || Get16(reply, 2) != 0 || reply[6] != request[6])
        return malformed;
    if (FrameLengthFromHeader(reply) != reply.size())
        return malformed;
    const std::uint8_t function = std::uint8_t(request[7]);
    const std::uint8_t answered = std::uint8_t(reply[7]);
    if (answered == (function | 0x80)) {
        if (reply.size() != 9)
            return malformed;
        return {ReplyStatus::Exception, std::uint8_t(reply[8])};
    }
    if (answered != function)
        return malformed;
    if (function == kFnReadHolding) {
        if (request.size() < 12)
            return malformed;
        const int count = Get16(request, 10);
        const int byteCount = std::uint8_t(reply[8]);
        if (byteCount != 2 * count || reply.size() != 9 + byteCount)
            return malformed;
        return {ReplyStatus::Ok, 0};
    }
    if (function == kFnWriteMultiple) {
        if (request.size() < 12 || reply.size() != 12 || Get16(reply, 8) != Get16(request, 8) ||
            Get16(reply, 10) != Get16(request, 10))
            return malformed;
        return {ReplyStatus::Ok, 0};
    }
    // Any other function: the frame is consistent and answers the same function.
    return {ReplyStatus::Ok, 0};
}

std::vector<int> RegisterValues(const QByteArray& reply)
{
    std::vector<int> out;
    if (reply.size() < 9)
        return out;
    const int byteCount = std::uint8_t(reply[8]);
    for (int i = 0; i + 1 < byteCount && 10 + i < reply.size(); i += 2)
        out.push_back(Get16(reply, 9 + i));
    return out;
}

} // namespace modbus
