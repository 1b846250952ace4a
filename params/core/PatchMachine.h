#pragma once
// The interpreter both patch-machine versions share (see PatchVM.h); PatchVM2 and PatchVM3 fix the
// version. Fetch and execute follow the program-block layouts below and the instruction forms of
// PatchInstruction.h.
//
// Version 2 program block (32-bit fields, little-endian):
//   0 version (2)   4 instruction table offset   8 instruction count   12 code base
//   16, 20 reserved   24 description offset   28 description length (8-bit text, no terminator)
//   Instruction i starts at table entry i + code base. The block needs at least 32 bytes and
//   32 + 4 x count + description length.
// Version 3 program block:
//   0 version (3)   4 instruction table offset   8 instruction count   12 string table offset
//   16 string count. Instruction i starts at table entry i. The block needs at least 20 bytes and the
//   whole instruction table. String 0 (a zero-terminated 8-bit text) is the description.
//
// The accumulator is a byte stack: offset 0 is the top, the most recently pushed byte.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "params/core/PatchInstruction.h"
#include "params/core/PatchVM.h"

class Block;
class FileMan;

class PatchMachine : public PatchVM
{
public:
    QString GetDescription() const override;
    QString GetMessage() const override { return m_message; }
    bool EndedWithUserMessage() const override { return m_userMessage; }
    bool Run() override;

    int GetVersion() const { return m_version; }
    // Read-only views for tests and the editor's report.
    std::uint32_t GetProgramCounter() const { return m_pc; }
    std::uint64_t GetInstructionCount() const { return m_count; }
    bool GetZeroFlag() const { return m_zero; }
    bool GetGreaterFlag() const { return m_greater; }
    bool GetLessFlag() const { return m_less; }
    std::uint16_t GetCrcRegister() const { return m_crc; }
    // The accumulator from its top (offset 0) down.
    QByteArray GetAccumulator() const;

protected:
    // A budget of the machine's own: `instructions` and the default byte and trace budgets.
    PatchMachine(int version, FileMan& container, const QString& programName, int occurrence,
                 std::ostream& out, std::uint64_t instructions);
    PatchMachine(int version, FileMan& container, const QString& programName, int occurrence,
                 std::ostream& out, PatchBudget& budget);

private:
    struct Instruction
    {
        Patch::Word word;
        std::uint32_t sourceLength = 0;
        std::uint32_t destinationOffset = 0;
        std::uint32_t sourceOffset = 0;
        std::uint64_t immediateAt = 0; // offset of the immediate bytes in the program block
    };

    bool Fail(const char* message);
    // Takes `bytes` from the byte budget; false after Fail when it is spent.
    bool Charge(std::uint64_t bytes);
    // Writes `text` to the trace while its budget lasts.
    void Trace(const char* text, std::size_t length);
    bool Fetch(Instruction& in);
    bool Execute(const Instruction& in);
    bool RunOpcode(const Instruction& in);

    Block* ProgramBlock();
    Block* DataBlock();
    void ForgetBlocks() { m_programKnown = m_dataKnown = false; }

    // The bytes and size of a space; false after Fail when the data block is missing. Not const:
    // `forWriting` detaches the data block's bytes from any copy that shares them.
    bool SpaceBytes(Patch::Space space, bool forWriting, std::uint8_t*& base, std::uint64_t& size);
    // Operand access; false after Fail with the space's message.
    bool Load(Patch::Space space, std::uint64_t offset, std::uint64_t count, std::vector<std::uint8_t>& out);
    bool Store(Patch::Space space, std::uint64_t offset, const std::vector<std::uint8_t>& bytes);
    bool ReadAccumulatorWord(std::uint64_t offset, std::uint32_t& value);
    bool OperandOffset(std::uint32_t field, bool indirect, std::uint64_t& offset);

    std::uint64_t AccumulatorSize() const { return m_acc.size() - m_top; }
    bool Push(std::uint64_t count);
    bool JumpSource(const char* message, std::uint32_t& target);

    // 8-bit text of patch bytes, up to the first zero byte.
    static QString Text(const std::uint8_t* bytes, std::size_t count);

    const int m_version;
    FileMan& m_container;
    std::ostream& m_out;
    std::unique_ptr<PatchBudget> m_ownBudget; // a machine made with a number
    PatchBudget& m_budget;
    const QString m_descriptionName; // the program the machine was made for
    const int m_descriptionOccurrence;

    QString m_programName;
    std::uint32_t m_programOccurrence;
    QString m_dataName = QStringLiteral("DATA");
    std::uint32_t m_dataOccurrence = 0;
    // Found blocks, looked up again whenever the container's block list or a name changes.
    Block* m_programBlock = nullptr;
    Block* m_dataBlock = nullptr;
    bool m_programKnown = false;
    bool m_dataKnown = false;

    std::uint32_t m_pc = 0;
    bool m_halted = false;
    bool m_failed = false;
    bool m_zero = false;
    bool m_greater = false;
    bool m_less = false;
    std::uint16_t m_crc = 0;
    std::vector<std::uint8_t> m_acc; // the bytes from m_top on are the accumulator, top first
    std::size_t m_top = 0;
    struct FreeDeleter
    {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, FreeDeleter> m_scratchB; // version 3, zero-filled, made at first use
    std::unique_ptr<std::uint8_t, FreeDeleter> m_scratchC;
    std::uint64_t m_count = 0;
    QString m_message;
    bool m_userMessage = false;

    std::vector<std::uint8_t> m_dst; // operand buffers, kept between instructions
    std::vector<std::uint8_t> m_src;
};
