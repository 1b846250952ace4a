// The Bluetooth link's frames, byte stuffing and unit names.
#include <gtest/gtest.h>

#include "comms/link/BluetoothFraming.h"

using namespace btframe;

TEST(BluetoothFraming, WorkedExampleFrameAndStuffing)
{
    // The frame is start byte 02, length 03, the three data bytes and then 4A, which equals 03 XOR
    // 02 XOR 0A XOR 41. Stuffing keeps the leading 02 and turns the inner 02 and 0A into 1B 12 and
    // 1B 1A.
    const QByteArray frame = DataFrame(QByteArray::fromHex("020a41"));
    EXPECT_EQ(frame.toHex(), QByteArray("0203020a414a"));
    EXPECT_EQ(Stuffed(frame).toHex(), QByteArray("02031b121b1a414a"));
    EXPECT_EQ(Unstuffed(Stuffed(frame)), frame);
}

TEST(BluetoothFraming, LengthBytesAndHeaderFrame)
{
    // A full 128-byte payload is expected to carry length byte 0, while a 44-byte payload carries
    // 44.
    EXPECT_EQ(std::uint8_t(DataFrame(QByteArray(128, 'a')).at(1)), 0x00);
    EXPECT_EQ(std::uint8_t(DataFrame(QByteArray(44, 'a')).at(1)), 44);
    const QByteArray header = QByteArray::fromHex("0480040000000000000d");
    const QByteArray f = HeaderFrame(header);
    ASSERT_EQ(f.size(), 13);
    // The header frame's check starts from 0x8A and XORs in every header byte. It sits in the last
    // of the 13 bytes, after 02 8A and the ten header bytes.
    std::uint8_t check = 0x8A;
    for (char c : header)
        check ^= std::uint8_t(c);
    EXPECT_EQ(f.left(2).toHex(), QByteArray("028a"));
    EXPECT_EQ(std::uint8_t(f.at(12)), check);
    // Every escaped byte after the start: 0D becomes 1B 1D; the start byte stays.
    EXPECT_EQ(Stuffed(QByteArray::fromHex("02020a0d1b41")).toHex(), QByteArray("021b121b1a1b1d1b2b41"));
}

TEST(BluetoothFraming, StuffingRefusesWhatDoesNotFit)
{
    // Three 02 bytes stuff to 1+2+2 = 5 bytes, more than out's 4, so the result is -1; two bytes
    // stuff to 1+2 = 3.
    const std::uint8_t frame[] = {0x02, 0x02, 0x02};
    std::uint8_t out[4];
    EXPECT_EQ(StuffBytes(frame, 3, out, 4), -1);
    EXPECT_EQ(StuffBytes(frame, 2, out, 4), 3);
}

TEST(BluetoothFraming, EchoedHeaderIsRejected)
{
    // Rejection is expected only for 02 followed by 8A or 80 and then all 02. A 7F, a last byte of
    // 03, or a different first byte are not rejected.
    EXPECT_TRUE(IsRejectedHeader(QByteArray::fromHex("028a0202020202020202")));
    EXPECT_TRUE(IsRejectedHeader(QByteArray::fromHex("02800202020202020202")));
    EXPECT_FALSE(IsRejectedHeader(QByteArray::fromHex("027f0202020202020202")));
    EXPECT_FALSE(IsRejectedHeader(QByteArray::fromHex("028a0202020202020203")));
    EXPECT_FALSE(IsRejectedHeader(QByteArray::fromHex("04400300000024000000")));
}

TEST(BluetoothFraming, UnitNames)
{
    const struct
    {
        const char* name;
        bool recognised;
        const char* serial;
        const char* version;
        const char* link;
    } names[] = {
        {"QR K7 12345678 v1.05", true, "12345678", "v1.05", "QR K7"},
        {"QR Tlm 87654321 2.3", true, "87654321", "2.3", "QR Tlm"},
        {"qr tlm 00000001 1.10", true, "00000001", "1.10", "qr tlm"},
        {"QR K7x", false, "", "", "QR K7x"},
        {"QR NX 1", false, "", "", "QR NX"},
        {"Headset", false, "", "", "Headse"},
    };
    // Each expected link name is the first six characters of the unit name with a trailing space
    // dropped, whether or not the name is recognised.
    for (const auto& n : names) {
        const UnitName u = ParseUnitName(QString::fromLatin1(n.name));
        EXPECT_EQ(u.recognised, n.recognised) << n.name;
        EXPECT_EQ(u.serialText, QString::fromLatin1(n.serial)) << n.name;
        EXPECT_EQ(u.versionText, QString::fromLatin1(n.version)) << n.name;
        EXPECT_EQ(LinkNameOf(QString::fromLatin1(n.name)), QString::fromLatin1(n.link)) << n.name;
    }
    // The version text is cut to 20 characters for a K7 name and to 21 for a Tlm name.
    EXPECT_EQ(ParseUnitName(QStringLiteral("QR K7 1 ") + QString(30, QLatin1Char('9'))).versionText.size(),
              20);
    EXPECT_EQ(ParseUnitName(QStringLiteral("QR Tlm 1 ") + QString(30, QLatin1Char('9'))).versionText.size(),
              21);
}

TEST(BluetoothFraming, VersionTextsReadAsExactDecimals)
{
    const struct
    {
        const char* text;
        int v;
    } cases[] = {
        {"1.05", 105},
        {"2.3", 230},
        {"1.10", 110},
        {"0.29", 29},
        {"1.999", 199},
        {"3", 300},
        {"v1.05", 0},
        {"", 0},
        {"0", 0},
        {"4.2beta", 420},
        // A unit name is outside input: an endless number is the largest version, not a negative one.
        {"123456789012.5", 2147483550},
        {"21474836.47", 2147483547}};
    // A single fraction digit counts as tens, and digits beyond two are dropped. Text that does
    // not start with a digit gives 0. Both long cases give 21474835 hundreds plus their two
    // fraction digits.
    for (const auto& c : cases)
        EXPECT_EQ(VersionTimes100(QString::fromLatin1(c.text)), c.v) << c.text;
}
