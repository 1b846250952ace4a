/*
 * Speaks the relay's line protocol over a TCP control connection: each operation reads a 100
 * prompt, sends command lines and checks the reply codes, and any broken line or unexpected code
 * closes the control connection. A mutex guards only the control stream pointer, so CloseControl
 * and Abort from another thread always close a whole object, while reads and writes run outside
 * the lock on the worker. The first Discover connects, and opening a service hands the control
 * stream over as the data stream and then connects again. The aborted flag is passed into the TCP
 * connect so that Abort ends a connect under way.
 */
#include "comms/link/IrDADiscovery.h"

#include "comms/link/IrDAComms.h"
#include "comms/link/RelayLines.h"
#include "comms/transport/TcpStream.h"

CIrDADiscovery::CIrDADiscovery() : CIrDADiscovery(RelaySettings::Read()) {}

// Relay mode is chosen once, by a non-empty host name, and holds for the object's life.
CIrDADiscovery::CIrDADiscovery(const RelaySettings& settings)
    : m_relayMode(!settings.hostName.isEmpty()), m_host(settings.hostName), m_port(settings.port)
{
}

CIrDADiscovery::~CIrDADiscovery()
{
    CloseControl();
}

bool CIrDADiscovery::IsControlOpen() const
{
    std::lock_guard lock(m_controlMutex);
    return m_control && m_control->IsOpen() && !m_control->HasFailed();
}

void CIrDADiscovery::CloseControl()
{
    std::lock_guard lock(m_controlMutex);
    if (m_control)
        m_control->Close();
}

void CIrDADiscovery::Abort()
{
    m_aborted = true;
    CloseControl();
}

bool CIrDADiscovery::ConnectRelay()
{
    // Marked before any check, so Discover never connects on its own after the first try, even a
    // failed or aborted one; later connections come only from ConnectRelay being called again.
    m_triedConnect = true;
    if (m_aborted)
        return false;
    QString why;
    // The connect watches m_aborted and gives up when it turns true; on failure `why` receives the
    // reason.
    auto stream = TcpStream::Connect(m_host, m_port, m_timing.connectMs, &why, &m_aborted);
    {
        std::lock_guard lock(m_controlMutex);
        m_control = std::move(stream);
        // An Abort that came while the connection was being made has closed the one before it.
        if (m_aborted && m_control)
            m_control->Close();
    }
    // Catches both a connect that gave no stream and a stream just closed by an Abort.
    if (!IsControlOpen()) {
        m_error = why;
        return false;
    }
    if (!Expect(200) || !Expect(201)) {
        CloseControl();
        return false;
    }
    return true;
}

bool CIrDADiscovery::ReadReplyLine(QByteArray& line, int& code)
{
    // Reading one byte at a time takes nothing past the line's end from the stream, which
    // OpenService may hand on as the data stream.
    line.clear();
    for (;;) {
        QByteArray byte;
        {
            // The stream is only replaced on this thread, so reading outside the lock is safe; the
            // lock only keeps the pointer whole while it is taken.
            std::unique_lock lock(m_controlMutex);
            ByteStream* s = m_control.get();
            lock.unlock();
            if (!s || !s->IsOpen() || s->HasFailed()) {
                CloseControl();
                return false;
            }
            byte = s->Read(1, m_timing.readMs);
        }
        // An empty read means readMs passed without a byte, or the stream was closed.
        if (byte.isEmpty()) {
            m_error = QStringLiteral("relay: no reply");
            CloseControl();
            return false;
        }
        switch (relay::TakeLineByte(line, byte[0])) {
        case relay::LineStep::Complete:
            code = relay::ReplyCode(line);
            return true;
        case relay::LineStep::TooLong:
            m_error = QStringLiteral("relay: line too long");
            CloseControl();
            return false;
        case relay::LineStep::More:
            break;
        }
    }
}

bool CIrDADiscovery::SendCommandLine(const QString& text)
{
    ByteStream* s = nullptr;
    {
        std::lock_guard lock(m_controlMutex);
        s = m_control.get();
    }
    if (!s || !s->IsOpen() || !s->Write(relay::CommandLine(text))) {
        CloseControl();
        return false;
    }
    return true;
}

bool CIrDADiscovery::Expect(int code, QByteArray* line)
{
    QByteArray l;
    int c = 0;
    if (!ReadReplyLine(l, c))
        return false;
    if (line)
        *line = l;
    if (c != code) {
        m_error = QStringLiteral("relay: code %1 where %2 was due").arg(c).arg(code);
        CloseControl();
        return false;
    }
    return true;
}

