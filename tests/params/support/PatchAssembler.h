#pragma once
// A small assembler for patch programs, shared by the patch-machine tests, the editor's patch tests
// and the benchmark. It turns a readable list of instructions into a version-2 or version-3 "PATCH"
// program block.
//
// One instruction per line (or separated by ';'); "//" starts a comment; "name:" labels the next
// instruction.
//   MNEMONIC [destination] [, source]
// Locations: a[N] accumulator (N from the top), b[N] and c[N] the scratch areas (version 3), d[N] the
// data block; a[@N], d[@N], ... take the offset from the 32-bit value at accumulator offset N.
// A source location carries its length: d[4]:2 (two bytes), d[4]:@8 (the length is the 32-bit value
// at accumulator offset 8).
// Immediate sources: #01 02 FF (hex bytes), =1234 or =label (a 32-bit little-endian number, a label
// being its instruction index), "text" (the bytes of the text; \0 adds a zero byte).
// Raw instructions for hostile programs: .raw 34 12 00 00 (exact bytes).
// Mnemonics: HALT DELBLOCK FATAL SETDATA SETPROGRAM ADDBLOCK SETSIZE HALTMSG GETSIZE CRCINIT
// CRCUPDATE CRCFINISH MOV AND OR XOR CMP ADC RET PUSH POP JMP JE JNE CALL JG JL JGE JLE PRINT PRINTHEX.
//
// Block layout written: version 2: header (32 bytes), instruction table, description, code (code
// base 0); version 3: header (20 bytes), instruction table, string table, strings (string 0 the
// description), code. A fault in the source throws std::invalid_argument naming the line.

#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace PatchAsm {

// The program block for `source`.
QByteArray Assemble(int version, const QString& source, const QString& description = QStringLiteral("Test"),
                    const QStringList& moreStrings = {});

// The encoded instructions alone, in order (for tests of the layout rules).
QList<QByteArray> Encode(int version, const QString& source);

// Little-endian helpers for building data blocks and faulty headers.
QByteArray U32(std::uint32_t value);
QByteArray U16(std::uint16_t value);
void SetU32(QByteArray& bytes, int offset, std::uint32_t value);
std::uint32_t GetU32(const QByteArray& bytes, int offset);

// SETDATA / SETPROGRAM source: the occurrence, then the name.
QByteArray NameOperand(const QString& name, std::uint32_t occurrence = 0);

// Version 3 source that fills area 'B' with 5 MiB of 'A' (one byte, doubled up to 4 MiB, then 1 MiB
// more): the largest operand a hostile program can print or move per instruction. 24 instructions.
QString FillB5MiB();

} // namespace PatchAsm
