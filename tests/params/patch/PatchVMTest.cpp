// The patch machine: each opcode and its flags in both versions, the operand spaces, every message,
// the limits of a run, descriptions and the version-3 trace line.

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "data/core/Crc16.h"
#include "params/core/PatchInstruction.h"
#include "params/core/PatchVM2.h"
#include "params/core/PatchVM3.h"
#include "tests/params/patch/PatchRun.h"

using PatchAsm::Assemble;
using PatchAsm::SetU32;
using PatchAsm::U32;

TEST(PatchWords, DecodingAndOperandLayout)
{
    using Patch::Space;
    const Patch::Word mov2 = Patch::DecodeWord2(0xC010 | 0x2000 | 0x0800 | 0x0400);
    EXPECT_TRUE(mov2.destination && mov2.source && mov2.immediate && mov2.destinationIndirect);
    EXPECT_FALSE(mov2.lengthIndirect); // bit 12 counts only without bit 13
    EXPECT_EQ(mov2.destinationSpace, Space::Data);
    EXPECT_EQ(mov2.sourceSpace, Space::Accumulator);
    EXPECT_EQ(mov2.opcode, 0xC010u);
    EXPECT_EQ(Patch::FieldsLength(mov2, 2), 2u + 4 + 4);

    const Patch::Word ind2 = Patch::DecodeWord2(0x4017 | 0x1000 | 0x0200 | 0x0100);
    EXPECT_TRUE(ind2.lengthIndirect && ind2.sourceIndirect && !ind2.destination);
    EXPECT_EQ(ind2.sourceSpace, Space::Data);
    EXPECT_EQ(Patch::FieldsLength(ind2, 2), 2u + 4 + 4);
    EXPECT_EQ(Patch::SourceOffsetField(ind2, 2), 6u);

    const Patch::Word cmp3 = Patch::DecodeWord3(0xC0000014u | 1u << 24 | 2u << 20 | 1u << 23 | 1u << 28);
    EXPECT_EQ(cmp3.opcode, 0xC014u);
    EXPECT_EQ(cmp3.destinationSpace, Space::B);
    EXPECT_EQ(cmp3.sourceSpace, Space::C);
    EXPECT_TRUE(cmp3.sourceIndirect && cmp3.lengthIndirect);
    EXPECT_EQ(Patch::FieldsLength(cmp3, 3), 4u + 4 + 4 + 4);
    EXPECT_EQ(Patch::DestinationOffsetField(cmp3, 3), 8u);
    EXPECT_EQ(Patch::SourceOffsetField(cmp3, 3), 12u);
    EXPECT_EQ(Patch::DecodeWord3(0x80000018u).opcode, 0x8018u);
    EXPECT_EQ(Patch::DecodeWord3(0x00000100u).opcode, Patch::kInvalidOpcode); // bits 8..19 set
    EXPECT_EQ(Patch::FieldsLength(Patch::DecodeWord3(0), 3), 4u);

    EXPECT_FALSE(Patch::IsKnownOpcode(Patch::Op::JG, 2));
    EXPECT_TRUE(Patch::IsKnownOpcode(Patch::Op::JG, 3));
    EXPECT_FALSE(Patch::IsKnownOpcode(Patch::Op::PRINT, 2));
    EXPECT_FALSE(Patch::IsKnownOpcode(0x0009, 3));
    EXPECT_FALSE(Patch::IsKnownOpcode(0xC010 & 0x40FF, 3)); // MOV without its destination
}

