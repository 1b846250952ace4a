#pragma once
// CMeridane3800Comms: the command layer of the K7, Tlm and NX link over infrared (or its relay):
// the identify handshake, block reads and writes (with commit), the log ring, FLASH reads, the
// clock, clear log and close. Every command answers false on a failed send or receive and on any
// reply other than the one its request expects (LinkPacket.h); it never shows anything.
// CMeridane3800CommsBt adds the Bluetooth retry rule and the ping.
//
// Ownership: owns its packet layer (and so the stream). Thread rule: one exchange at a time; the
// connection and the worker keep exchanges apart. Close may come from another thread.

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QString>

#include "comms/link/LinkPacket.h"

class LinkClock;
class PacketChannel;

class CMeridane3800Comms
{
public:
    // `serial`: the 10-byte serial buffer; `family`: the unit's family (the host kind name).
    CMeridane3800Comms(std::unique_ptr<PacketChannel> packets, std::uint16_t protocolVersion,
                       const QByteArray& serial, comms::LinkFamily family);
    virtual ~CMeridane3800Comms();
    CMeridane3800Comms(const CMeridane3800Comms&) = delete;
    CMeridane3800Comms& operator=(const CMeridane3800Comms&) = delete;

    // Fixes the session id (tests); it is otherwise taken from the clock and thread at construction.
    void SetSessionId(std::uint32_t id) { m_sessionId = id; }
    std::uint32_t SessionId() const { return m_sessionId; }

    bool Handshake(std::uint16_t& firmwareVersion, QString& firmwareDate);
    bool ReadBlock(int id, QByteArray& bytes);
    bool ReadLogRing(int& recordSize, QByteArray& bytes);
    bool ReadFlash(std::uint32_t address, std::uint32_t length, QByteArray& bytes);
    bool ReadClock(OleDateTime& date);
    bool SetClock(const OleDateTime& date);
    bool WriteBlock(int id, const QByteArray& bytes);
    bool ClearLog();
    // Sends the close command and closes the stream.
    void Close();
    // Closes the stream only (any thread): a blocked receive returns.
    void Abort();

protected:
    struct Counters
    {
        std::int64_t startMs = 0;
        int failedSends = 0;
        int attempts = 0;
    };
    // One request and its reply by this layer's rule: infrared one attempt; Bluetooth (retrying) the
    // retry rule with `counters` shared by a command's exchanges.
    bool Exchange(const LinkPacket& request, LinkPacket& reply, Counters& counters, int maxFailedSends,
                  int maxAttempts);
    bool ExchangeOnce(const LinkPacket& request, LinkPacket& reply);
    Counters StartCommand();

    bool m_retrying = false; // the Bluetooth layer's rule
    LinkClock* m_clock;
    std::unique_ptr<PacketChannel> m_packets;
    std::uint32_t m_sessionId;
    std::uint16_t m_protocolVersion;
    QByteArray m_serial;
    comms::LinkFamily m_family;
};

class CMeridane3800CommsBt final : public CMeridane3800Comms
{
public:
    static constexpr int kRetryWindowMs = 10000; // a new attempt starts only below this
    static constexpr int kMaxFailedSends = 10;
    static constexpr int kMaxAttempts = 10;
    static constexpr int kPingMaxFailedSends = 3;
    static constexpr int kPingMaxAttempts = 3;

    // `clock` null: the steady clock. Not owned.
    CMeridane3800CommsBt(std::unique_ptr<PacketChannel> packets, std::uint16_t protocolVersion,
                         const QByteArray& serial, comms::LinkFamily family, LinkClock* clock = nullptr);

    bool Ping();
};
