// The relay's line rules.
#include <gtest/gtest.h>

#include "comms/link/RelayLines.h"

using namespace relay;

namespace {

// Feeds bytes until a line completes; the step that ended it.
LineStep feed(const QByteArray& bytes, QByteArray& line)
{
    line.clear();
    for (char c : bytes) {
        const LineStep s = TakeLineByte(line, c);
        if (s != LineStep::More)
            return s;
    }
    return LineStep::More;
}

} // namespace

TEST(RelayLines, BackspaceRemovesTheCharacterBeforeIt)
{
    QByteArray line;
    ASSERT_EQ(feed(QByteArray("221\b0 Value: 7\r\n"), line), LineStep::Complete);
    EXPECT_EQ(line, QByteArray("220 Value: 7"));
    EXPECT_EQ(ReplyCode(line), 220);
    ASSERT_EQ(feed(QByteArray("\b\b100 Ready\n"), line), LineStep::Complete); // nothing to remove
    EXPECT_EQ(ReplyCode(line), 100);
}

TEST(RelayLines, LongLinesFail)
{
    QByteArray line;
    EXPECT_EQ(feed(QByteArray(500, 'a') + "\n", line), LineStep::Complete);
    EXPECT_EQ(feed(QByteArray(501, 'a') + "\n", line), LineStep::TooLong);
}

TEST(RelayLines, CodesAndValues)
{
    EXPECT_EQ(ReplyCode("211 Device found"), 211);
    EXPECT_EQ(ReplyCode("Device"), 0);
    EXPECT_EQ(DeviceNameOf("211 Name: Corvelle"), QStringLiteral("Corvelle"));
    EXPECT_EQ(StringValueOf("230 Value: K7-000123"), QStringLiteral("K7-000123"));
    EXPECT_EQ(IntValueOf("220 Value: -3"), -3);
    EXPECT_FALSE(IntValueOf("220 Value: x").has_value());
    // Leading white space of any kind is skipped alike by the code and the value readers: a value or
    // an address is never read from a line whose code reads as something else.
    for (const char* lead : {" ", "\t", "\v", "\f", "\r"}) {
        const QByteArray value = QByteArray(lead) + "220 Value:4";
        EXPECT_EQ(ReplyCode(value), 220) << int(lead[0]);
        EXPECT_EQ(IntValueOf(value), 4) << int(lead[0]);
        const QByteArray address = QByteArray(lead) + "211 Address: 1.2.3.4";
        EXPECT_EQ(ReplyCode(address), 211) << int(lead[0]);
        EXPECT_TRUE(DeviceIdOf(address).has_value()) << int(lead[0]);
    }
    EXPECT_EQ(CommandLine(QStringLiteral("querystr")), QByteArray("querystr\r\n"));
    EXPECT_EQ(CommandLine(QStringLiteral("Caf\u00e9")), QByteArray("Caf\xe9\r\n"));
}

TEST(RelayLines, AddressLines)
{
    const struct
    {
        const char* line;
        bool ok;
    } cases[] = {{"211 Address: 10.20.30.40", true},   {"211 Address: 0.0.0.255", true},
                 {"211 Address: 10.20.30.256", false}, {"211 Address: 10.20.30", false},
                 {"211 Address: a.b.c.d", false},      {"210 Address: 1.2.3.4", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DeviceIdOf(c.line).has_value(), c.ok) << c.line;
    const auto id = DeviceIdOf("211 Address: 10.20.30.40");
    ASSERT_TRUE(id);
    EXPECT_EQ(int((*id)[3]), 40);
}