TEST(PatchWords, SpaceAccessRule)
{
    struct Case
    {
        std::uint64_t size, offset, count;
        int version;
        bool ok;
    };
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    const Case cases[] = {
        {16, 0, 16, 2, true},
        {16, 0, 17, 2, false},
        {16, 15, 1, 2, true},
        {16, 16, 1, 2, false},
        {16, 4, 0, 2, false},
        {16, 4, 0, 3, true},
        {16, 16, 0, 3, false},
        {0, 0, 0, 3, false},
        {16, 8, huge, 3, false},
        {16, huge, 1, 3, false},
        {16, 0xFFFFFFFF, 0xFFFFFFFF, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Patch::SpaceAccessOk(c.size, c.offset, c.count, c.version), c.ok)
            << c.size << " " << c.offset << " " << c.count << " v" << c.version;
}

TEST(PatchVM, CreateChoosesTheMachineByVersion)
{
    FileMan c(139);
    c.AddBlock("PATCH", U32(2) + QByteArray(40, '\0'));
    c.AddBlock("PATCH", U32(3) + QByteArray(40, '\0'));
    c.AddBlock("PATCH", U32(4) + QByteArray(40, '\0'));
    c.AddBlock("PATCH", QByteArray("\x02\0\0", 3));
    EXPECT_NE(dynamic_cast<PatchVM2*>(CreatePatchVM(c, "PATCH", 0).get()), nullptr);
    EXPECT_NE(dynamic_cast<PatchVM3*>(CreatePatchVM(c, "PATCH", 1).get()), nullptr);
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 2), nullptr);
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 3), nullptr);
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 4), nullptr);
    EXPECT_EQ(CreatePatchVM(c, "OTHER", 0), nullptr);
    EXPECT_EQ(CreatePatchVM(c, "PATCH", -1), nullptr);
}

namespace {

struct OpCase
{
    const char* label;
    int version; // 0: both
    const char* source;
    const char* dataIn;  // hex
    const char* dataOut; // hex, the data block after the run
    bool zero, greater, less;
};

} // namespace

