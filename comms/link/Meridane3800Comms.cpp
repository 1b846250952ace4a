#include "comms/link/Meridane3800Comms.h"

#include <functional>
#include <thread>

#include "comms/LinkNames.h"
#include "comms/link/LinkClock.h"
#include "comms/link/PacketChannel.h"
#include "data/core/Crc16.h"

using namespace linkproto;

CMeridane3800Comms::CMeridane3800Comms(std::unique_ptr<PacketChannel> packets, std::uint16_t protocolVersion,
                                       const QByteArray& serial, comms::LinkFamily family)
    : m_clock(&LinkClock::Steady()), m_packets(std::move(packets)), m_protocolVersion(protocolVersion),
      m_serial(serial.left(kSerialSize)), m_family(family)
{
    m_serial.append(QByteArray(kSerialSize - m_serial.size(), '\0'));
    // The tick count and the creating thread, as the units expect an arbitrary per-link number.
    m_sessionId = std::uint32_t(m_clock->NowMs()) ^
                  std::uint32_t(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

CMeridane3800Comms::~CMeridane3800Comms()
{
    if (m_packets)
        m_packets->Close();
}

CMeridane3800Comms::Counters CMeridane3800Comms::StartCommand()
{
    Counters c;
    c.startMs = m_clock->NowMs();
    return c;
}

bool CMeridane3800Comms::ExchangeOnce(const LinkPacket& request, LinkPacket& reply)
{
    return m_packets && m_packets->Send(request) && m_packets->Receive(reply) && ReplyMatches(request, reply);
}

bool CMeridane3800Comms::Exchange(const LinkPacket& request, LinkPacket& reply, Counters& c,
                                  int maxFailedSends, int maxAttempts)
{
    if (!m_retrying)
        return ExchangeOnce(request, reply);
    if (!m_packets)
        return false;
    for (;;) {
        const std::int64_t elapsed = m_clock->NowMs() - c.startMs;
        while (!m_packets->Send(request)) {
            if (++c.failedSends > maxFailedSends)
                return false;
        }
        if (++c.attempts > maxAttempts)
            return false;
        if (m_packets->Receive(reply) && ReplyMatches(request, reply))
            return true;
        if (elapsed >= CMeridane3800CommsBt::kRetryWindowMs)
            return false;
    }
}

bool CMeridane3800Comms::Handshake(std::uint16_t& firmwareVersion, QString& firmwareDate)
{
    LinkPacket reply;
    if (!ExchangeOnce(Request(CMD_HELLO, m_sessionId, 0, HostKindName(m_family)), reply))
        return false;
    const std::uint32_t v = reply.parameter;
    firmwareVersion = std::uint16_t(v);
    firmwareDate = reply.length != 0 ? FirmwareDateText(reply.payload) : QString();
    if (m_retrying)
        LinkNames::SetLinkBtFirmwareText(FirmwareText(v));
    else
        LinkNames::SetLinkIrFirmwareText(FirmwareText(v));

    const QByteArray proof = ProofRecord(m_protocolVersion, m_serial, m_sessionId, v, reply.payload);
    LinkPacket accepted;
    return ExchangeOnce(Request(CMD_PROOF, m_sessionId, CalcCrc16(proof)), accepted);
}

bool CMeridane3800Comms::ReadBlock(int id, QByteArray& bytes)
{
    Counters c = StartCommand();
    LinkPacket reply;
    if (!Exchange(Request(CMD_READ_BLOCK, std::uint32_t(id)), reply, c, CMeridane3800CommsBt::kMaxFailedSends,
                  CMeridane3800CommsBt::kMaxAttempts))
        return false;
    bytes = reply.payload;
    return true;
}

bool CMeridane3800Comms::ReadLogRing(int& recordSize, QByteArray& bytes)
{
    Counters c = StartCommand();
    LinkPacket reply;
    if (!Exchange(Request(CMD_READ_RING, 0), reply, c, CMeridane3800CommsBt::kMaxFailedSends,
                  CMeridane3800CommsBt::kMaxAttempts))
        return false;
    recordSize = int(reply.parameter);
    bytes = reply.payload;
    return true;
}

bool CMeridane3800Comms::ReadFlash(std::uint32_t address, std::uint32_t length, QByteArray& bytes)
{
    Counters c = StartCommand();
    LinkPacket reply;
    if (!Exchange(Request(CMD_READ_FLASH, address, length), reply, c, CMeridane3800CommsBt::kMaxFailedSends,
                  CMeridane3800CommsBt::kMaxAttempts))
        return false;
    bytes = reply.payload;
    return true;
}

bool CMeridane3800Comms::ReadClock(OleDateTime& date)
{
    LinkPacket reply;
    if (!ExchangeOnce(Request(CMD_READ_CLOCK, 0), reply))
        return false;
    date = DecodeClock(reply.payload);
    return true;
}

bool CMeridane3800Comms::SetClock(const OleDateTime& date)
{
    LinkPacket reply;
    return ExchangeOnce(Request(CMD_SET_CLOCK, 0, 0, EncodeClock(date)), reply);
}

bool CMeridane3800Comms::WriteBlock(int id, const QByteArray& bytes)
{
    // The commit is retried with the same counters, timed from the start of the command.
    Counters c = StartCommand();
    LinkPacket reply;
    if (!Exchange(Request(CMD_WRITE_BLOCK, std::uint32_t(id), 0, bytes), reply, c,
                  CMeridane3800CommsBt::kMaxFailedSends, CMeridane3800CommsBt::kMaxAttempts))
        return false;
    LinkPacket committed;
    return Exchange(Request(CMD_COMMIT, 0, 0, QByteArray()), committed, c,
                    CMeridane3800CommsBt::kMaxFailedSends, CMeridane3800CommsBt::kMaxAttempts);
}

bool CMeridane3800Comms::ClearLog()
{
    LinkPacket reply;
    return ExchangeOnce(Request(CMD_CLEAR_LOG, 0), reply);
}

void CMeridane3800Comms::Close()
{
    if (!m_packets)
        return;
    m_packets->Send(Request(CMD_CLOSE, 0));
    m_packets->Close();
}

void CMeridane3800Comms::Abort()
{
    if (m_packets)
        m_packets->Close();
}

CMeridane3800CommsBt::CMeridane3800CommsBt(std::unique_ptr<PacketChannel> packets,
                                           std::uint16_t protocolVersion, const QByteArray& serial,
                                           comms::LinkFamily family, LinkClock* clock)
    : CMeridane3800Comms(std::move(packets), protocolVersion, serial, family)
{
    m_retrying = true;
    if (clock)
        m_clock = clock;
}

bool CMeridane3800CommsBt::Ping()
{
    Counters c = StartCommand();
    LinkPacket reply;
    return Exchange(Request(CMD_PING, 0, 0, QByteArray()), reply, c, kPingMaxFailedSends, kPingMaxAttempts);
}
