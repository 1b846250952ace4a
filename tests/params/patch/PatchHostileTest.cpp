// Patch programs as outside input: a checksum program over real parameter blocks, and thousands of
// random program and data blocks (seeded, so a failure repeats) that must each end halted or failed
// with a message, never crash, never hang. Run under AddressSanitizer when the tests are built with it.

#include <random>

#include <gtest/gtest.h>

#include "params/core/PatchInstruction.h"
#include "tests/params/patch/PatchRun.h"
#include "tests/params/support/ParamFileBuilder.h"

TEST(PatchPrograms, AChecksumProgramReproducesEachBlocksOwnChecksum)
{
    // Length := block size - 2; CRC over bytes 2..end into bytes 0-1.
    const char* program = "PUSH =4; GETSIZE a[0]; ADC a[0], #FE FF FF FF; CRCINIT; CRCUPDATE d[2]:@0; "
                          "CRCFINISH d[0]; HALT";
    for (const char* name : {"INST_INFO", "HW_INFO", "USER", "CH_CONFIG", "CH_USER"}) {
        for (int version : {2, 3}) {
            SCOPED_TRACE(testing::Message() << name << " v" << version);
            const QByteArray block = ParamFixtures::Q5400Block(name);
            QByteArray cleared = block;
            cleared[0] = cleared[1] = 0;
            PatchRun r(version, program, cleared);
            ASSERT_TRUE(r.run().ok) << r.message().toStdString();
            EXPECT_EQ(r.data(), block);
        }
    }
    const QByteArray commu = ParamFixtures::CorvelleBlock("COMMU");
    PatchRun r(3, program, QByteArray(2, '\0') + commu.mid(2));
    ASSERT_TRUE(r.run().ok);
    EXPECT_EQ(r.data(), commu);
}

namespace {

// A random instruction: a known or random opcode, random operand bits, operands near the spaces'
// edges, and sometimes junk.
QByteArray RandomInstruction(std::mt19937& rng, int version)
{
    static const std::uint16_t ops[] = {
        Patch::Op::HALT,      Patch::Op::SETDATA,   Patch::Op::SETPROGRAM, Patch::Op::ADDBLOCK,
        Patch::Op::SETSIZE,   Patch::Op::HALTMSG,   Patch::Op::GETSIZE,    Patch::Op::CRCINIT,
        Patch::Op::CRCUPDATE, Patch::Op::CRCFINISH, Patch::Op::MOV,        Patch::Op::AND,
        Patch::Op::OR,        Patch::Op::XOR,       Patch::Op::CMP,        Patch::Op::ADC,
        Patch::Op::RET,       Patch::Op::PUSH,      Patch::Op::POP,        Patch::Op::JMP,
        Patch::Op::JE,        Patch::Op::JNE,       Patch::Op::CALL,       Patch::Op::JG,
        Patch::Op::JL,        Patch::Op::JGE,       Patch::Op::JLE,        Patch::Op::PRINT,
        Patch::Op::PRINTHEX,  Patch::Op::FATAL,
    };
    auto pick = [&](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); };
    const auto small = [&]() -> std::uint32_t {
        switch (pick(6)) {
        case 0:
            return pick(8);
        case 1:
            return pick(64);
        case 2:
            return 0xFFFFFFFFu - pick(8);
        case 3:
            return PatchVM::kScratchSize - pick(8);
        case 4:
            return PatchVM::kAccumulatorLimit - pick(8);
        default:
            return std::uint32_t(rng());
        }
    };
    QByteArray out;
    const std::uint16_t op = pick(10) == 0 ? std::uint16_t(rng()) : ops[pick(std::size(ops))];
    const std::uint32_t bits = std::uint32_t(rng());
    const bool dst = op & 0x8000;
    const bool src = op & 0x4000;
    bool imm = false;
    if (version == 2) {
        const std::uint16_t w = std::uint16_t((op & 0xC0FF) | (bits & 0x3F00));
        imm = w & 0x2000;
        out += PatchAsm::U16(w);
    } else {
        std::uint32_t w = (std::uint32_t(op & 0xC000) << 16) | (op & 0xFF) | (bits & 0x3FB00000u);
        if (pick(20) == 0)
            w |= bits & 0x000FFF00u;
        imm = w & 0x20000000u;
        out += PatchAsm::U32(w);
    }
    const std::uint32_t length = imm ? pick(12) : small();
    if (src)
        out += PatchAsm::U32(length);
    if (dst)
        out += PatchAsm::U32(small());
    if (src && !imm)
        out += PatchAsm::U32(small());
    if (src && imm)
        for (std::uint32_t i = 0; i < length; ++i)
            out += char(pick(4) == 0 ? 'D' : rng());
    return out;
}