TEST(PatchVM, OpcodesAndFlags)
{
    const OpCase cases[] = {
        {"MOV immediate", 0, "MOV d[1], #AA BB; HALT", "00000000", "00aabb00", false, false, false},
        {"MOV data to data", 0, "MOV d[0], d[2]:2; HALT", "00001234", "12341234", false, false, false},
        {"AND", 0, "AND d[0], #0F F0; HALT", "ff0f", "0f00", false, false, false},
        {"AND to zero", 0, "AND d[0], #F0 F0; HALT", "0f0f", "0000", true, false, false},
        {"OR", 0, "OR d[0], #01 00; HALT", "0000", "0100", false, false, false},
        {"XOR of equal values", 0, "XOR d[0], #5A A5; HALT", "5aa5", "0000", true, false, false},
        {"CMP equal", 0, "CMP d[0], #34 12; HALT", "3412", "3412", true, false, false},
        {"CMP greater, highest byte first", 3, "CMP d[0], #FF 00; HALT", "0001", "0001", false, true, false},
        {"CMP less", 3, "CMP d[0], #00 02; HALT", "ff01", "ff01", false, false, true},
        {"ADC with carry", 0, "ADC d[0], #01 00; HALT", "ff00", "0001", false, false, false},
        {"ADC wraps to zero", 0, "ADC d[0], #01 00; HALT", "ffff", "0000", true, false, false},
        {"ADC three bytes", 0, "ADC d[0], #FF FF 00; HALT", "010000", "000001", false, false, false},
        {"flags survive MOV", 0, "XOR d[0], #00; MOV d[1], #07; HALT", "0000", "0007", true, false, false},
        {"GETSIZE", 0, "GETSIZE d[0]; HALT", "0000000000", "0500000000", false, false, false},
        {"SETSIZE grows with zeros", 0, "SETSIZE =6; HALT", "ffff", "ffff00000000", false, false, false},
        {"SETSIZE shrinks", 0, "SETSIZE =1; HALT", "abcd", "ab", false, false, false},
        {"CRC of 123456789", 0, "CRCINIT; CRCUPDATE d[2]:9; CRCFINISH d[0]; HALT", "0000313233343536373839",
         "c331313233343536373839", false, false, false},
        {"JE taken", 0, "CMP d[0], #01; JE =3; MOV d[1], #EE; HALT", "0100", "0100", true, false, false},
        {"JE not taken", 0, "CMP d[0], #02; JE =3; MOV d[1], #EE; HALT", "0100", "01ee", false, false, true},
        {"JNE", 0, "CMP d[0], #02; JNE =3; MOV d[1], #EE; HALT", "0100", "0100", false, false, true},
        {"JG", 3, "CMP d[0], #00; JG =3; MOV d[1], #EE; HALT", "0100", "0100", false, true, false},
        {"JL not taken", 3, "CMP d[0], #00; JL =3; MOV d[1], #EE; HALT", "0100", "01ee", false, true, false},
        {"JGE on equal", 3, "CMP d[0], #01; JGE =3; MOV d[1], #EE; HALT", "0100", "0100", true, false, false},
        {"JLE on less", 3, "CMP d[0], #05; JLE =3; MOV d[1], #EE; HALT", "0100", "0100", false, false, true},
        {"JMP", 0, "JMP =2; MOV d[0], #EE; HALT", "00", "00", false, false, false},
        {"CALL and RET", 0, "CALL =3; MOV d[1], #02; HALT; MOV d[0], #01; RET", "0000", "0102", false, false,
         false},
        {"PUSH 4 then RET goes to 0", 2, "loop: CMP d[0], #01; JE =5; MOV d[0], #01; PUSH =4; RET; HALT",
         "00", "01", true, false, false},
        {"accumulator as a scratch", 0, "PUSH =2; MOV a[0], d[0]:2; ADC a[0], #01 00; MOV d[2], a[0]:2; HALT",
         "ff000000", "ff000001", false, false, false},
        {"indirect destination", 0, "PUSH =4; MOV a[0], #02 00 00 00; MOV d[@0], #AA; HALT", "000000",
         "0000aa", false, false, false},
        {"indirect source and length", 0,
         "PUSH =8; MOV a[0], #01 00 00 00 02 00 00 00; MOV d[4], d[@0]:@4; HALT", "001122000000",
         "001122001122", false, false, false},
        {"scratch areas", 3, "MOV b[5242878], #01 02; MOV c[0], b[5242878]:2; MOV d[0], c[0]:2; HALT", "0000",
         "0102", false, false, false},
        {"scratch starts zero", 3, "MOV d[0], b[100]:2; MOV d[2], c[5242879]:1; HALT", "ffffff", "000000",
         false, false, false},
        {"zero-length move", 3, "PUSH =4; MOV a[0], a[0]:0; MOV d[0], #01; HALT", "00", "01", false, false,
         false},
        // Nothing pushed onto an empty accumulator.
        {"PUSH of nothing", 0, "PUSH =0; POP =0; HALT", "00", "00", false, false, false},
    };
    for (const OpCase& c : cases) {
        for (int version : {2, 3}) {
            if (c.version != 0 && c.version != version)
                continue;
            SCOPED_TRACE(testing::Message() << c.label << " v" << version);
            PatchRun r(version, c.source, Hex(c.dataIn));
            ASSERT_TRUE(r.vm);
            r.run();
            EXPECT_TRUE(r.ok) << r.message().toStdString();
            EXPECT_EQ(r.data().toHex(), QByteArray(c.dataOut));
            EXPECT_EQ(r.machine().GetZeroFlag(), c.zero);
            EXPECT_EQ(r.machine().GetGreaterFlag(), version == 3 && c.greater);
            EXPECT_EQ(r.machine().GetLessFlag(), version == 3 && c.less);
        }
    }
}

