/*
 * Holds what both link connections share. The unit's identity sits under one mutex, and the
 * command layer under another as a shared pointer, so a caller holding a copy keeps a whole object
 * while another thread swaps it out. Attach publishes the command layer before the handshake, so
 * Abort can reach a handshake under way, and it marks the link connected only once the handshake
 * succeeds. Every command goes through Run, which sets the busy flag around the call and drops the
 * link on failure, so later commands fail at once until Attach runs again.
 */
#include "comms/link/ConnectionCore.h"

#include "platform/CodePage.h"

QString ConnectionCore::GetFirmwareDate() const
{
    std::lock_guard lock(m_identityMutex);
    return m_firmwareDate;
}

QString ConnectionCore::GetSerialNumberText() const
{
    std::lock_guard lock(m_identityMutex);
    // The stored serial is zero-padded, so the text stops at the first zero byte: "AB12" stored as
    // 4 bytes plus 6 zeros gives "AB12".
    const qsizetype end = m_serial.indexOf('\0');
    return QString::fromUtf8(end < 0 ? m_serial : m_serial.left(end));
}

QByteArray ConnectionCore::SerialBuffer() const
{
    std::lock_guard lock(m_identityMutex);
    return m_serial;
}

void ConnectionCore::SetIdentity(std::uint16_t protocolVersion, const QString& serial)
{
    std::lock_guard lock(m_identityMutex);
    m_protocolVersion = protocolVersion;
    QByteArray bytes = CodePage::fromUnicodeFitting(serial, 10, CodePage::kUtf8);
    // Pads with zeros to exactly 10 bytes: a 4-byte serial gets 6 zero bytes, and a 10-byte one
    // gets none.
    bytes.append(QByteArray(10 - bytes.size(), '\0'));
    m_serial = bytes;
}

std::shared_ptr<CMeridane3800Comms> ConnectionCore::Commands() const
{
    std::lock_guard lock(m_commandsMutex);
    return m_commands;
}

bool ConnectionCore::Attach(std::unique_ptr<CMeridane3800Comms> commands)
{
    std::shared_ptr<CMeridane3800Comms> c(std::move(commands));
    {
        std::lock_guard lock(m_commandsMutex);
        // Published before the handshake so that an Abort from another thread can close the stream
        // of a handshake that blocks.
        m_commands = c;
    }
    std::uint16_t version = 0;
    QString date;
    if (!c->Handshake(version, date)) {
        std::lock_guard lock(m_commandsMutex);
        m_commands.reset(); // closes the stream
        return false;
    }
    {
        std::lock_guard lock(m_identityMutex);
        m_firmwareVersion = version;
        m_firmwareDate = date;
    }
    // Set only after the firmware identity is stored, so Run never issues a command before the
    // handshake has filled it.
    m_connected = true;
    return true;
}

void ConnectionCore::Drop()
{
    m_connected = false;
    std::shared_ptr<CMeridane3800Comms> c;
    {
        std::lock_guard lock(m_commandsMutex);
        // Taken out under the lock and closed outside it; an Abort arriving meanwhile finds no
        // command layer and does nothing.
        c.swap(m_commands);
    }
    if (c)
        c->Close(); // the close command, then the stream closes
    ClearLinkName();
}

void ConnectionCore::Abort()
{
    std::lock_guard lock(m_commandsMutex);
    if (m_commands)
        m_commands->Abort();
}

bool ConnectionCore::Run(const std::function<bool(CMeridane3800Comms&)>& command)
{
    // The local copy keeps the command layer alive for the whole command even if a Drop on another
    // thread empties m_commands.
    const auto c = Commands();
    if (!m_connected || !c)
        return false;
    m_busy = true;
    const bool ok = command(*c);
    m_busy = false;
    if (!ok)
        Drop();
    return ok;
}

bool ConnectionCore::ReadBlock(int id, QByteArray& bytes)
{
    return Run([&](CMeridane3800Comms& c) { return c.ReadBlock(id, bytes); });
}

bool ConnectionCore::ReadLogRing(int& recordSize, QByteArray& bytes)
{
    return Run([&](CMeridane3800Comms& c) { return c.ReadLogRing(recordSize, bytes); });
}

bool ConnectionCore::ReadFlash(std::uint32_t address, std::uint32_t length, QByteArray& bytes)
{
    return Run([&](CMeridane3800Comms& c) { return c.ReadFlash(address, length, bytes); });
}

bool ConnectionCore::ReadClock(OleDateTime& date)
{
    return Run([&](CMeridane3800Comms& c) { return c.ReadClock(date); });
}

bool ConnectionCore::SetClock(const OleDateTime& date)
{
    return Run([&](CMeridane3800Comms& c) { return c.SetClock(date); });
}

bool ConnectionCore::WriteBlock(int id, const QByteArray& bytes)
{
    return Run([&](CMeridane3800Comms& c) { return c.WriteBlock(id, bytes); });
}

bool ConnectionCore::ClearLog()
{
    return Run([](CMeridane3800Comms& c) { return c.ClearLog(); });
}
