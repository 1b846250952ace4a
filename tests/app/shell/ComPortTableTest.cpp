// The table of present COM ports from the friendly names of the port list.
#include <gtest/gtest.h>

#include "app/ComPortTable.h"

TEST(ComPortTable, NumberFromFriendlyName)
{
    struct Case
    {
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"Communications Port (COM1)", 1},
        {"USB Serial Port (COM12)", 12},
        {"Port (COM254)", 254},
        {"Port (COM0)", 0},           // 0 marks nothing
        {"Port (COM255)", 0},         // 255 marks nothing
        {"Port (COM99999999999)", 0}, // no overflow
        {"COM3", 0},                  // "COM" must not start the name
        {"Port (COM)", 0},            // nothing follows once ")" is removed
        {"Port (com5)", 0},           // case-sensitive
        {"Port (COMx)", 0},           // no digits
        {"Port (COM7a)", 7},          // leading digits only
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComNumberFromFriendlyName(QString::fromLatin1(c.name)), c.expected) << c.name;
}

TEST(ComPortTable, BuiltFromThePortList)
{
    const QList<SerialPortEntry> ports{{"Communications Port (COM1)", "/dev/ttyS0"},
                                       {"USB Serial Port (COM12)", "/dev/ttyUSB0"},
                                       {"Odd Port (COM0)", "/dev/ttyX"},
                                       {"Odd Port (COM255)", "/dev/ttyY"}};
    const ComPortTable table = BuildComPortTable(ports);
    int present = 0;
    for (int v : table)
        present += v;
    EXPECT_EQ(present, 2);
    EXPECT_EQ(table[1], 1);
    EXPECT_EQ(table[12], 1);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(BuildComPortTable({}), ComPortTable{});
}
