/*
 * Simulates a unit's side of the packet protocol for tests. Serve reads one request at a time
 * through readPacket, which takes either a raw header and payload or Bluetooth frames unstuffed by
 * readFrame. It then holds the lock only around answer, which logs the command, takes any queued
 * fault and builds a raw reply with EncodePacket. Socket reads, pacing sleeps and writes run
 * outside the lock, so test threads can inspect or change the unit while a connection waits.
 * m_changed wakes WaitFor and the destructor whenever a command is logged or a Serve ends.
 */
#include "tests/sim/SimLinkUnit.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>

#include "comms/link/BluetoothFraming.h"
#include "data/core/Crc16.h"
#include "data/core/ParameterFields.h"

using namespace linkproto;

namespace {

constexpr int kPollMs = 20; // how often a waiting read looks at the stop flag

// Sends every byte, retrying only after EINTR; any other failure or a zero-byte send gives up
// without a report, leaving the next read to see the dead socket. MSG_NOSIGNAL keeps a send to a
// closed peer from raising SIGPIPE.
void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        done += n;
    }
}

// With the payload bit set, the length field is the payload's size; otherwise the caller's
// `length` is used, so reply(0x0009, 0, {}, 4) announces 4 bytes with an empty payload.
QByteArray reply(std::uint16_t command, std::uint32_t parameter, const QByteArray& payload = {},
                 std::uint32_t length = 0)
{
    LinkPacket p;
    p.command = command;
    p.parameter = parameter;
    p.length = (command & kPayloadBit) ? std::uint32_t(payload.size()) : length;
    p.payload = payload;
    return EncodePacket(p);
}

} // namespace

// K7 keeps the member default serial.
SimLinkUnit::SimLinkUnit(Family family) : m_family(family)
{
    if (family == Family::Tlm)
        m_serial = QStringLiteral("TL-004567");
    else if (family == Family::NX)
        m_serial = QStringLiteral("NX-000777");
}

SimLinkUnit::~SimLinkUnit()
{
    // Stop leaves m_stop set, and readBytes checks it on every pass, so a Serve on any thread
    // returns within about kPollMs.
    Stop();
    // A connection served on another thread (the relay's) ends at its next look at the stop flag.
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_serving == 0; });
}

void SimLinkUnit::SetFraming(Framing framing)
{
    std::lock_guard lock(m_mutex);
    m_framing = framing;
}

QString SimLinkUnit::SerialText() const
{
    std::lock_guard lock(m_mutex);
    return m_serial;
}

void SimLinkUnit::SetSerialText(const QString& serial)
{
    std::lock_guard lock(m_mutex);
    m_serial = serial;
}

int SimLinkUnit::ProtocolVersion() const
{
    std::lock_guard lock(m_mutex);
    return m_protocolVersion;
}

void SimLinkUnit::SetProtocolVersion(int version)
{
    std::lock_guard lock(m_mutex);
    m_protocolVersion = version;
}

// Once set, the proof check uses these values instead of the protocol version and serial text;
// nothing clears m_expectedSet.
void SimLinkUnit::SetExpectedProof(std::uint16_t version, const QByteArray& serial10)
{
    std::lock_guard lock(m_mutex);
    m_expectedSet = true;
    m_expectedVersion = version;
    m_expectedSerial = serial10;
}

void SimLinkUnit::SetFirmware(std::uint32_t version, const QByteArray& dateText)
{
    std::lock_guard lock(m_mutex);
    m_firmware = version;
    m_firmwareDate = dateText;
}

void SimLinkUnit::SetBlock(int id, const QByteArray& image)
{
    std::lock_guard lock(m_mutex);
    m_blocks[id] = image;
}

QByteArray SimLinkUnit::Block(int id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_blocks.find(id);
    return it == m_blocks.end() ? QByteArray() : it->second;
}

