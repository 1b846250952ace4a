#include "tests/sim/SimQuorelLogger.h"

#include <QString>

#include "comms/serial/QuorelRules.h"
#include "comms/serial/XmodemBlock.h"

using namespace quorel;

namespace {
constexpr int kMemorySize = 65536;
const QByteArray kOk = QByteArrayLiteral(">>OK\rz");

QByteArray digits(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0')).toLatin1();
}

bool isTerminator(char c)
{
    return c == '?' || c == '!' || c == '$' || c == '>' || c == '*';
}
} // namespace

SimQuorelLogger::SimQuorelLogger(Family family) : m_family(family), m_memory(kMemorySize, '\0')
{
    m_clock.Set({2024, 1, 1, 0, 0, 0});
}

void SimQuorelLogger::SetMemory(const QByteArray& memory)
{
    std::lock_guard lock(m_mutex);
    m_memory = memory.left(kMemorySize);
    m_memory.resize(kMemorySize, '\0');
}

QByteArray SimQuorelLogger::Memory() const
{
    std::lock_guard lock(m_mutex);
    return m_memory;
}

void SimQuorelLogger::SetRegister(int address, std::uint8_t value)
{
    std::lock_guard lock(m_mutex);
    setReg(address, value);
}

std::uint8_t SimQuorelLogger::Register(int address) const
{
    std::lock_guard lock(m_mutex);
    return reg(address);
}

void SimQuorelLogger::SetClock(int year, int month, int day, int hour, int minute, int second)
{
    std::lock_guard lock(m_mutex);
    m_clock.Set({year, month, day, hour, minute, second});
}

std::array<int, 6> SimQuorelLogger::Clock() const
{
    std::lock_guard lock(m_mutex);
    return m_clock.Now();
}

void SimQuorelLogger::SetClockRunning(bool running)
{
    std::lock_guard lock(m_mutex);
    m_clock.SetRunning(running);
}

void SimQuorelLogger::SetWriteHook(WriteHook hook)
{
    std::lock_guard lock(m_mutex);
    m_writeHook = std::move(hook);
}

void SimQuorelLogger::InjectBlockFault(int transmission, BlockFault fault)
{
    std::lock_guard lock(m_mutex);
    m_faults[transmission] = fault;
}

void SimQuorelLogger::SetTransferBlocks(int blocks)
{
    std::lock_guard lock(m_mutex);
    m_transferBlocks = blocks;
}

QList<QByteArray> SimQuorelLogger::Commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

int SimQuorelLogger::BlockTransmissions() const
{
    std::lock_guard lock(m_mutex);
    return m_transmissions;
}

bool SimQuorelLogger::TransferEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_transferEnded;
}

std::uint8_t SimQuorelLogger::reg(int address) const
{
    if (m_family == Family::TypeA)
        return address >= 0 && address < 256 ? m_registers[std::size_t(address)] : 0;
    return address >= 0 && address < kMemorySize ? std::uint8_t(m_memory.at(address)) : 0;
}

void SimQuorelLogger::setReg(int address, int value)
{
    if (m_family == Family::TypeA) {
        if (address >= 0 && address < 256)
            m_registers[std::size_t(address)] = std::uint8_t(value);
    } else if (address >= 0 && address < kMemorySize) {
        m_memory[address] = char(value);
    }
}

QByteArray SimQuorelLogger::valueReply(int address) const
{
    const QByteArray v = digits(reg(address), 3);
    if (m_family == Family::TypeA)
        return "R" + digits(address % 1000, 3) + " )=" + v + ";z";
    if (address >= 230 && address <= 232)
        return "r" + digits(address, 3) + "  =" + v + ";z";
    return "r" + digits(address % 10000, 4) + " =  " + v + ";z";
}

QByteArray SimQuorelLogger::block(int number) const
{
    int memoryBlock = number;
    if (memoryBlock > kMemoryBlocks)
        memoryBlock = kRingStart / 128 + 1 + (memoryBlock - kMemoryBlocks - 1) % (kRingSize / 128);
    return MakeXmodemBlock(std::uint8_t(number & 0xFF), m_memory.mid((memoryBlock - 1) * 128, 128));
}

