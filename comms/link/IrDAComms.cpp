/*
 * Wraps an owned byte stream with all-or-nothing send and receive. A receive loops, asking each
 * read only for the bytes still missing, until the count is reached or a read comes back empty.
 * The destructor closes the stream.
 */
#include "comms/link/IrDAComms.h"

#include "comms/transport/ByteStream.h"

CIrDAComms::CIrDAComms(std::unique_ptr<ByteStream> stream, QString serviceName, QString deviceName)
    : m_stream(std::move(stream)), m_serviceName(std::move(serviceName)), m_deviceName(std::move(deviceName))
{
}

CIrDAComms::~CIrDAComms()
{
    Close();
}

bool CIrDAComms::IsOpen() const
{
    return m_stream && m_stream->IsOpen() && !m_stream->HasFailed();
}

bool CIrDAComms::SendAll(const QByteArray& bytes)
{
    return IsOpen() && m_stream->Write(bytes);
}

bool CIrDAComms::ReceiveAll(QByteArray& out, int count)
{
    out.clear();
    while (out.size() < count) {
        if (!IsOpen())
            return false;
        // Each read waits at most the receive time-out; with a count of 0 the loop never runs and
        // the call succeeds with an empty buffer.
        const QByteArray part = m_stream->Read(int(count - out.size()), m_receiveTimeoutMs);
        if (part.isEmpty())
            return false; // time-out, error or closed
        out += part;
    }
    return true;
}

void CIrDAComms::Close()
{
    if (m_stream)
        m_stream->Close();
}
