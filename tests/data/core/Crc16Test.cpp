#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/core/Crc16.h"

namespace {

std::uint16_t crcOf(const char* text)
{
    return CalcCrc16(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
}

// The common table-driven CRC-16/XMODEM, written independently of the augmented form.
std::uint16_t tableCrc(const std::vector<std::uint8_t>& bytes)
{
    std::uint16_t table[256];
    for (int i = 0; i < 256; ++i) {
        std::uint16_t c = std::uint16_t(i << 8);
        for (int b = 0; b < 8; ++b)
            c = std::uint16_t(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
        table[i] = c;
    }
    std::uint16_t crc = 0;
    for (std::uint8_t byte : bytes)
        crc = std::uint16_t((crc << 8) ^ table[((crc >> 8) ^ byte) & 0xFF]);
    return crc;
}

} // namespace

TEST(Crc16, CheckValues)
{
    struct Case
    {
        const char* text;
        std::uint16_t crc;
    };
    const Case cases[] = {{"123456789", 0x31C3}, {"abc", 0x9DD6}, {"", 0x0000}, {"A", 0x58E5}};
    for (const Case& c : cases)
        EXPECT_EQ(crcOf(c.text), c.crc) << '"' << c.text << '"';
    EXPECT_EQ(CalcCrc16(QByteArrayView("123456789")), 0x31C3);
}

TEST(Crc16, SplitFeedGivesTheSameCrc)
{
    const auto* digits = reinterpret_cast<const std::uint8_t*>("123456789");
    std::uint16_t reg = 0;
    reg = Crc16Update(reg, digits, 4);
    reg = Crc16Update(reg, digits + 4, 5);
    EXPECT_EQ(Crc16Finish(reg), 0x31C3);
    EXPECT_EQ(Crc16Update(0x1234, digits, 0), 0x1234) << "an empty piece leaves the register unchanged";
}

TEST(Crc16, AgreesWithTheTableDrivenForm)
{
    std::mt19937 gen(7);
    for (std::size_t length : {1u, 2u, 254u, 4096u}) {
        std::vector<std::uint8_t> bytes(length);
        for (auto& b : bytes)
            b = std::uint8_t(gen());
        EXPECT_EQ(CalcCrc16(bytes.data(), bytes.size()), tableCrc(bytes)) << length << " bytes";
    }
}