QByteArray SimQuorelLogger::transmit(int number)
{
    const int n = m_transmissions++;
    const auto it = m_faults.find(n);
    if (it == m_faults.end())
        return block(number);
    if (it->second == BlockFault::SkipAhead)
        return block(number + 1);
    QByteArray spoilt = block(number);
    switch (it->second) {
    case BlockFault::CorruptData:
        spoilt[40] = char(spoilt.at(40) ^ 0x5A);
        break;
    case BlockFault::DropByte:
        spoilt.remove(40, 1);
        break;
    case BlockFault::Silence:
        m_silent = true;
        return {};
    case BlockFault::SkipAhead:
        break;
    }
    return spoilt;
}

QByteArray SimQuorelLogger::command(const QByteArray& text)
{
    m_commands.append(text);
    const char end = text.back();
    const QList<QByteArray> fields = text.mid(1, text.size() - 2).split('#');
    if (end == '?')
        return valueReply(fields.value(0).toInt());
    if (end == '>')
        return transmit(fields.value(0).toInt());
    if ((end == '!' || end == '$') && fields.size() == 2) {
        // Type A: value, address; Type B-D: address, value.
        const int address = (end == '!' ? fields[1] : fields[0]).toInt();
        const int value = (end == '!' ? fields[0] : fields[1]).toInt();
        setReg(address, value);
        if (m_writeHook)
            m_writeHook(address, value & 0xFF, m_memory);
        return kOk;
    }
    if (end == '*' && fields.size() == 6) {
        const int base = m_family == Family::TypeA ? kTypeAYearBase : kTypeBYearBase;
        m_clock.Set({fields[0].toInt() + base, fields[1].toInt(), fields[2].toInt(), fields[3].toInt(),
                     fields[4].toInt(), fields[5].toInt()});
        return kOk;
    }
    return {};
}

std::optional<QByteArray> SimQuorelLogger::Respond(QByteArray& pending)
{
    std::lock_guard lock(m_mutex);
    while (!pending.isEmpty()) {
        if (m_silent) {
            pending.clear();
            return std::nullopt;
        }
        const char c = pending.at(0);
        const std::uint8_t b = std::uint8_t(c);
        if (c == '#') {
            // Commands hold '#' separators: the terminator ends them.
            qsizetype end = 1;
            while (end < pending.size() && !isTerminator(pending.at(end)))
                ++end;
            if (end >= pending.size())
                return std::nullopt; // incomplete
            const QByteArray text = pending.left(end + 1);
            pending.remove(0, end + 1);
            return command(text);
        }
        pending.remove(0, 1);
        if (c == kPoll)
            return QByteArray(1, kReplyEnd);
        if (c == kDisconnect) {
            m_commands.append(QByteArray(1, c));
            return QByteArray();
        }
        if (c == kClockRead) {
            m_commands.append(QByteArray(1, c));
            const int base = m_family == Family::TypeA ? kTypeAYearBase : kTypeBYearBase;
            const std::array<int, 6> k = m_clock.Now();
            if (m_family == Family::TypeA)
                return "T:" + digits(k[3], 3) + ":" + digits(k[4], 3) + ":" + digits(k[5], 3) + " " +
                       digits(k[2], 3) + "/" + digits(k[1], 3) + "/" + digits(k[0] - base, 3);
            return "T: " + digits(k[3], 3) + ", " + digits(k[4], 3) + ", " + digits(k[5], 3) + ", " +
                   digits(k[2], 3) + ", " + digits(k[1], 3) + ", " + digits(k[0] - base, 3);
        }
        if (b == NAK) {
            if (!m_transfer) {
                m_transfer = true;
                m_nextBlock = 1;
                m_eotSent = false;
                m_transferEnded = false;
            }
            if (m_eotSent)
                return QByteArray(1, char(EOT));
            return transmit(m_nextBlock);
        }
        if (b == ACK) {
            if (!m_transfer)
                return QByteArray();
            if (m_eotSent) {
                m_transfer = false;
                m_transferEnded = true;
                return QByteArray();
            }
            if (++m_nextBlock > m_transferBlocks) {
                m_eotSent = true;
                return QByteArray(1, char(EOT));
            }
            return transmit(m_nextBlock);
        }
        if (b == CAN) {
            m_transfer = false;
            return QByteArray();
        }
        // Anything else is noise to the unit.
    }
    return std::nullopt;
}