// Caller holds the lock. Grows the block with zeros when the field runs past its end (an absent
// block 4 with at 8 becomes 12 bytes), then stores the block checksum again over the changed
// image.
void SimLinkUnit::storeU32(int block, int at, std::uint32_t v)
{
    QByteArray& b = m_blocks[block];
    if (b.size() < at + 4)
        b.resize(at + 4, '\0');
    PutU32(b, at, v);
    ParameterFields::StoreChecksum(b);
}

void SimLinkUnit::SetFlashLog(const QByteArray& log, std::uint32_t areaStart, std::uint32_t areaEnd,
                              std::uint32_t writeAddress)
{
    std::lock_guard lock(m_mutex);
    m_areaStart = areaStart;
    m_areaEnd = areaEnd;
    const qsizetype area = qsizetype(areaEnd - areaStart);
    m_flash = QByteArray(area, char(0xFF));
    const qsizetype n = std::min(log.size(), area);
    const qsizetype w = qsizetype(writeAddress - areaStart);
    // Places the newest n bytes so the last one lands at w - 1, wrapping below the area's start to
    // its end. Example: area 0x40000, w 0x100, n 0x300: i = 0 gives -0x200, wrapped to 0x3FE00,
    // and the last byte lands at 0xFF. A log longer than the area keeps only its newest area-sized
    // tail.
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype at = w - n + i;
        if (at < 0)
            at += area;
        m_flash[at] = log[log.size() - n + i];
    }
    storeU32(0, 76, areaStart);
    storeU32(0, 96, areaEnd);
    storeU32(4, 4, writeAddress);
    // The logged count is n, so a log cut to the area reports the area size, not the log's.
    storeU32(4, 8, std::uint32_t(n));
}

void SimLinkUnit::SetLoggedBytes(std::uint32_t count)
{
    std::lock_guard lock(m_mutex);
    storeU32(4, 8, count);
}

QByteArray SimLinkUnit::Flash() const
{
    std::lock_guard lock(m_mutex);
    return m_flash;
}

void SimLinkUnit::SetRing(int recordSize, const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    m_ringRecord = recordSize;
    m_ring = bytes;
}

void SimLinkUnit::SetClockRecord(const QByteArray& record8)
{
    std::lock_guard lock(m_mutex);
    m_clock = record8;
    m_clockSetAt = std::chrono::steady_clock::now();
}

QByteArray SimLinkUnit::ClockRecord() const
{
    std::lock_guard lock(m_mutex);
    return clockNow();
}

// Freezes the current reading first, so starting or stopping continues from the time shown instead
// of jumping back to the last set value.
void SimLinkUnit::SetClockRunning(bool running)
{
    std::lock_guard lock(m_mutex);
    m_clock = clockNow();
    m_clockSetAt = std::chrono::steady_clock::now();
    m_clockRunning = running;
}

QByteArray SimLinkUnit::clockNow() const
{
    // Record: year (u16), month, day, hour, minute, second, 0.
    if (!m_clockRunning || m_clock.size() < 8)
        return m_clock;
    const auto b = [&](int i) { return int(std::uint8_t(m_clock.at(i))); };
    // The year is little-endian in bytes 0 and 1. An impossible date, such as month 0, fails the
    // isValid check and comes back unchanged.
    const QDateTime set(QDate(b(0) | b(1) << 8, b(2), b(3)), QTime(b(4), b(5), b(6)), Qt::UTC);
    if (!set.isValid())
        return m_clock;
    const auto passed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_clockSetAt);
    // Adds whole elapsed seconds, carrying across days and months: 23:59:30 on the 31st plus 45 s
    // reads 00:00:15 on the 1st. Byte 7 is copied as stored.
    const QDateTime now = set.addSecs(passed.count());
    QByteArray r = m_clock;
    r[0] = char(now.date().year() & 0xFF);
    r[1] = char(now.date().year() >> 8);
    r[2] = char(now.date().month());
    r[3] = char(now.date().day());
    r[4] = char(now.time().hour());
    r[5] = char(now.time().minute());
    r[6] = char(now.time().second());
    return r;
}

void SimLinkUnit::InjectFault(std::uint16_t command, Fault fault, int bytes)
{
    std::lock_guard lock(m_mutex);
    // Faults queue per command; each request of that command consumes the front one, in order.
    m_faults[command].push_back({fault, bytes});
}

