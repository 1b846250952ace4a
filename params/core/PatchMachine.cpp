#include "params/core/PatchMachine.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "data/core/Crc16.h"
#include "data/core/FileMan.h"
#include "params/core/PatchVM2.h"
#include "params/core/PatchVM3.h"
#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "tables/Translation.h"

using Patch::Space;
namespace Op = Patch::Op;

namespace {

std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint32_t U32(const std::vector<std::uint8_t>& v)
{
    return U32(v.data());
}

void PutU32(std::vector<std::uint8_t>& v, std::uint32_t value)
{
    v.resize(4);
    for (int i = 0; i < 4; ++i)
        v[i] = std::uint8_t(value >> (8 * i));
}

bool AllZero(const std::vector<std::uint8_t>& v)
{
    return std::all_of(v.begin(), v.end(), [](std::uint8_t b) { return b == 0; });
}

const char* LoadMessage(Space space)
{
    switch (space) {
    case Space::Accumulator:
        return "Out of range load from accumulator block";
    case Space::B:
        return "Out of range load from 'B' block";
    case Space::C:
        return "Out of range load from 'C' block";
    default:
        return "Out of range load from data block";
    }
}

const char* StoreMessage(Space space)
{
    switch (space) {
    case Space::Accumulator:
        return "Out of range store to accumulator";
    case Space::B:
        return "Out of range store to 'B' block";
    case Space::C:
        return "Out of range store to 'C' block";
    default:
        return "Out of range store to data block";
    }
}

std::uint8_t* AllocateScratch()
{
    // calloc: the zero pages come from the system, so the 5 MiB areas cost nothing until touched.
    return static_cast<std::uint8_t*>(std::calloc(PatchVM::kScratchSize, 1));
}

// The version the program block asks for (its first 32-bit value), 0 when the block is missing or
// too short.
std::uint32_t ProgramVersion(const FileMan& container, const QString& programName, int occurrence)
{
    const Block* block = container.FindBlock(programName, occurrence);
    if (!block)
        return 0;
    const ByteReader reader(block->GetData());
    return reader.has(0, 4) ? reader.u32At(0) : 0;
}

template <class Budget>
std::unique_ptr<PatchVM> MakeMachine(FileMan& container, const QString& programName, int occurrence,
                                     std::ostream& out, Budget&& budget)
{
    switch (ProgramVersion(container, programName, occurrence)) {
    case 2:
        return std::make_unique<PatchVM2>(container, programName, occurrence, out, budget);
    case 3:
        return std::make_unique<PatchVM3>(container, programName, occurrence, out, budget);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<PatchVM> CreatePatchVM(FileMan& container, const QString& programName, int occurrence,
                                       std::ostream& out, std::uint64_t instructionBudget)
{
    return MakeMachine(container, programName, occurrence, out, instructionBudget);
}

std::unique_ptr<PatchVM> CreatePatchVM(FileMan& container, const QString& programName, int occurrence,
                                       std::ostream& out, PatchBudget& budget)
{
    return MakeMachine(container, programName, occurrence, out, budget);
}

PatchMachine::PatchMachine(int version, FileMan& container, const QString& programName, int occurrence,
                           std::ostream& out, std::uint64_t instructions)
    : m_version(version), m_container(container), m_out(out),
      m_ownBudget(std::make_unique<PatchBudget>(instructions)), m_budget(*m_ownBudget),
      m_descriptionName(programName), m_descriptionOccurrence(occurrence), m_programName(programName),
      m_programOccurrence(occurrence < 0 ? std::uint32_t(UINT32_MAX) : std::uint32_t(occurrence))
{
}

PatchMachine::PatchMachine(int version, FileMan& container, const QString& programName, int occurrence,
                           std::ostream& out, PatchBudget& budget)
    : m_version(version), m_container(container), m_out(out), m_budget(budget),
      m_descriptionName(programName), m_descriptionOccurrence(occurrence), m_programName(programName),
      m_programOccurrence(occurrence < 0 ? std::uint32_t(UINT32_MAX) : std::uint32_t(occurrence))
{
    // The version-3 scratch areas are made at their first use (SpaceBytes).
}

QString PatchMachine::Text(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return {};
    const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(bytes, 0, count));
    const std::size_t length = end ? std::size_t(end - bytes) : count;
    return CodePage::toUnicode(QByteArrayView(reinterpret_cast<const char*>(bytes), qsizetype(length)),
                               GetLanguageCodePage());
}

QByteArray PatchMachine::GetAccumulator() const
{
    return QByteArray(reinterpret_cast<const char*>(m_acc.data() + m_top), qsizetype(AccumulatorSize()));
}

QString PatchMachine::GetDescription() const
{
    const QString unknown = QStringLiteral("Unknown description");
    const Block* block = m_container.FindBlock(m_descriptionName, m_descriptionOccurrence);
    if (!block)
        return unknown;
    const QByteArray& bytes = block->GetData();
    const ByteReader r(bytes);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (m_version == 2) {
        if (!r.has(0, 32) || r.u32At(0) != 2)
            return unknown;
        const std::uint32_t offset = r.u32At(24);
        const std::uint32_t length = r.u32At(28);
        if (!r.has(offset, length))
            return unknown;
        // The description has no terminator: all `length` bytes, as 8-bit text.
        return CodePage::toUnicode(QByteArrayView(bytes.constData() + offset, qsizetype(length)),
                                   GetLanguageCodePage());
    }
    if (!r.has(0, 20) || r.u32At(0) != 3 || r.u32At(16) < 1)
        return unknown;
    const std::uint32_t table = r.u32At(12);
    if (!r.has(table, 4))
        return unknown;
    const std::uint32_t offset = r.u32At(table);
    if (!r.has(offset, 1))
        return unknown;
    // Up to the zero byte, or to the block's end when there is none.
    return Text(data + offset, r.size() - offset);
}

bool PatchMachine::Fail(const char* message)
{
    m_message = QString::fromLatin1(message);
    m_halted = true;
    m_failed = true;
    return false;
}

bool PatchMachine::Charge(std::uint64_t bytes)
{
    if (bytes > m_budget.bytesLeft)
        return Fail("Byte limit exceeded");
    m_budget.bytesLeft -= bytes;
    return true;
}

void PatchMachine::Trace(const char* text, std::size_t length)
{
    const std::size_t n = std::size_t(std::min<std::uint64_t>(length, m_budget.traceLeft));
    if (n == 0)
        return;
    m_budget.traceLeft -= n;
    m_out.write(text, std::streamsize(n));
}

Block* PatchMachine::ProgramBlock()
{
    if (!m_programKnown) {
        m_programBlock = m_programOccurrence > std::uint32_t(INT_MAX)
                             ? nullptr
                             : m_container.FindBlock(m_programName, int(m_programOccurrence));
        m_programKnown = true;
    }
    return m_programBlock;
}

Block* PatchMachine::DataBlock()
{
    if (!m_dataKnown) {
        m_dataBlock = m_dataOccurrence > std::uint32_t(INT_MAX)
                          ? nullptr
                          : m_container.FindBlock(m_dataName, int(m_dataOccurrence));
        m_dataKnown = true;
    }
    return m_dataBlock;
}

bool PatchMachine::Run()
{
    if (m_halted) {
        if (m_failed)
            return false;
        if (m_version == 3) {
            m_count = 0;
            m_out << "0 instructions attempted.\n";
        }
        return true;
    }
    m_count = 0;
    Instruction in;
    while (!m_halted) {
        if (m_budget.cancelled.load(std::memory_order_relaxed))
            return Fail("Patch cancelled");
        if (m_budget.instructionsLeft == 0)
            return Fail("Instruction limit exceeded");
        --m_budget.instructionsLeft;
        ++m_count;
        if (!Fetch(in))
            return false;
        ++m_pc;
        if (!Execute(in))
            return false;
    }
    if (m_version == 3)
        m_out << m_count << " instructions attempted.\n";
    return true;
}

bool PatchMachine::Fetch(Instruction& in)
{
    Block* block = ProgramBlock();
    if (!block)
        return Fail("Invalid program block");
    const QByteArray& bytes = block->GetData();
    const ByteReader r(bytes);
    if (!r.has(0, m_version == 2 ? 32 : 20))
        return Fail("Program block too small");
    if (r.u32At(0) != std::uint32_t(m_version))
        return Fail("Program is from wrong version of VM");
    const std::uint64_t table = r.u32At(4);
    const std::uint64_t count = r.u32At(8);
    if (m_pc >= count)
        return Fail("Program counter out of range");
    std::uint64_t start = 0;
    if (m_version == 2) {
        if (r.size() < 32 + 4 * count + r.u32At(28))
            return Fail("Program block too small");
        // The table itself may lie anywhere; an entry outside the block is refused.
        if (!r.has(table + 4 * m_pc, 4))
            return Fail("Instruction offset out of range");
        start = std::uint64_t(r.u32At(table + 4 * m_pc)) + r.u32At(12);
    } else {
        if (r.size() < table + 4 * count)
            return Fail("Program block too small");
        start = r.u32At(table + 4 * m_pc);
    }
    const std::uint32_t wordSize = Patch::WordSize(m_version);
    if (!r.has(start, wordSize))
        return Fail("Instruction offset out of range");
    in.word = m_version == 2 ? Patch::DecodeWord2(r.u16At(start)) : Patch::DecodeWord3(r.u32At(start));
    const std::uint32_t fields = Patch::FieldsLength(in.word, m_version);
    if (!r.has(start, fields))
        return Fail("Instruction offset out of range");
    if (in.word.source)
        in.sourceLength = r.u32At(start + Patch::SourceLengthField(in.word, m_version));
    if (in.word.destination)
        in.destinationOffset = r.u32At(start + Patch::DestinationOffsetField(in.word, m_version));
    if (in.word.source && !in.word.immediate)
        in.sourceOffset = r.u32At(start + Patch::SourceOffsetField(in.word, m_version));
    in.immediateAt = start + fields;
    if (in.word.source && in.word.immediate && !r.has(in.immediateAt, in.sourceLength))
        return Fail("Instruction offset out of range");
    return true;
}

bool PatchMachine::ReadAccumulatorWord(std::uint64_t offset, std::uint32_t& value)
{
    if (!Patch::SpaceAccessOk(AccumulatorSize(), offset, 4, m_version))
        return Fail(LoadMessage(Space::Accumulator));
    value = U32(m_acc.data() + m_top + offset);
    return true;
}

bool PatchMachine::OperandOffset(std::uint32_t field, bool indirect, std::uint64_t& offset)
{
    if (!indirect) {
        offset = field;
        return true;
    }
    std::uint32_t value = 0;
    if (!ReadAccumulatorWord(field, value))
        return false;
    offset = value;
    return true;
}

bool PatchMachine::SpaceBytes(Space space, bool forWriting, std::uint8_t*& base, std::uint64_t& size)
{
    switch (space) {
    case Space::Accumulator:
        base = m_acc.data() + m_top;
        size = AccumulatorSize();
        return true;
    case Space::B:
    case Space::C: {
        // Version 3 only; made zero-filled at the first use, so a program that never touches an area
        // costs no memory for it. An area that cannot be made has no room: every access fails.
        auto& area = space == Space::B ? m_scratchB : m_scratchC;
        if (m_version == 3 && !area)
            area.reset(AllocateScratch());
        base = area.get();
        size = base ? kScratchSize : 0;
        return true;
    }
    case Space::Data:
        break;
    }
    Block* block = DataBlock();
    if (!block)
        return Fail("Invalid data block name");
    QByteArray& data = block->GetData();
    size = std::uint64_t(data.size());
    // Writing detaches a copy the block may still share with its source.
    base = reinterpret_cast<std::uint8_t*>(forWriting ? data.data() : const_cast<char*>(data.constData()));
    return true;
}

bool PatchMachine::Load(Space space, std::uint64_t offset, std::uint64_t count,
                        std::vector<std::uint8_t>& out)
{
    std::uint8_t* base = nullptr;
    std::uint64_t size = 0;
    if (!SpaceBytes(space, false, base, size))
        return false;
    if (!Patch::SpaceAccessOk(size, offset, count, m_version))
        return Fail(LoadMessage(space));
    out.assign(base + offset, base + offset + count);
    return true;
}

bool PatchMachine::Store(Space space, std::uint64_t offset, const std::vector<std::uint8_t>& bytes)
{
    std::uint8_t* base = nullptr;
    std::uint64_t size = 0;
    if (!SpaceBytes(space, true, base, size))
        return false;
    if (!Patch::SpaceAccessOk(size, offset, bytes.size(), m_version))
        return Fail(StoreMessage(space));
    if (!bytes.empty())
        std::memcpy(base + offset, bytes.data(), bytes.size());
    return true;
}

bool PatchMachine::Push(std::uint64_t count)
{
    if (AccumulatorSize() + count > kAccumulatorLimit)
        return Fail("Accumulator exceeded 1Mb limit");
    if (m_top < count) {
        // No room above the top: grow the array at its front and move the content up.
        const std::size_t extra = std::size_t(
            std::max<std::uint64_t>(count - m_top, std::min<std::uint64_t>(AccumulatorSize(), 4096)));
        m_acc.insert(m_acc.begin(), extra, 0);
        m_top += extra;
    }
    m_top -= std::size_t(count);
    if (count != 0) // an empty accumulator has no array to write to
        std::memset(m_acc.data() + m_top, 0, std::size_t(count));
    return true;
}

bool PatchMachine::JumpSource(const char* message, std::uint32_t& target)
{
    if (m_src.size() != 4)
        return Fail(message);
    target = U32(m_src);
    return true;
}

bool PatchMachine::Execute(const Instruction& in)
{
    const Patch::Word& w = in.word;
    std::uint64_t n = 0;
    if (w.source) {
        n = in.sourceLength;
        if (w.lengthIndirect) {
            std::uint32_t length = 0;
            if (!ReadAccumulatorWord(in.sourceLength, length))
                return false;
            n = length;
        }
    }
    // The bytes this instruction moves: the source, and the destination loaded and stored again.
    if (w.source && !Charge(w.destination ? 3 * n : n))
        return false;
    m_dst.clear();
    if (w.destination && w.source) {
        std::uint64_t offset = 0;
        if (!OperandOffset(in.destinationOffset, w.destinationIndirect, offset) ||
            !Load(w.destinationSpace, offset, n, m_dst))
            return false;
    }
    m_src.clear();
    if (w.source) {
        if (w.immediate) {
            const QByteArray& program = ProgramBlock()->GetData(); // checked by the fetch
            const auto* p = reinterpret_cast<const std::uint8_t*>(program.constData()) + in.immediateAt;
            m_src.assign(p, p + n);
        } else {
            std::uint64_t offset = 0;
            if (!OperandOffset(in.sourceOffset, w.sourceIndirect, offset) ||
                !Load(w.sourceSpace, offset, n, m_src))
                return false;
        }
    }
    if (!RunOpcode(in))
        return false;
    if (w.destination && !m_dst.empty() && w.opcode != Op::CMP) {
        std::uint64_t offset = 0;
        if (!OperandOffset(in.destinationOffset, w.destinationIndirect, offset) ||
            !Store(w.destinationSpace, offset, m_dst))
            return false;
    }
    return true;
}

bool PatchMachine::RunOpcode(const Instruction& in)
{
    const std::uint32_t opcode = in.word.opcode;
    if (!Patch::IsKnownOpcode(opcode, m_version))
        return Fail("Invalid Opcode");
    std::uint32_t target = 0;
    switch (opcode) {
    case Op::HALT:
        m_halted = true;
        return true;
    case Op::DELBLOCK:
        return Fail("Delete block not supported yet");
    case Op::FATAL:
        return Fail("Fatal error instruction executed");
    case Op::SETDATA:
    case Op::SETPROGRAM: {
        const bool data = opcode == Op::SETDATA;
        if (m_src.size() < 4)
            return Fail(data ? "Source size too small for setdata" : "Source size too small for setprogram");
        const QString name = Text(m_src.data() + 4, m_src.size() - 4);
        (data ? m_dataOccurrence : m_programOccurrence) = U32(m_src);
        (data ? m_dataName : m_programName) = name;
        ForgetBlocks();
        return true;
    }
    case Op::ADDBLOCK:
        if (m_container.GetBlockCount() >= kBlockCountLimit)
            return Fail("Block count limit exceeded");
        m_container.AddBlock(Text(m_src.data(), m_src.size()), QByteArray());
        ForgetBlocks();
        return true;
    case Op::SETSIZE: {
        Block* block = DataBlock();
        if (!block)
            return Fail("Invalid data block to set size of");
        if (m_src.size() != 4)
            return Fail("Invalid size of source data to set block size to");
        const std::uint32_t size = U32(m_src);
        QByteArray& data = block->GetData();
        std::uint64_t total = 0;
        for (int i = 0; i < m_container.GetBlockCount(); ++i)
            total += std::uint64_t(m_container.GetBlockAt(i)->GetData().size());
        if (size > kBlockSizeLimit || total - std::uint64_t(data.size()) + size > kContainerSizeLimit)
            return Fail("Block size limit exceeded");
        const qsizetype old = data.size();
        if (size > old && !Charge(size - std::uint64_t(old)))
            return false;
        data.resize(qsizetype(size));
        if (size > old)
            std::memset(data.data() + old, 0, std::size_t(size - old));
        return true;
    }
    case Op::HALTMSG:
        m_message = Text(m_src.data(), m_src.size());
        m_userMessage = true;
        m_halted = true;
        return true;
    case Op::GETSIZE: {
        const Block* block = DataBlock();
        if (!block)
            return Fail("Invalid data block to get size of");
        PutU32(m_dst, std::uint32_t(block->GetData().size()));
        return true;
    }
    case Op::CRCINIT:
        m_crc = 0;
        return true;
    case Op::CRCUPDATE:
        m_crc = Crc16Update(m_crc, m_src.data(), m_src.size());
        return true;
    case Op::CRCFINISH:
        m_crc = Crc16Finish(m_crc);
        m_dst = {std::uint8_t(m_crc & 0xFF), std::uint8_t(m_crc >> 8)};
        return true;
    case Op::MOV:
        m_dst = m_src;
        return true;
    case Op::AND:
        for (std::size_t i = 0; i < m_dst.size(); ++i)
            m_dst[i] &= m_src[i];
        m_zero = AllZero(m_dst);
        return true;
    case Op::OR:
        for (std::size_t i = 0; i < m_dst.size(); ++i)
            m_dst[i] |= m_src[i];
        m_zero = AllZero(m_dst);
        return true;
    case Op::XOR:
        for (std::size_t i = 0; i < m_dst.size(); ++i)
            m_dst[i] ^= m_src[i];
        m_zero = AllZero(m_dst);
        return true;
    case Op::CMP: {
        m_zero = m_dst == m_src;
        if (m_version == 3) {
            m_greater = m_less = false;
            for (std::size_t i = m_dst.size(); i-- > 0;) {
                if (m_dst[i] != m_src[i]) {
                    m_greater = m_dst[i] > m_src[i];
                    m_less = !m_greater;
                    break;
                }
            }
        }
        return true;
    }
    case Op::ADC: {
        unsigned carry = 0;
        for (std::size_t i = 0; i < m_dst.size(); ++i) {
            const unsigned sum = unsigned(m_dst[i]) + m_src[i] + carry;
            m_dst[i] = std::uint8_t(sum);
            carry = sum >> 8;
        }
        m_zero = AllZero(m_dst);
        return true;
    }
    case Op::RET: {
        std::uint32_t pc = 0;
        if (!ReadAccumulatorWord(0, pc))
            return false;
        m_top += 4;
        m_pc = pc;
        return true;
    }
    case Op::PUSH:
        if (m_src.size() != 4)
            return Fail("Push source must be 4 bytes long");
        return Charge(U32(m_src)) && Push(U32(m_src));
    case Op::POP: {
        if (m_src.size() != 4)
            return Fail("Pop source must be 4 bytes long");
        const std::uint32_t count = U32(m_src);
        if (count > AccumulatorSize())
            return Fail("Attempted to pop too many bytes off accumulator");
        m_top += count;
        return true;
    }
    case Op::JMP:
        if (!JumpSource("Jump source must be 4 bytes long", target))
            return false;
        m_pc = target;
        return true;
    case Op::JE:
        if (!JumpSource("Jump Equal source must be 4 bytes long", target))
            return false;
        if (m_zero)
            m_pc = target;
        return true;
    case Op::JNE:
        if (!JumpSource("Jump Not Equals source must be 4 bytes long", target))
            return false;
        if (!m_zero)
            m_pc = target;
        return true;
    case Op::JG:
        if (!JumpSource("Jump Greater Than source must be 4 bytes long", target))
            return false;
        if (m_greater)
            m_pc = target;
        return true;
    case Op::JL:
        if (!JumpSource("Jump Less Than source must be 4 bytes long", target))
            return false;
        if (m_less)
            m_pc = target;
        return true;
    case Op::JGE:
        if (!JumpSource("Jump Greater or Equal source must be 4 bytes long", target))
            return false;
        if (m_zero || m_greater)
            m_pc = target;
        return true;
    case Op::JLE:
        if (!JumpSource("Jump Less or Equal source must be 4 bytes long", target))
            return false;
        if (m_zero || m_less)
            m_pc = target;
        return true;
    case Op::CALL: {
        if (!JumpSource("Call source must be 4 bytes long", target))
            return false;
        if (!Push(4))
            return false;
        const std::uint32_t next = m_pc;
        for (int i = 0; i < 4; ++i)
            m_acc[m_top + i] = std::uint8_t(next >> (8 * i));
        m_pc = target;
        return true;
    }
    case Op::PRINT: {
        const auto end = std::find(m_src.begin(), m_src.end(), std::uint8_t(0));
        Trace(reinterpret_cast<const char*>(m_src.data()), std::size_t(end - m_src.begin()));
        return true;
    }
    case Op::PRINTHEX: {
        char hex[4];
        for (std::uint8_t b : m_src) {
            if (m_budget.traceLeft == 0)
                break;
            std::snprintf(hex, sizeof hex, "%02X ", b);
            Trace(hex, 3);
        }
        return true;
    }
    default:
        return Fail("Invalid Opcode");
    }
}
