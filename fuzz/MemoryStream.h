#pragma once
// A byte stream that hands out the bytes it was given and then reports itself failed, so that a
// receive waiting for more ends at once instead of at its time-out. Sent bytes are dropped. The bytes
// stand for what the unit sends after each request, so a purge before a request discards nothing.
#include <QByteArray>

#include "comms/transport/ByteStream.h"

namespace fuzz {

class MemoryStream final : public ByteStream
{
public:
    explicit MemoryStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool IsOpen() const override { return m_open; }
    bool Write(const QByteArray&) override { return m_open; }
    QByteArray Read(int maxBytes, int) override
    {
        // Hands out at most 7 bytes a read: the receive loops meet partial reads too.
        const qsizetype n = std::min<qsizetype>({qsizetype(maxBytes), m_bytes.size() - m_at, 7});
        if (n <= 0) {
            m_failed = true;
            return {};
        }
        const QByteArray part = m_bytes.mid(m_at, n);
        m_at += n;
        return part;
    }
    void Purge() override {}
    void Close() override { m_open = false; }
    bool HasFailed() const override { return m_failed; }
    QString ErrorText() const override { return m_failed ? QStringLiteral("end of input") : QString(); }

    qsizetype Consumed() const { return m_at; }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
    bool m_open = true;
    bool m_failed = false;
};

} // namespace fuzz