TEST(PatchVM, TheWorkedExamples)
{
    { // CMP of 0x0100 with 0x00FF in version 3: greater only.
        PatchRun r(3, "CMP d[0], #FF 00; HALT", Hex("0001"));
        ASSERT_TRUE(r.run().ok);
        EXPECT_TRUE(r.machine().GetGreaterFlag());
        EXPECT_FALSE(r.machine().GetZeroFlag() || r.machine().GetLessFlag());
    }
    { // POP 2 and then PUSH 4 in version 3: four zero bytes on top whatever was popped.
        PatchRun r(3, "PUSH =8; MOV a[0], #11 22 33 44 55 66 77 88; POP =2; PUSH =4; HALT");
        ASSERT_TRUE(r.run().ok);
        EXPECT_EQ(r.machine().GetAccumulator().toHex(), "00000000334455667788");
    }
    { // A version-2 load of 0 bytes fails; version 3 accepts it.
        PatchRun v2(2, "PUSH =4; MOV a[0], a[0]:0; HALT");
        EXPECT_FALSE(v2.run().ok);
        EXPECT_EQ(v2.message(), "Out of range load from accumulator block");
        PatchRun v3(3, "PUSH =4; MOV a[0], a[0]:0; HALT");
        EXPECT_TRUE(v3.run().ok);
    }
    { // SETPROGRAM to a program with fewer instructions than the program counter.
        PatchRun r(2, "MOV d[0], #01; MOV d[0], #02; SETPROGRAM \"\\0\\0\\0\\0SHORT\"; HALT");
        r.container.AddBlock("SHORT", Assemble(2, "HALT"));
        EXPECT_FALSE(r.run().ok);
        EXPECT_EQ(r.message(), "Program counter out of range");
    }
    { // Three version-3 instructions ending in HALT: the trace line counts 3.
        PatchRun r(3, "MOV d[0], #01; MOV d[1], #02; HALT");
        ASSERT_TRUE(r.run().ok);
        EXPECT_EQ(r.out.str(), "3 instructions attempted.\n");
        EXPECT_TRUE(r.run().ok); // halted already: at once, with a count of 0
        EXPECT_EQ(r.out.str(), "3 instructions attempted.\n0 instructions attempted.\n");
    }
}

TEST(PatchVM, SetDataAndSetProgramSwitchBlocks)
{
    PatchRun r(3, "HALT");
    r.container.RemoveAllBlocks();
    r.container.AddBlock("PATCH", Assemble(3, "SETDATA #01 00 00 00 4F 54 48 45 52; MOV d[0], #AA; "
                                              "SETPROGRAM #00 00 00 00 4E 45 58 54; HALT"));
    r.container.AddBlock("OTHER", Hex("00"));
    r.container.AddBlock("OTHER", Hex("00"));
    // NEXT continues at index 3: its instructions 0..2 are never run.
    r.container.AddBlock("NEXT", Assemble(3, "FATAL; FATAL; FATAL; MOV d[0], #BB; HALTMSG \"done\""));
    r.vm = CreatePatchVM(r.container, "PATCH", 0, r.out);
    ASSERT_TRUE(r.run().ok) << r.message().toStdString();
    EXPECT_EQ(r.data("OTHER", 0).toHex(), "00");
    EXPECT_EQ(r.data("OTHER", 1).toHex(), "bb");
    EXPECT_EQ(r.message(), "done");
    EXPECT_TRUE(r.vm->EndedWithUserMessage());
    EXPECT_EQ(r.vm->GetDescription(), "Test"); // the program the machine was made for
}

TEST(PatchVM, AddedBlocksAndNewSizesTakeEffectAtOnce)
{
    for (int version : {2, 3}) {
        PatchRun r(version, "ADDBLOCK \"DATA\"; SETSIZE =6; MOV d[5], #07; GETSIZE d[0]; HALT", std::nullopt);
        ASSERT_TRUE(r.run().ok) << r.message().toStdString();
        EXPECT_EQ(r.data().toHex(), "060000000007");
    }
}

TEST(PatchVM, PrintOutput)
{
    PatchRun r(3, "PRINT \"Hello\\0hidden\"; PRINT \"no zero\"; PRINTHEX #00 7F FF; HALT");
    ASSERT_TRUE(r.run().ok);
    EXPECT_EQ(r.out.str(), "Hellono zero00 7F FF 4 instructions attempted.\n");
}

TEST(PatchVM, HaltMessage)
{
    for (int version : {2, 3}) {
        PatchRun r(version, "HALTMSG \"Unit patched\\0junk\"");
        EXPECT_TRUE(r.run().ok);
        EXPECT_EQ(r.message(), "Unit patched");
        EXPECT_TRUE(r.vm->EndedWithUserMessage());
        PatchRun plain(version, "HALT");
        EXPECT_TRUE(plain.run().ok);
        EXPECT_FALSE(plain.vm->EndedWithUserMessage());
        EXPECT_EQ(plain.message(), "");
    }
}