void SimLinkUnit::SetSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void SimLinkUnit::SilenceAfter(std::uint16_t command, int answered)
{
    std::lock_guard lock(m_mutex);
    // Negative counts act as 0, so the next request of that command already silences the unit.
    m_silenceAfter[command] = std::max(answered, 0);
}

void SimLinkUnit::SetPaceBitsPerSecond(int bitsPerSecond)
{
    std::lock_guard lock(m_mutex);
    m_paceBps = bitsPerSecond;
}

void SimLinkUnit::pace(qsizetype bytes) const
{
    int bps;
    {
        std::lock_guard lock(m_mutex);
        bps = m_paceBps;
    }
    // Example: a 20-byte packet at 9600 bps sleeps 20 * 10 * 1000000 / 9600 = 20833 µs.
    if (bps > 0 && bytes > 0) // ten bits a byte: start, eight data, stop
        std::this_thread::sleep_for(std::chrono::microseconds(bytes * 10 * 1000000LL / bps));
}

// Clears `out`, then collects exactly `count` bytes. It polls in kPollMs slices so either stop
// flag ends the wait, and asks recv for no more than is still wanted so the next packet's bytes
// stay queued. A peer close or receive error returns false.
bool SimLinkUnit::readBytes(int fd, QByteArray& out, int count, const std::atomic<bool>& stop)
{
    out.clear();
    while (out.size() < count) {
        if (stop || m_stop)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, kPollMs);
        if (r < 0 && errno != EINTR)
            return false;
        if (r <= 0)
            continue;
        char buffer[4096];
        const ssize_t n =
            ::recv(fd, buffer, std::min<std::size_t>(sizeof buffer, std::size_t(count - out.size())), 0);
        if (n <= 0)
            return false;
        out.append(buffer, n);
    }
    return true;
}

bool SimLinkUnit::readFrame(int fd, QByteArray& body, std::uint8_t& lengthByte, const std::atomic<bool>& stop)
{
    // Find the start byte, then unstuff the length byte, the body and the check byte.
    QByteArray b;
    // Bytes before a start byte are discarded.
    do {
        if (!readBytes(fd, b, 1, stop))
            return false;
    } while (std::uint8_t(b[0]) != btframe::kStart);
    auto next = [&](std::uint8_t& v) {
        if (!readBytes(fd, b, 1, stop))
            return false;
        v = std::uint8_t(b[0]);
        if (v == btframe::kEscape) {
            if (!readBytes(fd, b, 1, stop))
                return false;
            // An escaped byte arrives 0x10 above its value.
            v = std::uint8_t(std::uint8_t(b[0]) - 0x10);
        }
        return true;
    };
    if (!next(lengthByte))
        return false;
    // The header marker means the 10-byte header, 0 means 128 bytes, and any other value gives its
    // low seven bits: 0x85 means 5.
    const int n = lengthByte == btframe::kHeaderLength ? 10 : (lengthByte == 0 ? 128 : (lengthByte & 0x7F));
    body.clear();
    // The check byte is the XOR of the length byte and every unstuffed body byte.
    std::uint8_t check = lengthByte;
    for (int i = 0; i < n; ++i) {
        std::uint8_t v = 0;
        if (!next(v))
            return false;
        body += char(v);
        check ^= v;
    }
    std::uint8_t sent = 0;
    if (!next(sent))
        return false;
    return sent == check;
}

