#pragma once
// Instruction words, operand layout and operand-space access of the patch machine (see PatchVM.h).
// Pure functions, thread-safe.
//
// Version 2 instruction word (16 bits):
//   15 destination present   14 source present   13 immediate source (bytes follow the instruction)
//   12 (13 clear) the source-length field is an accumulator offset holding the 32-bit length
//   11 destination offset indirect through the accumulator   10 destination in the data block
//    9 source offset indirect through the accumulator         8 source in the data block
//    7..4 group   3..0 operation         opcode = word AND 0xC0FF
// Version 3 instruction word (32 bits):
//   31 destination present   30 source present   29 immediate   28 (29 clear) length indirect
//   27 destination offset indirect   25..24 destination space   23 source offset indirect
//   21..20 source space   7..4 group   3..0 operation          opcode = word AND 0xC00FFFFF
// Spaces: 0 accumulator, 1 'B' block, 2 'C' block, 3 data block.
//
// Instruction layout (32-bit fields little-endian), in order: the word (2 or 4 bytes); the source
// length (source present); the destination offset (destination present); the source offset (source
// present, not immediate); the immediate source bytes (source present and immediate).

#include <cstdint>

namespace Patch {

enum class Space : std::uint8_t
{
    Accumulator = 0,
    B = 1,
    C = 2,
    Data = 3
};

// Opcodes in their version-2 form; a version-3 opcode has bits 15 and 14 moved to 31 and 30.
namespace Op {
inline constexpr std::uint16_t HALT = 0x0000;
inline constexpr std::uint16_t DELBLOCK = 0x0006;
inline constexpr std::uint16_t FATAL = 0x0008;
inline constexpr std::uint16_t SETDATA = 0x4001;
inline constexpr std::uint16_t SETPROGRAM = 0x4002;
inline constexpr std::uint16_t ADDBLOCK = 0x4003;
inline constexpr std::uint16_t SETSIZE = 0x4005;
inline constexpr std::uint16_t HALTMSG = 0x4007;
inline constexpr std::uint16_t GETSIZE = 0x8004;
inline constexpr std::uint16_t CRCINIT = 0x0016;
inline constexpr std::uint16_t CRCUPDATE = 0x4017;
inline constexpr std::uint16_t CRCFINISH = 0x8018;
inline constexpr std::uint16_t MOV = 0xC010;
inline constexpr std::uint16_t AND = 0xC011;
inline constexpr std::uint16_t OR = 0xC012;
inline constexpr std::uint16_t XOR = 0xC013;
inline constexpr std::uint16_t CMP = 0xC014;
inline constexpr std::uint16_t ADC = 0xC01C;
inline constexpr std::uint16_t RET = 0x0026;
inline constexpr std::uint16_t PUSH = 0x4020;
inline constexpr std::uint16_t POP = 0x4021;
inline constexpr std::uint16_t JMP = 0x4022;
inline constexpr std::uint16_t JE = 0x4023;
inline constexpr std::uint16_t JNE = 0x4024;
inline constexpr std::uint16_t CALL = 0x4025;
inline constexpr std::uint16_t JG = 0x4027;       // version 3
inline constexpr std::uint16_t JL = 0x4028;       // version 3
inline constexpr std::uint16_t JGE = 0x4029;      // version 3
inline constexpr std::uint16_t JLE = 0x402A;      // version 3
inline constexpr std::uint16_t PRINT = 0x4031;    // version 3
inline constexpr std::uint16_t PRINTHEX = 0x4032; // version 3
} // namespace Op

// A decoded instruction word.
struct Word
{
    bool destination = false;
    bool source = false;
    bool immediate = false;      // only meaningful with source
    bool lengthIndirect = false; // set only when the immediate bit is clear
    bool destinationIndirect = false;
    bool sourceIndirect = false;
    Space destinationSpace = Space::Accumulator;
    Space sourceSpace = Space::Accumulator;
    // The opcode in its version-2 form, or kInvalidOpcode when a version-3 word sets bits 8..19,
    // which belong to its opcode but to no opcode of the table.
    std::uint32_t opcode = 0;
};
inline constexpr std::uint32_t kInvalidOpcode = 0xFFFFFFFF;

Word DecodeWord2(std::uint16_t word);
Word DecodeWord3(std::uint32_t word);

// The word size of a version: 2 or 4 bytes.
inline constexpr std::uint32_t WordSize(int version)
{
    return version == 2 ? 2 : 4;
}

// Bytes of an instruction before its immediate source bytes: the word and the operand fields.
std::uint32_t FieldsLength(const Word& word, int version);
// Offsets of the operand fields from the instruction start; only valid when the field is present.
std::uint32_t SourceLengthField(const Word& word, int version);
std::uint32_t DestinationOffsetField(const Word& word, int version);
std::uint32_t SourceOffsetField(const Word& word, int version);
// Where the immediate bytes start (== FieldsLength).
inline std::uint32_t ImmediateField(const Word& word, int version)
{
    return FieldsLength(word, version);
}

// The access rule of every operand space: `count` bytes at `offset` of a space of `size` bytes need
// offset < size and offset + count <= size (computed without overflow); version 2 also needs a count
// of at least 1.
inline constexpr bool SpaceAccessOk(std::uint64_t size, std::uint64_t offset, std::uint64_t count,
                                    int version)
{
    if (version == 2 && count == 0)
        return false;
    return offset < size && count <= size - offset;
}

// Whether an opcode (version-2 form) exists in a version: groups 0..2 in version 2, 0..3 in version 3;
// the comparing jumps and the print operations only in version 3.
bool IsKnownOpcode(std::uint32_t opcode, int version);

} // namespace Patch
