// The pure readers of strings.txt and translation.txt.
#include <gtest/gtest.h>

#include "tables/NameTableData.h"
#include "tests/tables/NameTableFiles.h"

TEST(Utf16Lines, LineEndsAndDamage)
{
    const QStringList lines{"a^b", "", "#03 gases", "last"};
    for (FileFault fault :
         {FileFault::None, FileFault::CrLf, FileFault::NoFinalNewline, FileFault::OddTrailingByte})
        EXPECT_EQ(SplitUtf16Lines(Utf16File(lines, fault)), lines) << int(fault);
}

TEST(Utf16Lines, ByteOrderMarkIsSkippedUnchecked)
{
    QByteArray bytes = Utf16File({"x"});
    bytes[0] = 'Z';
    bytes[1] = 'Z';
    EXPECT_EQ(SplitUtf16Lines(bytes), QStringList{"x"});
    EXPECT_TRUE(SplitUtf16Lines(QByteArray("\xFF", 1)).isEmpty());
    EXPECT_TRUE(SplitUtf16Lines(QByteArray()).isEmpty());
}

TEST(SectionHeader, Table)
{
    const struct
    {
        const char* line;
        int section;
    } cases[] = {
        {"#1", -1},     {"#AB", -1},    {"#05 units", 5}, {"#05", -1},   {"#05x", 5},
        {"#12345", 12}, {"# 05 x", -1}, {"05 x", -1},     {"#0a x", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SectionHeaderNumber(QString::fromLatin1(c.line)), c.section) << c.line;
}

TEST(SensorFlagWord, FourCharactersAsHexDigits)
{
    const struct
    {
        const char* record;
        unsigned flags;
    } cases[] = {
        {"0105^1", 0x0105},
        {"0101", 0x0101},
        {"9999", 0x9999},
        {"?000", 0xF000},
        {"A000", 0xA000}, // A-F are the hexadecimal digits 10-15, in either case
        {"0B2c", 0x0B2C},
        {"00fF", 0x00FF},
        {"010", 0},       // shorter than four characters
        {"/000", 0xF000}, // '/' - 48 = -1: wraps modulo 65536
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SensorFlagWord(QString::fromLatin1(c.record)), c.flags) << c.record;
}

TEST(LeadingNumber, Table)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"100", 100}, {"50 ppm", 50}, {"2^Carbon", 2}, {"", 0},
        {"ppm", 0},   {" 7", 7},      {"-3x", -3},     {"99999999999", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ParseStrings, SensorRecordFields)
{
    const StringsTables t = ParseStrings({"#01 family A", "0101^4^100^2^Carbon monoxide^sensor"});
    ASSERT_EQ(t.familyA.flags.size(), 1u);
    EXPECT_EQ(t.familyA.flags[0], 0x0101);
    EXPECT_EQ(t.familyA.gasCodes[0], 4);
    EXPECT_EQ(t.familyA.ranges[0], "100");
    EXPECT_EQ(t.familyA.params[0], "2^Carbon monoxide^sensor");
    EXPECT_EQ(LeadingNumber(t.familyA.params[0]), 2);
    EXPECT_EQ(t.familyA.texts[0], "Carbon monoxide\nsensor");
    EXPECT_TRUE(t.familyB.texts.isEmpty());
}

TEST(ParseStrings, MalformedSensorRecordsStayAlignedAndSafe)
{
    const StringsTables t = ParseStrings({
        "#02 family B",
        "0105",            // no "^" at all: every field from the start of the line
        "0200^300^50^1^x", // gas code kept as its low 8 bits
        "0300^^^^",        // empty fields
        "0400^gas",        // one "^" only
        "12",              // shorter than four characters
    });
    ASSERT_EQ(t.familyB.texts.size(), 5);
    ASSERT_EQ(t.familyB.gasCodes.size(), 5u);
    EXPECT_EQ(t.familyB.gasCodes[0], 105);
    EXPECT_EQ(t.familyB.texts[0], "0105");
    EXPECT_EQ(t.familyB.gasCodes[1], 300 % 256);
    EXPECT_EQ(t.familyB.gasCodes[2], 0);
    EXPECT_EQ(t.familyB.ranges[2], "");
    EXPECT_EQ(t.familyB.texts[2], "");
    EXPECT_EQ(t.familyB.gasCodes[3], 0);
    EXPECT_EQ(t.familyB.ranges[3], "0400^gas");
    EXPECT_EQ(t.familyB.texts[3], "0400\ngas");
    EXPECT_EQ(t.familyB.flags[4], 0);
}