bool CIrDADiscovery::Discover()
{
    if (!m_relayMode) {
        // No infrared sockets on this system.
        m_found = false;
        m_error = QStringLiteral("no infrared sockets on this system");
        return false;
    }
    // Only the first call connects; after that a closed control connection makes Discover fail
    // until ConnectRelay is called.
    if (!m_triedConnect && !ConnectRelay())
        return false;
    if (!IsControlOpen())
        return false;
    // The exchange: the 100 prompt, the "discover" line, then 210 for nothing in range (a success
    // with no unit found) or 211 followed by a name line and an address line.
    if (!Expect(100) || !SendCommandLine(QStringLiteral("discover")))
        return false;
    QByteArray line;
    int code = 0;
    if (!ReadReplyLine(line, code))
        return false;
    if (code == 210) {
        m_found = false;
        return true;
    }
    // Any other code is treated as a broken exchange; a failed discovery leaves the earlier found
    // state, name and id as they were.
    if (code != 211) {
        CloseControl();
        return false;
    }
    QByteArray nameLine, addressLine;
    int c1 = 0, c2 = 0;
    // The codes of the name and address lines are not checked; only the address is parsed.
    if (!ReadReplyLine(nameLine, c1) || !ReadReplyLine(addressLine, c2))
        return false;
    const auto id = relay::DeviceIdOf(addressLine);
    if (!id) {
        // An address the relay cannot have meant: treated like a broken line.
        m_error = QStringLiteral("relay: bad address line");
        CloseControl();
        return false;
    }
    m_deviceName = relay::DeviceNameOf(nameLine);
    m_deviceId = *id;
    m_found = true;
    return true;
}

std::unique_ptr<CIrDAComms> CIrDADiscovery::OpenService(const QString& serviceName)
{
    // A service can only be opened for a unit found by an earlier Discover, over an open control
    // connection.
    if (!m_relayMode || !IsControlOpen() || !m_found)
        return nullptr;
    QByteArray line;
    int code = 0;
    // The reply code of the "open" line is not checked; the 240 after the service name is the one
    // that confirms the service.
    if (!Expect(100) || !SendCommandLine(QStringLiteral("open")) || !ReadReplyLine(line, code) ||
        !SendCommandLine(serviceName) || !Expect(240))
        return nullptr;
    std::unique_ptr<ByteStream> data;
    {
        std::lock_guard lock(m_controlMutex);
        // Afterwards m_control is null, so IsControlOpen stays false until the ConnectRelay below
        // succeeds.
        data = std::move(m_control);
    }
    auto comms = std::make_unique<CIrDAComms>(std::move(data), serviceName, m_deviceName);
    // The data stream uses the same per-byte time-out as the relay's reply lines.
    comms->SetReceiveTimeout(m_timing.readMs);
    ConnectRelay(); // a failure shows at the next discovery
    return comms;
}

bool CIrDADiscovery::Query(const char* command, const QString& className, const QString& attribute, int code,
                           QByteArray& line)
{
    if (!m_relayMode || !IsControlOpen() || !m_found)
        return false;
    QByteArray ignored;
    int c = 0;
    // Sends the command, class name and attribute lines, ignoring the codes of the replies in
    // between; only the final line must carry `code`, and it is returned in `line`.
    return Expect(100) && SendCommandLine(QString::fromLatin1(command)) && ReadReplyLine(ignored, c) &&
           SendCommandLine(className) && ReadReplyLine(ignored, c) && SendCommandLine(attribute) &&
           Expect(code, &line);
}

bool CIrDADiscovery::QueryInt(const QString& className, const QString& attribute, int& value)
{
    QByteArray line;
    if (!Query("queryint", className, attribute, 220, line))
        return false;
    const auto v = relay::IntValueOf(line);
    // A value that does not parse fails the query but, unlike a wrong code, leaves the control
    // connection open.
    if (!v)
        return false;
    value = *v;
    return true;
}

bool CIrDADiscovery::QueryString(const QString& className, const QString& attribute, QString& text)
{
    QByteArray line;
    // 230 is the code of a string reply, as 220 is of an int reply.
    if (!Query("querystr", className, attribute, 230, line))
        return false;
    text = relay::StringValueOf(line);
    return true;
}
