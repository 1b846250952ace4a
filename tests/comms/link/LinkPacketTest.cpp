// The link's packets, reply rules, clock and proof records, byte for byte.
#include <gtest/gtest.h>

#include "comms/link/LinkPacket.h"
#include "data/core/Crc16.h"

using namespace linkproto;

namespace {

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

LinkPacket packet(std::uint16_t command, std::uint32_t parameter, std::uint32_t length,
                  QByteArray payload = {})
{
    LinkPacket p;
    p.command = command;
    p.parameter = parameter;
    p.length = length;
    p.payload = std::move(payload);
    return p;
}

} // namespace

TEST(LinkPacket, RequestsOnTheWire)
{
    const struct
    {
        LinkPacket request;
        const char* wire;
    } cases[] = {
        {Request(CMD_READ_BLOCK, 4), "0480"
                                     "04000000"
                                     "00000000"},
        {Request(CMD_READ_FLASH, 0x7800, 4096), "0680"
                                                "00780000"
                                                "00100000"},
        // With bit 0x4000 the length is the payload's size, whatever was asked.
        {Request(CMD_WRITE_BLOCK, 1, 99, hex("0102")), "09c0"
                                                       "01000000"
                                                       "02000000"
                                                       "0102"},
        {Request(CMD_COMMIT, 0, 0, {}), "0fc0"
                                        "00000000"
                                        "00000000"},
        {Request(CMD_CLOSE, 0), "0b80"
                                "00000000"
                                "00000000"},
        {Request(CMD_PING, 0, 0, {}), "01d0"
                                      "00000000"
                                      "00000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodePacket(c.request).toHex(), QByteArray(c.wire)) << c.wire;
}

TEST(LinkPacket, HeaderDecodesLittleEndianAndRefusesShortInput)
{
    LinkPacket p;
    ASSERT_TRUE(DecodeHeader(hex("0640"
                                 "00100000"
                                 "10000000"),
                             p));
    EXPECT_EQ(p.command, 0x4006);
    EXPECT_EQ(p.parameter, 0x1000u);
    EXPECT_EQ(p.length, 16u);
    EXPECT_FALSE(DecodeHeader(hex("064000100000100000"), p));
    EXPECT_TRUE(CarriesPayload(0x4006, 16));
    EXPECT_FALSE(CarriesPayload(0x4006, 0));
    EXPECT_FALSE(CarriesPayload(0x0009, 16)); // a length without bit 0x4000 carries nothing
}

TEST(LinkPacket, ReplyRules)
{
    const LinkPacket block = Request(CMD_READ_BLOCK, 3);
    const LinkPacket flash = Request(CMD_READ_FLASH, 0x2000, 4);
    const LinkPacket proof = Request(CMD_PROOF, 0xAABBCCDD, 0x1234);
    const struct
    {
        LinkPacket request;
        LinkPacket reply;
        bool ok;
        const char* what;
    } cases[] = {
        {Request(CMD_HELLO, 1, 0, "x"), packet(0x4000, 105, 0), true, "hello"},
        {Request(CMD_HELLO, 1, 0, "x"), packet(0x4001, 105, 0), false, "hello wrong code"},
        {proof, packet(0x0001, 0xAABBCCDD, 0), true, "proof"},
        {proof, packet(0x0001, 0xAABBCCDE, 0), false, "proof other id"},
        {block, packet(0x4004, 3, 36, QByteArray(36, 'a')), true, "block"},
        {block, packet(0x4004, 3, 0), false, "block length 0"},
        {block, packet(0x4004, 2, 36, QByteArray(36, 'a')), false, "block other id"},
        {block, packet(0x4005, 3, 36, QByteArray(36, 'a')), false, "block wrong code"},
        {Request(CMD_READ_RING, 0), packet(0x4005, 18, 180, QByteArray(180, 'r')), true, "ring"},
        {Request(CMD_READ_RING, 0), packet(0x4005, 0, 180, QByteArray(180, 'r')), false, "ring record 0"},
        {flash, packet(0x4006, 0x2000, 4, "abcd"), true, "flash"},
        {flash, packet(0x4006, 0x2000, 3, "abc"), false, "flash short"},
        {flash, packet(0x4006, 0x2001, 4, "abcd"), false, "flash other address"},
        {Request(CMD_READ_CLOCK, 0), packet(0x4007, 0, 8, QByteArray(8, 1)), true, "clock"},
        {Request(CMD_READ_CLOCK, 0), packet(0x4007, 0, 7, QByteArray(7, 1)), false, "clock 7 bytes"},
        {Request(CMD_CLEAR_LOG, 0), packet(0x0008, 0, 0), true, "clear"},
        {Request(CMD_CLEAR_LOG, 0), packet(0x0008, 1, 0), false, "clear parameter"},
        {Request(CMD_WRITE_BLOCK, 1, 0, "ab"), packet(0x0009, 1, 0), true, "write"},
        {Request(CMD_WRITE_BLOCK, 1, 0, "ab"), packet(0x0009, 0, 4), false, "write with a length"},
        {Request(CMD_COMMIT, 0, 0, {}), packet(0x000F, 0, 0), true, "commit"},
        {Request(CMD_COMMIT, 0, 0, {}), packet(0x000F, 0, 2), false, "commit length"},
        {Request(CMD_SET_CLOCK, 0, 0, QByteArray(8, 0)), packet(0x000A, 5, 0), true, "set clock"},
        {Request(CMD_PING, 0, 0, {}), packet(0x5001, 0, 0), true, "ping"},
        {Request(CMD_PING, 0, 0, {}), packet(0x5001, 0, 1), false, "ping length"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyMatches(c.request, c.reply), c.ok) << c.what;
}

TEST(LinkPacket, ClockRecords)
{
    EXPECT_EQ(EncodeClock(OleDateTime(2024, 5, 15, 10, 30, 7)).toHex(), QByteArray("e807050f0a1e0700"));
    EXPECT_EQ(EncodeClock(OleDateTime::invalid()).toHex(), QByteArray("ff00ffffffffff00"));
    EXPECT_EQ(DecodeClock(hex("e807050f0a1e0700")), OleDateTime(2024, 5, 15, 10, 30, 7));
    EXPECT_FALSE(DecodeClock(hex("e8070d0f0a1e0700")).isValid()); // month 13
    EXPECT_FALSE(DecodeClock(hex("ff00ffffffffff00")).isValid());
    EXPECT_FALSE(DecodeClock(hex("e807050f")).isValid());
}

TEST(LinkPacket, ProofRecordLayoutAndShortHello)
{
    const QByteArray hello = "2024-03-01 12:00 build 0042";
    const QByteArray r = ProofRecord(0x0102, "K7-000123", 0x11223344, 230, hello);
    ASSERT_EQ(r.size(), 46);
    EXPECT_EQ(r.left(2).toHex(), QByteArray("0201"));
    EXPECT_EQ(r.mid(2, 10), QByteArray("K7-000123\0", 10));
    EXPECT_EQ(r.mid(12, 4).toHex(), QByteArray("44332211"));
    EXPECT_EQ(r.mid(16, 4).toHex(), QByteArray("e6000000"));
    EXPECT_EQ(r.mid(20, 22), hello.left(22));
    EXPECT_EQ(r.mid(42, 4).toHex(), QByteArray("44332211"));
    // A short hello payload leaves zeros where its bytes are missing.
    const QByteArray s = ProofRecord(0, QByteArray(10, '\0'), 1, 2, "abc");
    EXPECT_EQ(s.mid(20, 22), QByteArray("abc") + QByteArray(19, '\0'));
    EXPECT_EQ(CalcCrc16(s), CalcCrc16(ProofRecord(0, {}, 1, 2, "abc")));
}

TEST(LinkPacket, HostKindNamesAndFirmwareTexts)
{
    EXPECT_EQ(HostKindName(comms::LinkFamily::K7), QByteArray("Corvelle") + QByteArray(7, '\0'));
    EXPECT_EQ(HostKindName(comms::LinkFamily::Tlm), QByteArray("Tlm") + QByteArray(12, '\0'));
    EXPECT_EQ(HostKindName(comms::LinkFamily::NX), QByteArray("NX") + QByteArray(13, '\0'));
    EXPECT_EQ(HostKindName(comms::LinkFamily::Unknown), QByteArray(15, '\0'));
    const struct
    {
        std::uint32_t v;
        const char* text;
    } texts[] = {{230, "2.30"}, {205, "2.5"}, {105, "1.5"}, {100, "1.0"}, {7, "0.7"}};
    for (const auto& t : texts)
        EXPECT_EQ(FirmwareText(t.v), QString::fromLatin1(t.text)) << t.v;
    EXPECT_EQ(FirmwareDateText(QByteArray("2024-03\0junk", 12)), QStringLiteral("2024-03"));
}
