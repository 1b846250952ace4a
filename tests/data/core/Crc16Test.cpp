/*
 * Checks the CRC-16 routines (polynomial 0x1021, register starting at 0, the XMODEM variant)
 * against known check values and against two references built here: a byte table and the augmented
 * bit-by-bit shift. CalcCrc16 is expected to equal Crc16Finish of a register fed from zero by
 * Crc16Update, so data can be fed in pieces and finished once. The random tests use fixed seeds,
 * so a failing offset and length recur on every run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/core/Crc16.h"

namespace {

std::uint16_t crcOf(const char* text)
{
    // strlen gives the empty string a length of zero, whose CRC is 0x0000.
    return CalcCrc16(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
}

// The common table-driven CRC-16/XMODEM, written independently of the augmented form.
std::uint16_t tableCrc(const std::vector<std::uint8_t>& bytes)
{
    std::uint16_t table[256];
    for (int i = 0; i < 256; ++i) {
        std::uint16_t c = std::uint16_t(i << 8);
        // Entry i is the register after byte i is shifted through eight steps. For i = 1 the
        // register starts at 0x0100 and reaches 0x8000 after seven shifts; the eighth gives
        // 0x10000 ^ 0x1021, which is cut to 0x1021.
        for (int b = 0; b < 8; ++b)
            c = std::uint16_t(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
        table[i] = c;
    }
    std::uint16_t crc = 0;
    for (std::uint8_t byte : bytes)
        crc = std::uint16_t((crc << 8) ^ table[((crc >> 8) ^ byte) & 0xFF]);
    return crc;
}

// The augmented bit-by-bit form, as the CRC is defined: each bit shifted in from the most significant
// down, the polynomial XORed in when the top bit falls out; Finish shifts in 16 zero bits.
std::uint16_t bitUpdate(std::uint16_t reg, const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        for (int b = 7; b >= 0; --b) {
            // The top bit is read before the shift discards it.
            const bool top = reg & 0x8000;
            reg = std::uint16_t((reg << 1) | ((data[i] >> b) & 1));
            if (top)
                reg ^= 0x1021;
        }
    return reg;
}

std::uint16_t bitFinish(std::uint16_t reg)
{
    const std::uint8_t zeros[2] = {0, 0};
    // Two zero bytes are the 16 zero bits. For register 0 the result stays 0, matching the
    // empty-string check value.
    return bitUpdate(reg, zeros, 2);
}

} // namespace

TEST(Crc16, CheckValues)
{
    struct Case
    {
        const char* text;
        std::uint16_t crc;
    };
    // 0x31C3 for "123456789" is the standard CRC-16/XMODEM check value.
    const Case cases[] = {{"123456789", 0x31C3}, {"abc", 0x9DD6}, {"", 0x0000}, {"A", 0x58E5}};
    for (const Case& c : cases)
        EXPECT_EQ(crcOf(c.text), c.crc) << '"' << c.text << '"';
    EXPECT_EQ(CalcCrc16(QByteArrayView("123456789")), 0x31C3);
}

TEST(Crc16, SplitFeedGivesTheSameCrc)
{
    const auto* digits = reinterpret_cast<const std::uint8_t*>("123456789");
    std::uint16_t reg = 0;
    // Four bytes and then five must leave the register where one pass over all nine would.
    reg = Crc16Update(reg, digits, 4);
    reg = Crc16Update(reg, digits + 4, 5);
    EXPECT_EQ(Crc16Finish(reg), 0x31C3);
    EXPECT_EQ(Crc16Update(0x1234, digits, 0), 0x1234) << "an empty piece leaves the register unchanged";
}

TEST(Crc16, AgreesWithTheTableDrivenForm)
{
    std::mt19937 gen(7);
    // Lengths of one and two bytes test the shortest inputs; 254 and 4096 test longer runs.
    for (std::size_t length : {1u, 2u, 254u, 4096u}) {
        std::vector<std::uint8_t> bytes(length);
        for (auto& b : bytes)
            b = std::uint8_t(gen());
        EXPECT_EQ(CalcCrc16(bytes.data(), bytes.size()), tableCrc(bytes)) << length << " bytes";
    }
}

TEST(Crc16, MatchesTheBitByBitFormAtRandomLengthsAndAlignments)
{
    std::mt19937 gen(2024);
    std::vector<std::uint8_t> bytes(70000);
    for (auto& b : bytes)
        b = std::uint8_t(gen());
    for (int trial = 0; trial < 2000; ++trial) {
        // Mostly short ranges around the 16-byte steps, some long ones; every alignment.
        const std::size_t offset = gen() % 64;
        const std::size_t length = trial % 10 == 0 ? gen() % 65536 : gen() % 300;
        // With offset below 64 and length below 65536, the range ends by 63 + 65535 = 65598,
        // inside the 70000 bytes.
        const std::uint8_t* data = bytes.data() + offset;
        // A third of the trials start Crc16Update at zero; the rest start it from a random
        // register.
        const auto reg = std::uint16_t(trial % 3 == 0 ? 0 : gen());
        ASSERT_EQ(CalcCrc16(data, length), bitFinish(bitUpdate(0, data, length)))
            << "offset " << offset << " length " << length;
        ASSERT_EQ(Crc16Update(reg, data, length), bitUpdate(reg, data, length))
            << "register " << reg << " offset " << offset << " length " << length;
        ASSERT_EQ(Crc16Finish(reg), bitFinish(reg));
        // Fed in two pieces split anywhere.
        const std::size_t split = length ? gen() % length : 0;
        EXPECT_EQ(Crc16Finish(Crc16Update(Crc16Update(0, data, split), data + split, length - split)),
                  CalcCrc16(data, length));
    }
}