namespace {

struct MessageCase
{
    const char* label;
    int version; // 0: both
    const char* source;
    const char* message;
};

} // namespace

TEST(PatchVM, EveryErrorMessage)
{
    const MessageCase cases[] = {
        {"no instructions", 0, "", "Program counter out of range"},
        {"jump out", 0, "JMP =7", "Program counter out of range"},
        {"invalid opcode", 0, ".raw 09 00 00 00", "Invalid Opcode"},
        {"v3 compare jump in v2", 2, ".raw 27 60 04 00 00 00 00 00 00 00", "Invalid Opcode"},
        {"print in v2", 2, ".raw 31 60 01 00 00 00 41", "Invalid Opcode"},
        {"group 4", 3, ".raw 40 00 00 00", "Invalid Opcode"},
        {"opcode bits 8..19", 3, ".raw 00 01 00 00", "Invalid Opcode"},
        {"delete block", 0, "DELBLOCK", "Delete block not supported yet"},
        {"fatal", 0, "FATAL", "Fatal error instruction executed"},
        {"setdata short", 0, "SETDATA #01 02 03", "Source size too small for setdata"},
        {"setprogram short", 0, "SETPROGRAM #01", "Source size too small for setprogram"},
        {"setsize missing block", 0, "SETDATA \"\\0\\0\\0\\0NONE\"; SETSIZE #01",
         "Invalid data block to set size of"},
        {"setsize source", 0, "SETSIZE #01 00", "Invalid size of source data to set block size to"},
        {"getsize missing block", 0, "SETDATA \"\\0\\0\\0\\0NONE\"; GETSIZE a[0]",
         "Invalid data block to get size of"},
        {"missing data block", 0, "SETDATA \"\\0\\0\\0\\0NONE\"; MOV d[0], #01", "Invalid data block name"},
        {"load from accumulator", 0, "MOV a[0], #01", "Out of range load from accumulator block"},
        {"indirect offset from empty accumulator", 0, "MOV d[@0], #01",
         "Out of range load from accumulator block"},
        {"indirect length from empty accumulator", 0, "MOV d[0], d[0]:@0",
         "Out of range load from accumulator block"},
        {"store to accumulator", 0, "GETSIZE a[0]", "Out of range store to accumulator"},
        {"load from data", 0, "MOV d[0], d[15]:2", "Out of range load from data block"},
        {"load from data, far offset", 0, "MOV d[0], d[4294967295]:1", "Out of range load from data block"},
        {"store to data", 0, "CRCFINISH d[15]", "Out of range store to data block"},
        {"load from B", 3, "MOV d[0], b[5242880]:1", "Out of range load from 'B' block"},
        {"load from C", 3, "MOV d[0], c[5242879]:2", "Out of range load from 'C' block"},
        {"store to B", 3, "GETSIZE b[5242877]", "Out of range store to 'B' block"},
        {"store to C", 3, "CRCFINISH c[5242879]", "Out of range store to 'C' block"},
        {"push size", 0, "PUSH #01 00", "Push source must be 4 bytes long"},
        {"pop size", 0, "POP #01", "Pop source must be 4 bytes long"},
        {"jump size", 0, "JMP #01", "Jump source must be 4 bytes long"},
        {"je size", 0, "JE #01 00 00 00 00", "Jump Equal source must be 4 bytes long"},
        {"jne size", 0, "JNE #01", "Jump Not Equals source must be 4 bytes long"},
        {"call size", 0, "CALL #01", "Call source must be 4 bytes long"},
        {"jg size", 3, "JG #01", "Jump Greater Than source must be 4 bytes long"},
        {"jl size", 3, "JL #01", "Jump Less Than source must be 4 bytes long"},
        {"jge size", 3, "JGE #01", "Jump Greater or Equal source must be 4 bytes long"},
        {"jle size", 3, "JLE #01", "Jump Less or Equal source must be 4 bytes long"},
        {"pop past the top", 0, "PUSH =2; POP =3", "Attempted to pop too many bytes off accumulator"},
        {"ret on an empty accumulator", 0, "RET", "Out of range load from accumulator block"},
        {"accumulator limit", 0, "PUSH =1048576; PUSH =1", "Accumulator exceeded 1Mb limit"},
        {"call at the limit", 0, "PUSH =1048574; CALL =0", "Accumulator exceeded 1Mb limit"},
        {"block size", 0, "SETSIZE =5242881", "Block size limit exceeded"},
        {"program switched to a missing block", 0, "SETPROGRAM \"\\0\\0\\0\\0NONE\"",
         "Invalid program block"},
    };
    for (const MessageCase& c : cases) {
        for (int version : {2, 3}) {
            if (c.version != 0 && c.version != version)
                continue;
            SCOPED_TRACE(testing::Message() << c.label << " v" << version);
            PatchRun r(version, c.source);
            ASSERT_TRUE(r.vm);
            EXPECT_FALSE(r.run().ok);
            EXPECT_EQ(r.message(), c.message);
            EXPECT_FALSE(r.vm->EndedWithUserMessage());
            EXPECT_EQ(r.out.str(), ""); // no trace line after a failed run
            EXPECT_FALSE(r.vm->Run());  // and it stays failed
            EXPECT_EQ(r.message(), c.message);
        }
    }
    // The accumulator holds exactly 1 MiB.
    EXPECT_TRUE(PatchRun(3, "PUSH =1048576; HALT").run().ok);
}