bool SimLinkUnit::readPacket(int fd, LinkPacket& p, const std::atomic<bool>& stop)
{
    // Framing is read once per packet, so SetFraming applies from the next request.
    Framing framing;
    {
        std::lock_guard lock(m_mutex);
        framing = m_framing;
    }
    if (framing == Framing::Raw) {
        QByteArray header;
        if (!readBytes(fd, header, kHeaderSize, stop) || !DecodeHeader(header, p))
            return false;
        if (CarriesPayload(p.command, p.length) && !readBytes(fd, p.payload, int(p.length), stop))
            return false;
        pace(kHeaderSize + p.payload.size());
        return true;
    }
    QByteArray body;
    std::uint8_t lengthByte = 0;
    // A frame with a bad check byte is dropped, as a unit would.
    do {
        if (!readFrame(fd, body, lengthByte, stop))
            return false;
    } while (lengthByte != btframe::kHeaderLength);
    DecodeHeader(body, p);
    // Whole frames are appended until at least p.length payload bytes have arrived.
    while (CarriesPayload(p.command, p.length) && std::uint32_t(p.payload.size()) < p.length) {
        if (!readFrame(fd, body, lengthByte, stop))
            return false;
        p.payload += body;
    }
    // Pacing counts packet bytes only, not start, escape or check bytes.
    pace(kHeaderSize + p.payload.size());
    return true;
}

QByteArray SimLinkUnit::answer(const LinkPacket& p, bool& close, int& dropAfter)
{
    // Logging and notifying come first, so silenced and closing requests still count for Count and
    // WaitFor.
    m_commands.push_back(p.command);
    m_changed.notify_all();
    close = false;
    dropAfter = -1;
    std::optional<PendingFault> fault;
    auto f = m_faults.find(p.command);
    if (f != m_faults.end() && !f->second.empty()) {
        fault = f->second.front();
        f->second.pop_front();
    }
    // The count is tested, then lowered: with 2 set, two replies go out, the third request sets
    // m_silent, and it stays set for every command until SetSilent(false).
    if (const auto left = m_silenceAfter.find(p.command); left != m_silenceAfter.end() && left->second-- <= 0)
        m_silent = true;
    // An empty reply makes Serve write nothing and sleep for nothing.
    if (m_silent || (fault && fault->fault == Fault::Silence))
        return {};
    if (fault && fault->fault == Fault::DropAfterBytes)
        dropAfter = fault->bytes;

    QByteArray out;
    switch (p.command) {
    case CMD_HELLO:
        // A new hello replaces the session and clears authentication.
        m_sessionId = p.parameter;
        m_hostKind = p.payload;
        m_authenticated = false;
        out = reply(0x4000, m_firmware, m_firmwareDate);
        break;
    case CMD_PROOF: {
        // The host's length field must equal the CRC-16 of the proof built here, and its parameter
        // the session id; a refusal answers with the session id plus 1.
        const std::uint16_t version = m_expectedSet ? m_expectedVersion : std::uint16_t(m_protocolVersion);
        const QByteArray serial = m_expectedSet ? m_expectedSerial : m_serial.toUtf8().left(kSerialSize);
        const QByteArray proof = ProofRecord(version, serial, m_sessionId, m_firmware, m_firmwareDate);
        const bool ok = p.parameter == m_sessionId && p.length == CalcCrc16(proof) &&
                        !(fault && fault->fault == Fault::RefuseProof);
        m_authenticated = ok;
        out = reply(0x0001, ok ? m_sessionId : m_sessionId + 1);
        break;
    }
    case CMD_READ_BLOCK: {
        const auto it = m_blocks.find(int(p.parameter));
        out = reply(0x4004, p.parameter, it == m_blocks.end() ? QByteArray() : it->second);
        break;
    }
    case CMD_READ_RING:
        out = reply(0x4005, std::uint32_t(m_ringRecord), m_ring);
        break;
    case CMD_READ_FLASH: {
        // The address and length are logged as requested, before the cap.
        m_flashReads.emplace_back(p.parameter, p.length);
        // Bytes outside the image read 0xFF. Example: area start 0x20000, address 0x1FFFE, length
        // 4 gives two 0xFF bytes, then flash offsets 0 and 1.
        QByteArray bytes(qsizetype(std::min<std::uint32_t>(p.length, kMaxPayload)), char(0xFF));
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const qsizetype at = qsizetype(p.parameter) - qsizetype(m_areaStart) + i;
            if (at >= 0 && at < m_flash.size())
                bytes[i] = m_flash[at];
        }
        if (fault && fault->fault == Fault::ShortFlash)
            bytes.chop(1);
        out = reply(0x4006, p.parameter, bytes);
        break;
    }
    case CMD_READ_CLOCK:
        out = reply(0x4007, 0, clockNow());
        break;
    case CMD_CLEAR_LOG:
        // Only the logged count in OP_INFO is zeroed; the flash image is untouched.
        storeU32(4, 8, 0);
        out = reply(0x0008, 0);
        break;
    case CMD_WRITE_BLOCK:
        // A second write to the same id before a commit replaces the first; the commit copies the
        // staged blocks in ascending id order.
        m_written[int(p.parameter)] = p.payload;
        out = reply(0x0009, 0, {}, fault && fault->fault == Fault::LengthInWriteReply ? 4 : 0);
        break;
    case CMD_COMMIT:
        for (const auto& [id, bytes] : m_written) {
            m_blocks[id] = bytes;
            m_committed.push_back(id);
        }
        m_written.clear();
        out = reply(0x000F, 0);
        break;
    case CMD_SET_CLOCK:
        // The payload is stored as sent; one shorter than 8 bytes is then returned unadvanced by
        // clockNow.
        m_clock = p.payload;
        m_clockSetAt = std::chrono::steady_clock::now();
        out = reply(0x000A, 0);
        break;
    case CMD_CLOSE:
        m_closedByHost = true;
        close = true;
        // No reply bytes; Serve ends the connection after the empty write.
        return {};
    case CMD_PING:
        out = reply(0x5001, 0);
        break;
    default:
        out = reply(0x7FFF, 0);
        break;
    }
    if (fault && fault->fault == Fault::WrongCode)
        out[0] = char(out[0] ^ 0x20);
    return out;
}

