#include "comms/modbus/ModbusClient.h"

#include <QElapsedTimer>

#include "comms/transport/ByteStream.h"

ModbusClient::ModbusClient(std::unique_ptr<ByteStream> stream) : m_stream(std::move(stream)) {}

ModbusClient::~ModbusClient()
{
    Close();
}

bool ModbusClient::IsOpen() const
{
    return m_stream && m_stream->IsOpen() && !m_stream->HasFailed();
}

void ModbusClient::Close()
{
    if (m_stream)
        m_stream->Close();
}

ModbusClient::Result ModbusClient::Exchange(const QByteArray& request, int timeoutMs, QByteArray& reply,
                                            bool check)
{
    reply.clear();
    m_exceptionCode = 0;
    if (!IsOpen() || request.size() < 2)
        return Result::Lost;
    QByteArray frame = request;
    ++m_transaction;
    frame[0] = char(m_transaction >> 8);
    frame[1] = char(m_transaction & 0xFF);
    // Bytes of an earlier exchange that timed out belong to no reply of this one.
    m_stream->Purge();
    if (!m_stream->Write(frame))
        return Result::Lost;

    QElapsedTimer clock;
    clock.start();
    int wanted = modbus::kHeaderSize;
    for (;;) {
        const int left = timeoutMs - int(clock.elapsed());
        if (left <= 0)
            return Result::TimedOut;
        const QByteArray part = m_stream->Read(wanted - reply.size(), left);
        if (part.isEmpty()) {
            if (m_stream->HasFailed() || !m_stream->IsOpen())
                return Result::Lost;
            continue;
        }
        reply += part;
        if (reply.size() >= 6) {
            const int length = modbus::FrameLengthFromHeader(reply);
            if (length < 8 || length > modbus::kMaxFrameSize)
                return Result::Malformed;
            wanted = length;
        }
        if (reply.size() >= wanted)
            break;
    }
    if (!check)
        return modbus::TransactionOf(reply) == m_transaction ? Result::Ok : Result::Malformed;
    const modbus::ReplyCheck result = modbus::CheckReply(frame, reply);
    if (result.status == modbus::ReplyStatus::Exception) {
        m_exceptionCode = result.exceptionCode;
        return Result::Exception;
    }
    return result.status == modbus::ReplyStatus::Ok ? Result::Ok : Result::Malformed;
}

ModbusClient::Result ModbusClient::ReadBytes(int start, int count, int timeoutMs, QByteArray& bytes)
{
    bytes.clear();
    QByteArray reply;
    const Result r = Exchange(modbus::BuildReadRequest(0, start, count), timeoutMs, reply);
    if (r != Result::Ok)
        return r;
    for (int v : modbus::RegisterValues(reply))
        bytes.append(char(v & 0xFF));
    return Result::Ok;
}

ModbusClient::Result ModbusClient::WriteBytes(int start, const QByteArray& bytes, int timeoutMs)
{
    std::vector<int> values;
    values.reserve(bytes.size());
    for (char c : bytes)
        values.push_back(std::uint8_t(c));
    QByteArray reply;
    return Exchange(modbus::BuildWriteRequest(0, start, values), timeoutMs, reply);
}
