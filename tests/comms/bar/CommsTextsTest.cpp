// The pure rules behind the bar's names and texts (no translation loaded: texts come back as given).
#include <gtest/gtest.h>

#include "comms/CommsModes.h"
#include "comms/CommsTexts.h"

using namespace comms;

TEST(CommsTexts, DeviceTypeNames)
{
    struct Case
    {
        int type;
        int model;
        LinkFamily family;
        const char* name;
    } cases[] = {
        {0, 0, LinkFamily::Unknown, "Type A - D"}, {1, 0, LinkFamily::Unknown, "Type A"},
        {2, 0, LinkFamily::Unknown, "Type B"},     {2, 133, LinkFamily::Unknown, "Type D"},
        {2, 132, LinkFamily::Unknown, "Type B"},   {3, 133, LinkFamily::Unknown, "Type C"},
        {4, 0, LinkFamily::Unknown, "5300"},       {5, 0, LinkFamily::Unknown, "Unknown"},
        {6, 0, LinkFamily::K7, "Unknown"},         {7, 0, LinkFamily::Tlm, "Type Tlm"},
        {7, 0, LinkFamily::K7, "Type K7"},         {7, 0, LinkFamily::NX, "Type NX"},
        {7, 0, LinkFamily::Unknown, "Unknown"},    {-1, 0, LinkFamily::Unknown, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceTypeName(c.type, c.model, c.family), c.name) << c.type << "/" << c.model;
}

TEST(CommsTexts, LinkFamilyIsAWholeNameWithoutCase)
{
    struct Case
    {
        const char* name;
        LinkFamily family;
    } cases[] = {
        {"Tlm", LinkFamily::Tlm},        {"qr tlm", LinkFamily::Tlm}, {"CORVELLE", LinkFamily::K7},
        {"QR K7", LinkFamily::K7},       {"nx", LinkFamily::NX},      {"QR NX", LinkFamily::NX},
        {"QR K7 ", LinkFamily::Unknown}, {"K7", LinkFamily::Unknown}, {"", LinkFamily::Unknown},
        {"Tlm2", LinkFamily::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkFamilyOf(c.name), c.family) << c.name;
    EXPECT_TRUE(IsK7LinkName("corvelle"));
    EXPECT_TRUE(IsK7LinkName("qr k7"));
    EXPECT_FALSE(IsK7LinkName("QR Tlm"));
}

TEST(CommsTexts, TheUnitsMemoryIsOfferedForClearingOnlyWhileAFileHoldsTheLog)
{
    struct Case
    {
        bool rawSaved;
        int sessions, stored;
        bool held;
    };
    const Case cases[] = {
        {true, 3, 3, true},  {true, 3, 0, true},   {true, 0, 0, true},   {false, 3, 3, true},
        {false, 1, 1, true}, {false, 3, 2, false}, {false, 3, 0, false}, {false, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogHeldOnDisk(c.rawSaved, c.sessions, c.stored), c.held)
            << c.rawSaved << " " << c.sessions << " " << c.stored;
}

TEST(CommsTexts, ConnectedStatusTexts)
{
    EXPECT_EQ(ConnectedStatusText(1, LinkFamily::K7, "M", "42"), "Connected: Serial # 42");
    EXPECT_EQ(ConnectedStatusText(7, LinkFamily::K7, "QR K7", "9"),
              "Connected to Type K7: Model QR K7 Serial # 9");
    EXPECT_EQ(ConnectedStatusText(7, LinkFamily::Tlm, "T", "9"), "Connected to Tlm: Model T Serial # 9");
    EXPECT_EQ(ConnectedStatusText(7, LinkFamily::NX, "N", "9"),
              "Connected to Tlm Low Range: Model N Serial # 9");
    EXPECT_EQ(ConnectedStatusText(7, LinkFamily::Unknown, "X", "9"),
              "Connected to Quorel: Model X Serial # 9");
}

TEST(CommsTexts, SmallTexts)
{
    EXPECT_EQ(ConnectCaption(true), "Auto Connect");
    EXPECT_EQ(ConnectCaption(false), "Connect");
    EXPECT_EQ(SessionStatusText(3, false), "Session 3 Added");
    EXPECT_EQ(SessionStatusText(12, true), "Session 12 Processed");
    EXPECT_EQ(LinkChoiceText(0), "IR Comms - Type A - D");
    EXPECT_EQ(LinkChoiceText(1), "IR Comms - K7/Tlm");
    EXPECT_EQ(LinkChoiceText(2), "BT Comms - K7/Tlm");
}

TEST(CommsTexts, ATypeNameFollowsTheBarTextButNeverAListeningText)
{
    const struct
    {
        const char* bar;
        const char* type;
        const char* shown;
    } cases[] = {
        // A listening text names no unit: the last unit's name after it would be stale or repeated.
        {"Listening for Quorel Type A - D", "Type B", "Listening for Quorel Type A - D"},
        {"Listening for Quorel Type A - D", "Type A - D", "Listening for Quorel Type A - D"},
        {"Listening for Quorel 5300", "5300", "Listening for Quorel 5300"},
        {"Listening for K7/Tlm", "Type K7", "Listening for K7/Tlm"},
        // Every other bar text is followed by the name, as before.
        {"In Range", "Type K7", "In Range Type K7"},
        {"Communications Inactive", "Type B", "Communications Inactive Type B"},
        {"ERROR: Communications now Inactive", "5300", "ERROR: Communications now Inactive 5300"},
        {"Connected: Serial # 6123", "5300", "Connected: Serial # 6123 5300"},
        {"Listening for Quorel Type A - D now", "Type C", "Listening for Quorel Type A - D now Type C"},
        {"", "Type A", " Type A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusWithDeviceTypeName(QString::fromLatin1(c.bar), QString::fromLatin1(c.type)),
                  QString::fromLatin1(c.shown))
            << c.bar << " / " << c.type;
}

TEST(CommsTexts, LinkChoiceOfTheObjectInUse)
{
    EXPECT_EQ(LinkChoiceIndex(0, 1), 0);
    EXPECT_EQ(LinkChoiceIndex(3, 0), 0);
    EXPECT_EQ(LinkChoiceIndex(7, 1), 1);
    EXPECT_EQ(LinkChoiceIndex(7, 0), 2);
}

TEST(CommsModes, UnitConnectedInEveryModeButThree)
{
    for (int mode : {0, 1, 100})
        EXPECT_FALSE(IsUnitConnectedMode(mode)) << mode;
    for (int mode : {3, 4, 5, 6, 9, 10, 11, 13, 14, 15})
        EXPECT_TRUE(IsUnitConnectedMode(mode)) << mode;
}