TEST(ParseStrings, SectionsCommentsAndIgnoredRecords)
{
    const StringsTables t = ParseStrings({
        "stray record of section 0",
        "# a comment",
        "#03 gases",
        "Temp^Temperature",
        "",
        "#1 is a comment, still section 3",
        "just a long name",
        "#04 events",
        "High^High alarm^more",
        "#05 units",
        "Instantaneous",
        "a^b",
        "#06 settings",
        "Key^Value",
        "#07 unknown",
        "ignored^record",
        "#05", // three characters: a comment, so the next record still belongs to section 7
        "ignored too",
    });
    EXPECT_EQ(t.gasShortNames, (QStringList{"Temp", ""}));
    EXPECT_EQ(t.gasNames, (QStringList{"Temperature", "just a long name"}));
    EXPECT_EQ(t.eventNames, QStringList{"High"});
    EXPECT_EQ(t.eventTexts, QStringList{"High alarm^more"});
    EXPECT_EQ(t.unitsNames, (QStringList{"Instantaneous", "a^b"}));
    ASSERT_EQ(t.settings.size(), 1);
    EXPECT_EQ(t.settings[0].first, "Key");
    EXPECT_EQ(t.settings[0].second, "Value");
}

TEST(ParseTranslation, SelectedColumnAndOutcomes)
{
    const QStringList file{"English", "Japanese", "German", "",       "Open",       "Hiraku",
                           "Offnen",  "",         "Close",  "Tojiru", "Schliessen", ""};
    const TranslationTables german = ParseTranslation(file, 2);
    EXPECT_EQ(german.outcome, TranslationTables::Outcome::Translated);
    EXPECT_EQ(german.languageNames, (QStringList{"English", "Japanese", "German"}));
    EXPECT_EQ(german.map.value("Open"), "Offnen");
    EXPECT_EQ(german.map.value("Close"), "Schliessen");
    EXPECT_EQ(ParseTranslation(file, 1).map.value("Close"), "Tojiru");
    EXPECT_EQ(ParseTranslation(file, 3).outcome, TranslationTables::Outcome::NoLanguage);
    EXPECT_EQ(ParseTranslation(file, 0).outcome, TranslationTables::Outcome::NoLanguage);
    EXPECT_EQ(ParseTranslation({"English", "German"}, 1).outcome, TranslationTables::Outcome::NoHeaderEnd);
    EXPECT_EQ(ParseTranslation({}, 1).outcome, TranslationTables::Outcome::NoHeaderEnd);
}

TEST(ParseTranslation, ShortBlockIsNoEntryAndReadingResynchronises)
{
    const TranslationTables t = ParseTranslation(
        {"English", "Japanese", "German",    "",      "Open",
         "Hiraku",  "",                                   // the German line is missing: the block ends here
         "Save",    "Hozon",    "Speichern", "",      "", // two empty lines between blocks
         "Print",   "Insatsu",  "Drucken",   "extra", "", // more lines than languages
         "Save",    "Hozon",    "Sichern"},               // a later block replaces, the file ends without LF
        2);
    EXPECT_FALSE(t.map.contains("Open"));
    EXPECT_EQ(t.map.value("Save"), "Sichern");
    EXPECT_EQ(t.map.value("Print"), "Drucken");
    EXPECT_FALSE(t.map.contains("Hiraku"));
    EXPECT_FALSE(t.map.contains("extra"));
}