TEST(PatchVM, ProgramBlockFaults)
{
    const QByteArray v2 = Assemble(2, "MOV d[0], #01 02; HALT");
    const QByteArray v3 = Assemble(3, "MOV d[0], #01 02; HALT");
    struct Case
    {
        const char* label;
        int version;
        QByteArray program;
        const char* message;
    };
    QByteArray tableFar2 = v2;
    SetU32(tableFar2, 4, 0xFFFFFFF0u);
    QByteArray entryFar2 = v2;
    SetU32(entryFar2, 32, 0x7FFFFFFF);
    QByteArray codeBase2 = v2;
    SetU32(codeBase2, 12, 0xFFFFFFFFu);
    QByteArray count2 = v2;
    SetU32(count2, 8, 1000);
    QByteArray desc2 = v2;
    SetU32(desc2, 28, 0xFFFFFFFFu);
    QByteArray entryFar3 = v3;
    SetU32(entryFar3, 20, std::uint32_t(v3.size() - 3));
    QByteArray table3 = v3;
    SetU32(table3, 4, std::uint32_t(v3.size() - 4));
    QByteArray wrong2 = v2;
    SetU32(wrong2, 0, 3);
    const Case cases[] = {
        {"v2 of 31 bytes", 2, U32(2) + QByteArray(27, '\0'), "Program block too small"},
        {"v3 of 19 bytes", 3, U32(3) + QByteArray(15, '\0'), "Program block too small"},
        {"v2 count past the block", 2, count2, "Program block too small"},
        {"v2 description past the block", 2, desc2, "Program block too small"},
        {"v3 table past the block", 3, table3, "Program block too small"},
        {"v2 table entry outside the block", 2, tableFar2, "Instruction offset out of range"},
        {"v2 entry past the block", 2, entryFar2, "Instruction offset out of range"},
        {"v2 code base past the block", 2, codeBase2, "Instruction offset out of range"},
        {"v3 word cut by the block end", 3, entryFar3, "Instruction offset out of range"},
        {"v2 immediate cut by the block end", 2, v2.left(v2.size() - 3), "Instruction offset out of range"},
        {"v3 immediate cut by the block end", 3, v3.left(v3.size() - 5), "Instruction offset out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PatchRun r(c.program);
        ASSERT_TRUE(r.vm);
        EXPECT_FALSE(r.run().ok);
        EXPECT_EQ(r.message(), c.message);
    }
    // A machine of one version on a program of the other.
    FileMan c(139);
    c.AddBlock("PATCH", wrong2);
    PatchVM2 vm(c, "PATCH", 0);
    EXPECT_FALSE(vm.Run());
    EXPECT_EQ(vm.GetMessage(), "Program is from wrong version of VM");
    PatchVM3 missing(c, "NONE", 0);
    EXPECT_FALSE(missing.Run());
    EXPECT_EQ(missing.GetMessage(), "Invalid program block");
}

TEST(PatchVM, Descriptions)
{
    FileMan c(139);
    c.AddBlock("PATCH", Assemble(2, "HALT", "Fix alarm levels"));
    c.AddBlock("PATCH", Assemble(3, "HALT", "Raise STEL period", {"second string"}));
    QByteArray cut = Assemble(3, "", "abc");
    cut.chop(1); // the description's zero byte was the block's last byte
    c.AddBlock("PATCH", cut);
    QByteArray far = Assemble(3, "HALT", "x");
    SetU32(far, 12, 0xFFFFFFF0u);
    c.AddBlock("PATCH", far);
    QByteArray none = Assemble(3, "HALT", "x");
    SetU32(none, 16, 0);
    c.AddBlock("PATCH", none);
    QByteArray far2 = Assemble(2, "HALT", "abc");
    SetU32(far2, 24, 0xFFFFFFFEu);
    c.AddBlock("PATCH", far2);
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 0)->GetDescription(), "Fix alarm levels");
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 1)->GetDescription(), "Raise STEL period");
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 2)->GetDescription(), "abc");
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 3)->GetDescription(), "Unknown description");
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 4)->GetDescription(), "Unknown description");
    EXPECT_EQ(CreatePatchVM(c, "PATCH", 5)->GetDescription(), "Unknown description");
    PatchVM2 wrong(c, "PATCH", 1);
    EXPECT_EQ(wrong.GetDescription(), "Unknown description");
}

