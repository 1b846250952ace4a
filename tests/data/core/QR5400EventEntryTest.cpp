/*
 * Tests QR5400EventEntry's reading of the six-byte event record and the display text, hidden flag
 * and channel class chosen by kind and code. It also checks that each fragment of a text is
 * translated on its own through the installed name tables. Kind and code pairs with no known
 * meaning get a "**Event Type … Event Code …" text, which is hidden and never translated.
 */
#include <gtest/gtest.h>

#include "data/core/QR5400EventEntry.h"
#include "tables/NameTableData.h"
#include "tables/Translation.h"

TEST(QR5400EventEntry, ReadsTheSixByteRecord)
{
    QR5400EventEntry e;
    // seconds 0x00012345, code 47, kind byte 0x45 (bit 6 set, kind 5)
    ASSERT_TRUE(e.FromBytes(QByteArray("\x45\x23\x01\x00\x2F\x45", 6)));
    // Bytes 0-3 hold the seconds, little endian (45 23 01 00 is 0x12345), byte 4 holds the code
    // and byte 5 the kind byte. Bit 6 of the kind byte does not count toward the kind.
    EXPECT_EQ(e.GetSeconds(), 0x12345u);
    EXPECT_EQ(e.GetCode(), 47);
    EXPECT_EQ(e.GetKind(), 5);

    for (int size : {0, 5, 7}) {
        // A kind byte of 0x46 would give a different kind, so the unchanged kind of 5 shows that
        // nothing from the refused record was stored.
        EXPECT_FALSE(e.FromBytes(QByteArray(size, '\x46'))) << size;
        EXPECT_EQ(e.GetKind(), 5) << "a refused record changes nothing";
    }
    QByteArray out("keep");
    EXPECT_FALSE(e.ToBytes(out)) << "no event image is built";
    EXPECT_EQ(out, "keep");
}

TEST(QR5400EventEntry, TextsByKindAndCode)
{
    struct Case
    {
        int kind, code;
        const char* text;
        bool hidden;
    };
    // For kind 6, codes 1 to 5 name code − 1 bars (singular for one bar), code 0 means flat and
    // code 6 means OK. For kind 7, codes 0 to 5 name the LEL option, and 16 and 17 have fixed
    // texts. Every other pair falls to the hidden "**" text.
    const Case cases[] = {
        {0, 0, "Alarm Event\r\nHigh Non-Latching", false},
        {3, 5, "Alarm Event\r\nTWA Alarm", false},
        {1, 37, "Channel State Event\r\nGood_OK", false},
        {2, 43, "Sensor State Event\r\nGood", true}, // codes 38-57 are hidden channel events
        {5, 56, "State Change Event Reason:\r\nInstrument turned off", true},
        {4, 68, "Cal Event\r\nCal Save Data", false},
        {0, 38, "**Event Type = 0\r\nEvent Code = 38", true},
        {0, 57, "**Event Type = 0\r\nEvent Code = 57", true},
        {0, 6, "**Event Type = 0\r\nEvent Code = 6", true},
        {6, 0, "Battery Flat", false},
        {6, 1, "Battery \r\n0 Bars", false},
        {6, 2, "Battery \r\n1 Bar", false},
        {6, 5, "Battery \r\n4 Bars", false},
        {6, 6, "Battery \r\n6 Bars (OK)", false},
        {6, 7, "**Event Type = 6\r\nEvent Code = 7", true},
        {7, 0, "Changed LEL gas\r\nto option 0", false},
        {7, 5, "Changed LEL gas\r\nto option 5", false},
        {7, 16, "Clean Air Adjust", false},
        {7, 17, "Peak Clear", false},
        {7, 6, "**Event Type = 7\r\nEvent Code = 6", true},
        {9, 1, "**Event Type = 9\r\nEvent Code = 1", true},
    };
    for (const Case& c : cases) {
        const QR5400EventEntry e(c.kind, c.code);
        EXPECT_EQ(e.GetText(), QString::fromLatin1(c.text)) << c.kind << "/" << c.code;
        EXPECT_EQ(e.IsHidden(), c.hidden) << c.kind << "/" << c.code;
    }
}

TEST(QR5400EventEntry, Classification)
{
    struct Case
    {
        int kind, code;
        bool channel, type7Channel;
    };
    // In these cases the option-change codes 0 to 5 of kind 7 are the only type-7 channel events,
    // and kinds 6 and 7 are not channel events.
    const Case cases[] = {
        {0, 0, true, false}, {5, 60, true, false}, {6, 0, false, false},
        {7, 0, false, true}, {7, 5, false, true},  {7, 6, false, false},
    };
    for (const Case& c : cases) {
        const QR5400EventEntry e(c.kind, c.code);
        EXPECT_EQ(e.IsChannelEvent(), c.channel) << c.kind << "/" << c.code;
        EXPECT_EQ(e.IsType7ChannelEvent(), c.type7Channel) << c.kind << "/" << c.code;
    }
}

TEST(QR5400EventEntry, EachFragmentIsTranslatedOnItsOwn)
{
    // The name tables and the translation switch are process-wide, so both are saved here and
    // restored at the end. The checks use EXPECT rather than ASSERT so that the restore still runs
    // after a failure.
    const auto saved = CurrentNameTables();
    const bool savedDisabled = IsTranslationDisabled();
    // The current tables are copied so that only the translations differ.
    auto tables = std::make_shared<NameTableSet>(*saved);
    tables->translations = {
        {"Alarm Event", "Alarmereignis"},
        {"High Latching", "Hoch, haltend"},
        {"Battery", "Akku"},
        {"Bars", "Balken"},
        {"Changed LEL gas\r\nto option", "UEG-Gas gewechselt\r\nauf Option"},
        {"Peak Clear", "Spitzen geloescht"},
        {"**Event Type = 9\r\nEvent Code = 1", "must not be used"},
    };
    InstallNameTables(tables);
    SetTranslationDisabled(false);

    struct Case
    {
        int kind, code;
        const char* text;
    };
    // "Battery" and "Bars" are looked up separately, while the count and "(OK)" are kept. The LEL
    // text is one fragment with the option number appended. The "**" text is never looked up, even
    // though an entry for it exists.
    const Case cases[] = {
        {0, 1, "Alarmereignis\r\nHoch, haltend"},
        {0, 2, "Alarmereignis\r\nLow Non-Latching"}, // no entry: the English fragment
        {6, 6, "Akku \r\n6 Balken (OK)"},
        {6, 3, "Akku \r\n2 Balken"},
        {7, 4, "UEG-Gas gewechselt\r\nauf Option 4"},
        {7, 17, "Spitzen geloescht"},
        {9, 1, "**Event Type = 9\r\nEvent Code = 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QR5400EventEntry(c.kind, c.code).GetText(), QString::fromLatin1(c.text))
            << c.kind << "/" << c.code;

    InstallNameTables(saved);
    SetTranslationDisabled(savedDisabled);
}
