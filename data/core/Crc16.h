#pragma once
// CRC-16/XMODEM (polynomial 0x1021, initial value 0, most significant bit first, no reflection, no
// final XOR; check value 0x31C3 for the ASCII digits "123456789"). The results are those of the
// augmented bit-by-bit form, which lets a long range be fed in pieces:
//
//     std::uint16_t reg = 0;
//     reg = Crc16Update(reg, first, firstLength);
//     reg = Crc16Update(reg, rest, restLength);
//     std::uint16_t crc = Crc16Finish(reg);
//
// Parameter images and write-block requests store the CRC of bytes 2..end little-endian in bytes 0-1;
// 5400 and K7/Tlm/NX log pages carry the CRC of their first 254 bytes after them.
// Speed: from 64 bytes on, the whole 16-byte blocks are folded with carry-less multiplication where
// the processor has it (checked when run); otherwise, and for a rest of up to 15 bytes, the bytes are
// taken 16 at a time through tables built at compile time, then in steps of 8, 4 and 2 through the
// same tables (the log memories are checked page by page, 254 bytes a call, 16 MiB at a time);
// Crc16Update converts the augmented register to the direct
// one and back around the same loop, so both forms run at the same speed.
// Pure functions, thread-safe.

#include <cstddef>
#include <cstdint>

#include <QByteArrayView>

// The CRC of `length` bytes at `data`: Crc16Update from a register of 0, then Crc16Finish.
std::uint16_t CalcCrc16(const std::uint8_t* data, std::size_t length);
std::uint16_t CalcCrc16(QByteArrayView bytes);

// Shifts `length` bytes into the augmented register and returns the new register. A length of 0
// returns the register unchanged.
std::uint16_t Crc16Update(std::uint16_t reg, const std::uint8_t* data, std::size_t length);

// Shifts 16 zero bits into the register and returns the CRC.
std::uint16_t Crc16Finish(std::uint16_t reg);