QByteArray RandomProgram(std::mt19937& rng, int version)
{
    const int count = std::uniform_int_distribution<int>(0, 24)(rng);
    QList<QByteArray> code;
    for (int i = 0; i < count; ++i)
        code << RandomInstruction(rng, version);
    const int header = version == 2 ? 32 : 20;
    QByteArray block(header, '\0');
    PatchAsm::SetU32(block, 0, std::uint32_t(version));
    PatchAsm::SetU32(block, 4, std::uint32_t(header));
    PatchAsm::SetU32(block, 8, std::uint32_t(count));
    std::uint32_t at = std::uint32_t(header + 4 * count);
    for (const QByteArray& c : code) {
        block += PatchAsm::U32(at);
        at += std::uint32_t(c.size());
    }
    for (const QByteArray& c : code)
        block += c;
    // Named faults now and then: a header field or a table entry turned to junk, a cut block.
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
    case 0:
        PatchAsm::SetU32(block, 4 * std::uniform_int_distribution<int>(1, header / 4 - 1)(rng),
                         std::uint32_t(rng()));
        break;
    case 1:
        if (count > 0)
            PatchAsm::SetU32(block, header + 4 * std::uniform_int_distribution<int>(0, count - 1)(rng),
                             std::uint32_t(rng()));
        break;
    case 2:
        block.truncate(std::uniform_int_distribution<int>(0, int(block.size()))(rng));
        break;
    default:
        break;
    }
    return block;
}

QByteArray RandomBytes(std::mt19937& rng, int maxSize)
{
    QByteArray out(std::uniform_int_distribution<int>(0, maxSize)(rng), '\0');
    for (char& c : out)
        c = char(rng());
    return out;
}

} // namespace

TEST(PatchPrograms, RandomProgramsEndWithAMessageAndNeverCrash)
{
    std::mt19937 rng(20240611);
    int halted = 0;
    int failed = 0;
    for (int i = 0; i < 3000; ++i) {
        const int version = i % 2 == 0 ? 2 : 3;
        FileMan container(139);
        container.AddBlock("PATCH", RandomProgram(rng, version));
        container.AddBlock("DATA", RandomBytes(rng, 64));
        if (i % 3 == 0)
            container.AddBlock("PATCH", RandomProgram(rng, version == 2 ? 3 : 2));
        std::ostringstream out;
        std::unique_ptr<PatchVM> vm = CreatePatchVM(container, "PATCH", 0, out, 20000);
        if (!vm)
            continue;
        (void)vm->GetDescription();
        if (vm->Run()) {
            ++halted;
        } else {
            ++failed;
            ASSERT_FALSE(vm->GetMessage().isEmpty()) << "program " << i;
        }
    }
    // The mix reaches both ends.
    EXPECT_GT(halted, 50);
    EXPECT_GT(failed, 500);
}

TEST(PatchPrograms, RandomBytesAsProgramBlocks)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        FileMan container(139);
        QByteArray program = RandomBytes(rng, 200);
        if (program.size() >= 4)
            PatchAsm::SetU32(program, 0, std::uint32_t(2 + i % 2));
        container.AddBlock("PATCH", program);
        container.AddBlock("DATA", RandomBytes(rng, 32));
        std::ostringstream out;
        std::unique_ptr<PatchVM> vm = CreatePatchVM(container, "PATCH", 0, out, 20000);
        if (!vm)
            continue;
        (void)vm->GetDescription();
        if (!vm->Run()) {
            ASSERT_FALSE(vm->GetMessage().isEmpty()) << "block " << i;
        }
    }
}
