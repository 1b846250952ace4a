#pragma once
// One Modbus TCP conversation over a byte stream: numbers each request with the next transaction id,
// sends it, reads the reply to the length its header gives and checks it against the request.
// Register-level helpers read and write runs of the 5300's one-byte registers.
//
// Thread rule: used by one thread at a time (the Modbus worker, ModbusWorker.h); Close may come from
// another (it only closes the stream).
// Ownership: the client owns its stream.

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>

#include "comms/modbus/ModbusFrames.h"

class ByteStream;

class ModbusClient
{
public:
    enum class Result
    {
        Ok,
        TimedOut,  // no whole reply within the time-out
        Lost,      // the stream failed or closed
        Exception, // the unit answered with an exception
        Malformed, // a reply that does not answer the request
    };

    explicit ModbusClient(std::unique_ptr<ByteStream> stream);
    ~ModbusClient();

    bool IsOpen() const;
    void Close();

    // Sends `request` with its transaction id replaced by the next one and reads the reply; with
    // `check` the reply is checked against the request (a raw exchange passes false and gets the frame
    // as it came).
    Result Exchange(const QByteArray& request, int timeoutMs, QByteArray& reply, bool check = true);

    // `count` registers from `start` (count at most kMaxReadCount); values are the registers' low
    // bytes.
    Result ReadBytes(int start, int count, int timeoutMs, QByteArray& bytes);
    // Writes each byte to one register from `start` (at most kMaxWriteCount).
    Result WriteBytes(int start, const QByteArray& bytes, int timeoutMs);

    int LastExceptionCode() const { return m_exceptionCode; }

private:
    std::unique_ptr<ByteStream> m_stream;
    std::uint16_t m_transaction = 0;
    int m_exceptionCode = 0;
};
