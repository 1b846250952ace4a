// The telemetry communications block: texts, the alarm-number split and join, the band byte and the
// read-only fields.

#include <gtest/gtest.h>

#include "data/params/TlmCommsBlock.h"
#include "tests/data/params/ImageBuilder.h"

namespace {

ImageBuilder CommsImage()
{
    ImageBuilder b(512);
    b.text(2, "ftp.example.net")
        .text(66, "unit")
        .text(98, "secret")
        .text(132, "internet")
        .text(164, "simuser");
    b.text(196, "simpass").text(228, "1234").text(238, "smtp.example.net:25").text(302, "mailer");
    b.text(322, "mailpass").text(342, "alarms@example.net").text(406, "unit@example.net");
    b.u16(130, 0x1111).u8(472, 1).u8(483, 4).text(484, "+111;222");
    return b;
}

} // namespace

TEST(TlmCommsBlock, DecodesEveryText)
{
    TlmCommsBlock block;
    EXPECT_EQ(block.GetName(), "COMMU");
    ASSERT_TRUE(block.FromBytes(CommsImage().withChecksum()));
    EXPECT_EQ(block.ftpServer, "ftp.example.net");
    EXPECT_EQ(block.ftpUser, "unit");
    EXPECT_EQ(block.ftpPassword, "secret");
    EXPECT_EQ(block.apn, "internet");
    EXPECT_EQ(block.simUser, "simuser");
    EXPECT_EQ(block.simPassword, "simpass");
    EXPECT_EQ(block.simPin, "1234");
    EXPECT_EQ(block.smtpServer, "smtp.example.net:25");
    EXPECT_EQ(block.smtpUser, "mailer");
    EXPECT_EQ(block.smtpPassword, "mailpass");
    EXPECT_EQ(block.emailTo, "alarms@example.net");
    EXPECT_EQ(block.emailFrom, "unit@example.net");
    EXPECT_EQ(block.linkWord1, 0x1111);
    EXPECT_EQ(block.senderAddressFlag, 1);
    EXPECT_EQ(block.bandByte, 4);
    EXPECT_EQ(block.alarmNumber1, "+111");
    EXPECT_EQ(block.alarmNumber2, "222");
}

TEST(TlmCommsBlock, AlarmNumbersSplitAndJoin)
{
    struct
    {
        const char* text;
        const char* n1;
        const char* n2;
    } const splits[] = {{"+111;222", "+111", "222"},
                        {"333", "333", ""},
                        {";444", "", "444"},
                        {"1;2;3", "1", "2;3"},
                        {"", "", ""}};
    for (const auto& s : splits) {
        const auto [n1, n2] = TlmCommsBlock::SplitAlarmNumbers(QString::fromLatin1(s.text));
        EXPECT_EQ(n1, s.n1) << s.text;
        EXPECT_EQ(n2, s.n2) << s.text;
    }
    struct
    {
        const char* n1;
        const char* n2;
        const char* text;
    } const joins[] = {{"+111", "222", "+111;222"}, {"(01) 23-45", "", "012345"},
                       {"", "333", "333"},          {"", "", ""},
                       {"abc", "+9", "+9"},         {"+44 7700 900123", "0800-1", "+447700900123;08001"}};
    for (const auto& j : joins)
        EXPECT_EQ(TlmCommsBlock::JoinAlarmNumbers(QString::fromLatin1(j.n1), QString::fromLatin1(j.n2)),
                  j.text)
            << j.n1 << " | " << j.n2;
}

TEST(TlmCommsBlock, EditedAlarmNumbersAreWrittenJoined)
{
    TlmCommsBlock block;
    ASSERT_TRUE(block.FromBytes(CommsImage().withChecksum()));
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(out.mid(484, 9), QByteArray("+111;222\0", 9));

    block.alarmNumber1 = "(01) 23-45";
    block.alarmNumber2.clear();
    block.ToBytes(out);
    EXPECT_EQ(out.mid(484, 7), QByteArray("012345\0", 7));

    block.alarmNumber1 = "1234567890123";
    block.alarmNumber2 = "98765432109876";
    block.ToBytes(out);
    EXPECT_EQ(out.mid(484), QByteArray("1234567890123;98765432109876")) << "28 characters, no terminator";
}

TEST(TlmCommsBlock, UneditedAlarmTextWithBlanksIsKept)
{
    const QByteArray image = CommsImage().text(484, "+44 1234; 999").withChecksum();
    TlmCommsBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    EXPECT_EQ(block.alarmNumber2, " 999");
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(out, image);
}

TEST(TlmCommsBlock, ReadOnlyMembersAreNeverWritten)
{
    const QByteArray image = CommsImage().withChecksum();
    TlmCommsBlock block;
    ASSERT_TRUE(block.FromBytes(image));
    block.linkWord1 = 0x2222;
    block.linkWord2 = 0x3333;
    block.senderAddressFlag = 0;
    block.linkBytes1To5.fill(9);
    block.linkWord3 = block.linkWord4 = 7;
    block.linkByte6 = 7;
    block.bandByte = 9;
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(out, image);
}

TEST(TlmCommsBlock, BandByteFollowsTheBandText)
{
    struct
    {
        const char* text;
        std::uint8_t byte;
    } const bands[] = {{"5", 5}, {"4", 4}, {"4 (900-1800)", 4}, {"x", 5}, {"54", 5}};
    for (const auto& b : bands) {
        TlmCommsBlock block;
        ASSERT_TRUE(block.FromBytes(CommsImage().u8(483, 204).withChecksum()));
        EXPECT_EQ(block.bandByte, 204);
        block.bandText = QString::fromLatin1(b.text);
        QByteArray out;
        block.ToBytes(out);
        EXPECT_EQ(std::uint8_t(out[483]), b.byte) << b.text;
    }
    TlmCommsBlock block;
    ASSERT_TRUE(block.FromBytes(CommsImage().u8(483, 4).withChecksum()));
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(std::uint8_t(out[483]), 4) << "an empty band text keeps the byte as read";
}

TEST(TlmCommsBlock, EditedPasswordShorterThanBeforeKeepsTheFieldTail)
{
    TlmCommsBlock block;
    const QByteArray image = CommsImage().withChecksum();
    ASSERT_TRUE(block.FromBytes(image));
    block.ftpPassword = "pw";
    QByteArray out;
    block.ToBytes(out);
    EXPECT_EQ(out.mid(98, 3), QByteArray("pw\0", 3));
    EXPECT_EQ(out.mid(101, 29), image.mid(101, 29));
    EXPECT_TRUE(ParameterFields::ChecksumMatches(out));
}