void SimLinkUnit::Serve(int fd, const std::atomic<bool>& stop)
{
    {
        std::lock_guard lock(m_mutex);
        // m_serving lets the destructor wait for a Serve on a thread it does not own.
        ++m_connections;
        ++m_serving;
    }
    for (;;) {
        LinkPacket p;
        if (!readPacket(fd, p, stop))
            break;
        bool close = false;
        int dropAfter = -1;
        QByteArray out;
        {
            std::lock_guard lock(m_mutex);
            out = answer(p, close, dropAfter);
        }
        if (dropAfter >= 0) {
            // The prefix goes out without pacing, and the connection ends.
            writeAll(fd, out.left(dropAfter));
            break;
        }
        pace(out.size());
        writeAll(fd, out);
        if (close)
            break;
    }
    ::close(fd);
    std::lock_guard lock(m_mutex);
    --m_serving;
    // The wake lets a waiting destructor finish.
    m_changed.notify_all();
}

void SimLinkUnit::Start(int fd)
{
    // Joins any previous thread before m_stop is cleared for the new one.
    Stop();
    m_stop = false;
    // Serve gets m_stop as its own stop flag, so Stop ends it.
    m_thread = std::thread([this, fd] { Serve(fd, m_stop); });
}

void SimLinkUnit::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<std::uint16_t> SimLinkUnit::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

int SimLinkUnit::Count(std::uint16_t command) const
{
    std::lock_guard lock(m_mutex);
    return int(std::count(m_commands.begin(), m_commands.end(), command));
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> SimLinkUnit::FlashReads() const
{
    std::lock_guard lock(m_mutex);
    return m_flashReads;
}

std::vector<int> SimLinkUnit::CommittedBlocks() const
{
    std::lock_guard lock(m_mutex);
    return m_committed;
}

bool SimLinkUnit::ClosedByHost() const
{
    std::lock_guard lock(m_mutex);
    return m_closedByHost;
}

QByteArray SimLinkUnit::LastHostKind() const
{
    std::lock_guard lock(m_mutex);
    return m_hostKind;
}

int SimLinkUnit::Connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

bool SimLinkUnit::WaitFor(std::uint16_t command, int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // Returns false on timeout; the count is checked again each time answer notifies.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::count(m_commands.begin(), m_commands.end(), command) >= count;
    });
}
