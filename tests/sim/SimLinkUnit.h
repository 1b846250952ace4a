#pragma once
// A simulated K7, Tlm or NX unit: the unit's side of the link's packet protocol (LinkPacket.h) on a
// socket, with requests read raw (infrared relay) or Bluetooth-framed (BluetoothFraming.h); replies
// always go raw.
//
// The unit keeps parameter blocks 0-5 by id, a FLASH memory covering its log area laid as a ring
// (SetFlashLog puts a log so that its newest byte lies just below the write address, wrapping from
// the area's start to its end, and writes the area and the write address into "HW_INFO" and
// "OP_INFO"), a log ring, a clock. It checks the handshake's proof record by its CRC against what it
// expects (its protocol version and serial as the host should have read them).
//
//   hello 0xC000     0x4000, parameter = firmware version, payload = firmware date text
//   proof 0x8001     0x0001 with the session id (refused: another id), when the CRC matches
//   0x8004 id        0x4004 with the block (unknown id: 0x4004 with length 0)
//   0x8005           0x4005, parameter = record size, payload = ring bytes
//   0x8006 a, n      0x4006 with the n bytes at address a
//   0x8007           0x4007 with the 8-byte clock record
//   0x8008           0x0008: the log is cleared (logged bytes 0 in "OP_INFO")
//   0xC009 id        0x0009 with length 0; the block is kept until 0xC00F commits it (0x000F)
//   0xC00A           0x000A: the clock is set
//   0x800B           no reply: the unit closes the connection
//   0xD001           0x5001 with length 0
//
// Faults, attached to a command code and used once each in order: silence (no reply), a wrong reply
// code, a FLASH reply one byte short, a refused proof, a reply with a length field but no commit,
// and dropping the connection after n reply bytes.
//
// Thread rule: Serve runs on the caller's thread (the relay's connection thread) or Start's own
// thread; every other call takes the unit's lock. The destructor ends and waits for every Serve.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

#include "comms/link/LinkPacket.h"

class SimLinkUnit
{
public:
    enum class Family
    {
        K7,
        Tlm,
        NX
    };
    enum class Framing
    {
        Raw,
        Bluetooth
    };
    enum class Fault
    {
        Silence,
        WrongCode,
        ShortFlash,
        RefuseProof,
        LengthInWriteReply,
        DropAfterBytes
    };

    explicit SimLinkUnit(Family family);
    ~SimLinkUnit();
    SimLinkUnit(const SimLinkUnit&) = delete;
    SimLinkUnit& operator=(const SimLinkUnit&) = delete;

    Family family() const { return m_family; }
    void SetFraming(Framing framing);

    // Identity: the relay's IAS values and what the proof record must carry.
    QString SerialText() const;
    void SetSerialText(const QString& serial);
    int ProtocolVersion() const;
    void SetProtocolVersion(int version);
    // What the host is expected to put in the proof record (defaults: the IAS values; an NX unit's are
    // never read, so zeros).
    void SetExpectedProof(std::uint16_t version, const QByteArray& serial10);
    void SetFirmware(std::uint32_t version, const QByteArray& dateText);

    void SetBlock(int id, const QByteArray& image);
    QByteArray Block(int id) const;
    // Lays `log` (oldest byte first) as the ring of the area [areaStart, areaEnd) ending below
    // `writeAddress`, the rest 0xFF, and updates "HW_INFO" (76, 96) and "OP_INFO" (4, 8).
    void SetFlashLog(const QByteArray& log, std::uint32_t areaStart, std::uint32_t areaEnd,
                     std::uint32_t writeAddress);
    // Sets "OP_INFO" logged bytes alone (a count above the area, or 0).
    void SetLoggedBytes(std::uint32_t count);
    QByteArray Flash() const;
    void SetRing(int recordSize, const QByteArray& bytes);
    void SetClockRecord(const QByteArray& record8);
    // The clock record as it reads now: as set, or moved on since then when the clock runs (a record
    // that makes no date stays as set).
    QByteArray ClockRecord() const;
    void SetClockRunning(bool running);

    void InjectFault(std::uint16_t command, Fault fault, int bytes = 0);
    void SetSilent(bool silent);
    // After `answered` more replies to `command` the unit answers nothing more (a battery that dies
    // part way through a transfer).
    void SilenceAfter(std::uint16_t command, int answered);
    // Sleeps for every byte read and written at this rate (0: no pacing).
    void SetPaceBitsPerSecond(int bitsPerSecond);

    // Serves one connection on `fd` (owned: closed at the end) until the peer closes, the close
    // command, a drop fault or `stop`.
    void Serve(int fd, const std::atomic<bool>& stop);
    // Serve on a thread of its own; Stop ends it.
    void Start(int fd);
    void Stop();

    // What happened, for tests.
    std::vector<std::uint16_t> Commands() const;
    int Count(std::uint16_t command) const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> FlashReads() const; // address, length
    std::vector<int> CommittedBlocks() const;
    bool ClosedByHost() const;
    QByteArray LastHostKind() const;
    int Connections() const;
    // Waits until `command` was received `count` times.
    bool WaitFor(std::uint16_t command, int count, int timeoutMs = 5000) const;

private:
    struct PendingFault
    {
        Fault fault;
        int bytes;
    };
    bool readPacket(int fd, LinkPacket& p, const std::atomic<bool>& stop);
    bool readBytes(int fd, QByteArray& out, int count, const std::atomic<bool>& stop);
    bool readFrame(int fd, QByteArray& body, std::uint8_t& lengthByte, const std::atomic<bool>& stop);
    // Under the lock: the reply bytes (empty: none), and whether the connection ends after them.
    QByteArray answer(const LinkPacket& p, bool& close, int& dropAfter);
    void pace(qsizetype bytes) const;
    void storeU32(int block, int at, std::uint32_t v);
    QByteArray clockNow() const; // under the lock

    const Family m_family;
    mutable std::mutex m_mutex;
    Framing m_framing = Framing::Raw;
    QString m_serial = QStringLiteral("K7-000123");
    int m_protocolVersion = 0;
    bool m_expectedSet = false;
    std::uint16_t m_expectedVersion = 0;
    QByteArray m_expectedSerial;
    std::uint32_t m_firmware = 230;
    QByteArray m_firmwareDate = "2024-03-01 12:00 build 0042";
    std::map<int, QByteArray> m_blocks;
    std::map<int, QByteArray> m_written; // written, not yet committed
    std::uint32_t m_areaStart = 0, m_areaEnd = 0;
    QByteArray m_flash;
    int m_ringRecord = 18;
    QByteArray m_ring;
    QByteArray m_clock = QByteArray::fromHex("E807050F0A1E0000");
    std::chrono::steady_clock::time_point m_clockSetAt = std::chrono::steady_clock::now();
    bool m_clockRunning = false;
    std::map<std::uint16_t, std::deque<PendingFault>> m_faults;
    bool m_silent = false;
    std::map<std::uint16_t, int> m_silenceAfter; // command -> replies still given
    int m_paceBps = 0;
    std::uint32_t m_sessionId = 0;
    bool m_authenticated = false;

    std::vector<std::uint16_t> m_commands;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_flashReads;
    std::vector<int> m_committed;
    bool m_closedByHost = false;
    QByteArray m_hostKind;
    int m_connections = 0;
    int m_serving = 0; // Serve calls running
    mutable std::condition_variable m_changed;

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