TEST(PatchVM, TheInstructionBudgetEndsEndlessPrograms)
{
    for (int version : {2, 3}) {
        PatchRun r(version, "loop: JMP =loop", QByteArray(4, '\0'), 5000);
        EXPECT_FALSE(r.run().ok);
        EXPECT_EQ(r.message(), "Instruction limit exceeded");
        EXPECT_EQ(r.machine().GetInstructionCount(), 5000u);
        EXPECT_EQ(r.out.str(), "");
        // A program that needs exactly the budget finishes.
        PatchRun exact(version, "MOV d[0], #01; HALT", QByteArray(4, '\0'), 2);
        EXPECT_TRUE(exact.run().ok);
    }
    EXPECT_EQ(PatchVM::kDefaultInstructionBudget, 10'000'000u);
}

TEST(PatchVM, SizeAndCountCaps)
{
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        { // Each block may reach 5,242,880 bytes; all blocks together 16 MiB.
            PatchRun r(version, "SETSIZE =5242880; ADDBLOCK \"DATA\"; SETDATA #01 00 00 00 44 41 54 41; "
                                "SETSIZE =5242880; ADDBLOCK \"DATA\"; SETDATA #02 00 00 00 44 41 54 41; "
                                "SETSIZE =5242880; ADDBLOCK \"DATA\"; SETDATA #03 00 00 00 44 41 54 41; "
                                "SETSIZE =2000000; HALT");
            EXPECT_FALSE(r.run().ok);
            EXPECT_EQ(r.message(), "Block size limit exceeded");
            EXPECT_EQ(r.data("DATA", 2).size(), 5242880); // changes before the error stay
            EXPECT_EQ(r.data("DATA", 3).size(), 0);
        }
        {
            PatchRun r(version, "loop: ADDBLOCK \"X\"; JMP =loop");
            EXPECT_FALSE(r.run().ok);
            EXPECT_EQ(r.message(), "Block count limit exceeded");
            EXPECT_EQ(r.container.GetBlockCount(), PatchVM::kBlockCountLimit);
        }
    }
}

TEST(PatchVM, ChangesBeforeAnErrorStay)
{
    PatchRun r(2, "MOV d[0], #AA; MOV d[1], #BB; FATAL; MOV d[2], #CC", Hex("000000"));
    EXPECT_FALSE(r.run().ok);
    EXPECT_EQ(r.data().toHex(), "aabb00");
}
