// The 5300 link's pure rules: Modbus TCP frames built and checked, the identity in registers 0 to 31,
// the link choice entry.
#include <gtest/gtest.h>

#include "comms/CommsModes.h"
#include "comms/CommsTexts.h"
#include "comms/modbus/ModbusFrames.h"
#include "comms/modbus/Unit5300.h"

using namespace modbus;

namespace {

// Builds a byte array from plain ints, each cut to a char, so the expected frames below can be
// written as decimal and hex byte lists.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

// A read request is 12 bytes: transaction id, protocol 0 and the length field, each two bytes high
// first, then unit, function 3, start register and count. The length field is 6, for the unit byte
// plus five bytes of the request proper.
TEST(ModbusFrames, RequestsAreLaidOutAsModbusTcp)
{
    // The main frame's log-size request is exactly a read of 4 registers from 36.
    EXPECT_EQ(BuildReadRequest(0, 36, 4), Bytes({0, 0, 0, 0, 0, 6, 0, 3, 0, 0x24, 0, 4}));
    // The fourth argument sets the unit byte (9 here). Transaction 0x1234 goes out as 0x12 0x34,
    // and register 8191 as 0x1F 0xFF.
    EXPECT_EQ(BuildReadRequest(0x1234, 8191, 125, 9),
              Bytes({0x12, 0x34, 0, 0, 0, 6, 9, 3, 0x1F, 0xFF, 0, 125}));
    // A write uses function 16. Its length field of 11 counts unit 1, function 1, address 2, count
    // 2, byte count 1 and four data bytes. Each value goes high byte first, so 0x1FF becomes 0x01
    // 0xFF.
    EXPECT_EQ(BuildWriteRequest(7, 64, {0x12, 0x1FF}),
              Bytes({0, 7, 0, 0, 0, 11, 0, 16, 0, 64, 0, 2, 4, 0, 0x12, 0x01, 0xFF}));
    // The whole frame's length is the 6 header bytes plus the length field (6 + 11 = 17). A header
    // of fewer than six bytes gives 0.
    EXPECT_EQ(FrameLengthFromHeader(Bytes({0, 7, 0, 0, 0, 11})), 17);
    EXPECT_EQ(FrameLengthFromHeader(Bytes({0, 7, 0, 0, 0})), 0);
}

TEST(ModbusFrames, RepliesAreCheckedAgainstTheirRequest)
{
    const QByteArray read = BuildReadRequest(5, 36, 2);
    const QByteArray write = BuildWriteRequest(6, 3, {1, 2});
    struct Case
    {
        const char* name;
        QByteArray request, reply;
        ReplyStatus status;
        int exception;
    };
    // A reply passes only if it echoes the request's transaction, unit and function with protocol
    // 0, and its length field matches the bytes that follow. A read reply needs a byte count of
    // two per register asked for. A write reply must echo the start address and count. A function
    // with bit 0x80 set is an exception whose next byte is the code.
    const Case cases[] = {
        {"read ok", read, Bytes({0, 5, 0, 0, 0, 7, 0, 3, 4, 0, 1, 0, 2}), ReplyStatus::Ok, 0},
        {"other transaction", read, Bytes({0, 4, 0, 0, 0, 7, 0, 3, 4, 0, 1, 0, 2}), ReplyStatus::Malformed,
         0},
        {"protocol not 0", read, Bytes({0, 5, 0, 1, 0, 7, 0, 3, 4, 0, 1, 0, 2}), ReplyStatus::Malformed, 0},
        {"other unit", read, Bytes({0, 5, 0, 0, 0, 7, 1, 3, 4, 0, 1, 0, 2}), ReplyStatus::Malformed, 0},
        {"byte count short", read, Bytes({0, 5, 0, 0, 0, 5, 0, 3, 2, 0, 1}), ReplyStatus::Malformed, 0},
        {"length field wrong", read, Bytes({0, 5, 0, 0, 0, 9, 0, 3, 4, 0, 1, 0, 2}), ReplyStatus::Malformed,
         0},
        {"other function", read, Bytes({0, 5, 0, 0, 0, 7, 0, 4, 4, 0, 1, 0, 2}), ReplyStatus::Malformed, 0},
        {"exception", read, Bytes({0, 5, 0, 0, 0, 3, 0, 0x83, 2}), ReplyStatus::Exception, 2},
        {"write ok", write, Bytes({0, 6, 0, 0, 0, 6, 0, 16, 0, 3, 0, 2}), ReplyStatus::Ok, 0},
        {"write echo wrong", write, Bytes({0, 6, 0, 0, 0, 6, 0, 16, 0, 4, 0, 2}), ReplyStatus::Malformed, 0},
        {"write exception", write, Bytes({0, 6, 0, 0, 0, 3, 0, 0x90, 4}), ReplyStatus::Exception, 4},
        {"too short", read, Bytes({0, 5, 0, 0, 0, 2, 0, 3}), ReplyStatus::Malformed, 0},
    };
    for (const Case& c : cases) {
        const ReplyCheck check = CheckReply(c.request, c.reply);
        EXPECT_EQ(check.status, c.status) << c.name;
        EXPECT_EQ(check.exceptionCode, c.exception) << c.name;
    }
    // Register values are read after the byte count, two bytes each, high first: 0x12 0x34 gives
    // 0x1234.
    EXPECT_EQ(RegisterValues(Bytes({0, 5, 0, 0, 0, 7, 0, 3, 4, 0x12, 0x34, 0, 0xFF})),
              (std::vector<int>{0x1234, 0xFF}));
}

// The serial is taken low byte first from bytes 3 and 4, and the firmware from bytes 14 and 15.
// The 15 date characters are read from bytes 16 to 30.
TEST(Unit5300Identity, SerialFirmwareAndBuildDateComeFromTheLowBytes)
{
    QByteArray r(32, '\0');
    r[0] = char(136);
    r[3] = char(6123 & 0xFF);
    r[4] = char(6123 >> 8);
    r[14] = 0x12; // firmware 0x0112 = 274
    r[15] = 0x01;
    const QByteArray date("Mar052024 12:30");
    for (int i = 0; i < 15; ++i)
        r[16 + i] = date[i];
    const unit5300::Identity id = unit5300::DecodeIdentity(r);
    EXPECT_EQ(id.serial, 6123);
    EXPECT_EQ(id.firmwareVersion, 274);
    EXPECT_EQ(id.buildDate, OleDateTime(2024, 3, 5, 12, 30, 0));

    // One byte short of 32, nothing is decoded: the serial stays 0 and the build date takes the
    // fixed fallback 2222-02-02 02:02:02.
    const unit5300::Identity none = unit5300::DecodeIdentity(r.left(31));
    EXPECT_EQ(none.serial, 0);
    EXPECT_EQ(none.buildDate, OleDateTime(2222, 2, 2, 2, 2, 2));
}

TEST(LinkChoice, TheFourthEntryIsThe5300)
{
    EXPECT_EQ(comms::kLinkChoiceCount, 4);
    EXPECT_EQ(comms::LinkChoiceIndex(comms::DEVICE_5300, 1), 3);
    EXPECT_EQ(comms::LinkChoiceText(3), QStringLiteral("IR Comms - 5300"));
    EXPECT_EQ(comms::ListeningStatusText(comms::DEVICE_5300), QStringLiteral("Listening for Quorel 5300"));
    EXPECT_EQ(comms::ListeningStatusText(comms::DEVICE_TYPE_A),
              QStringLiteral("Listening for Quorel Type A - D"));
}
