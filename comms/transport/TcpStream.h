#pragma once
// A ByteStream on a connected POSIX stream socket: the infrared relay's TCP connection (and, in
// tests, one end of a socket pair), and the 5300's Modbus TCP connection. Connecting resolves the host
// without blocking past a limit (HostResolver.h) and tries each address with a timed, non-blocking
// connect; reads wait with poll.
//
// Thread rule: one thread reads and writes at a time (the link worker, or the user-interface thread
// under the worker's lock). Close may come from any other thread: it shuts the socket down, so a read
// blocked in another thread returns at once; the descriptor itself is released by the destructor.

#include <atomic>
#include <memory>

#include "comms/transport/ByteStream.h"

class TcpStream final : public ByteStream
{
public:
    // Takes over a connected socket descriptor.
    explicit TcpStream(int fd);
    ~TcpStream() override;
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    static constexpr int kResolveLimitMs = 10000; // a host name's lookup is given up after this

    // A connection to `host`:`port` within `timeoutMs` (after the name lookup, HostResolver.h); null on
    // failure with the reason in `error`. `abort`, when given, ends the lookup or the connect within
    // about 50 ms of being set (from any thread).
    static std::unique_ptr<TcpStream> Connect(const QString& host, int port, int timeoutMs,
                                              QString* error = nullptr,
                                              const std::atomic<bool>* abort = nullptr);

    bool IsOpen() const override { return !m_closed.load(); }
    bool Write(const QByteArray& bytes) override;
    QByteArray Read(int maxBytes, int timeoutMs) override;
    void Purge() override;
    void Close() override;
    bool HasFailed() const override { return m_failed.load(); }
    QString ErrorText() const override;

private:
    void fail(const QString& why);

    int m_fd;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_failed{false};
    QString m_error; // written by the using thread only
};
