#pragma once
// A ByteStream over a POSIX file descriptor (a pseudo-terminal end or a socket), for tests.
// Not owned unless `owned` is set.

#include "comms/transport/ByteStream.h"

class FdStream final : public ByteStream
{
public:
    explicit FdStream(int fd, bool owned = false);
    ~FdStream() override;

    bool IsOpen() const override { return m_fd >= 0; }
    bool Write(const QByteArray& bytes) override;
    QByteArray Read(int maxBytes, int timeoutMs) override;
    void Purge() override;
    void Close() override;
    bool HasFailed() const override { return m_failed; }
    QString ErrorText() const override { return m_error; }

    // Reads until `count` bytes have come or `timeoutMs` passes with nothing new.
    QByteArray ReadExactly(int count, int timeoutMs);

private:
    void fail(const char* what);

    int m_fd;
    bool m_owned;
    bool m_failed = false;
    QString m_error;
};
