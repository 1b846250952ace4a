#include "params/core/PatchInstruction.h"

namespace Patch {

Word DecodeWord2(std::uint16_t w)
{
    Word d;
    d.destination = w & 0x8000;
    d.source = w & 0x4000;
    d.immediate = w & 0x2000;
    d.lengthIndirect = (w & 0x1000) && !d.immediate;
    d.destinationIndirect = w & 0x0800;
    d.destinationSpace = (w & 0x0400) ? Space::Data : Space::Accumulator;
    d.sourceIndirect = w & 0x0200;
    d.sourceSpace = (w & 0x0100) ? Space::Data : Space::Accumulator;
    d.opcode = w & 0xC0FF;
    return d;
}

Word DecodeWord3(std::uint32_t w)
{
    Word d;
    d.destination = w & 0x80000000u;
    d.source = w & 0x40000000u;
    d.immediate = w & 0x20000000u;
    d.lengthIndirect = (w & 0x10000000u) && !d.immediate;
    d.destinationIndirect = w & 0x08000000u;
    d.destinationSpace = Space((w >> 24) & 3);
    d.sourceIndirect = w & 0x00800000u;
    d.sourceSpace = Space((w >> 20) & 3);
    if (w & 0x000FFF00u)
        d.opcode = kInvalidOpcode;
    else
        d.opcode = ((w >> 16) & 0xC000u) | (w & 0xFFu);
    return d;
}

std::uint32_t SourceLengthField(const Word& word, int version)
{
    return WordSize(version);
}

std::uint32_t DestinationOffsetField(const Word& word, int version)
{
    return WordSize(version) + (word.source ? 4 : 0);
}

std::uint32_t SourceOffsetField(const Word& word, int version)
{
    return DestinationOffsetField(word, version) + (word.destination ? 4 : 0);
}

std::uint32_t FieldsLength(const Word& word, int version)
{
    return SourceOffsetField(word, version) + (word.source && !word.immediate ? 4 : 0);
}

bool IsKnownOpcode(std::uint32_t opcode, int version)
{
    switch (opcode) {
    case Op::HALT:
    case Op::DELBLOCK:
    case Op::FATAL:
    case Op::SETDATA:
    case Op::SETPROGRAM:
    case Op::ADDBLOCK:
    case Op::SETSIZE:
    case Op::HALTMSG:
    case Op::GETSIZE:
    case Op::CRCINIT:
    case Op::CRCUPDATE:
    case Op::CRCFINISH:
    case Op::MOV:
    case Op::AND:
    case Op::OR:
    case Op::XOR:
    case Op::CMP:
    case Op::ADC:
    case Op::RET:
    case Op::PUSH:
    case Op::POP:
    case Op::JMP:
    case Op::JE:
    case Op::JNE:
    case Op::CALL:
        return true;
    case Op::JG:
    case Op::JL:
    case Op::JGE:
    case Op::JLE:
    case Op::PRINT:
    case Op::PRINTHEX:
        return version == 3;
    default:
        return false;
    }
}

} // namespace Patch
