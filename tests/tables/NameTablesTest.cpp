// The lookups over tables loaded from fixture files, and the shipped tables.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/tables/NameTableFiles.h"

namespace {

QStringList SensorRecords(const QString& prefix, int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1^%2^%3^%4^%5 %6^line two")
                     .arg(QString::number(100 + i).rightJustified(4, u'0'))
                     .arg(i + 1)
                     .arg(10 * (i + 1))
                     .arg(i)
                     .arg(prefix)
                     .arg(i);
    return lines;
}

QStringList EventRecords(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("name%1^text%1").arg(i);
    return lines;
}

class NameTablesTest : public ::testing::Test
{
protected:
    void SetUp() override { SelectLanguage(0); }
    void TearDown() override
    {
        SelectLanguage(0);
        LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    }

    void Load(const QStringList& strings)
    {
        FixtureFolder folder;
        folder.strings(strings).translation({"English", ""});
        ScriptedPrompt prompt;
        LoadNameTables(folder.path());
        EXPECT_TRUE(prompt.calls().empty());
    }

    void LoadStandard()
    {
        QStringList lines{"#01 family A"};
        lines << SensorRecords("A", 5) << "#02 family B" << SensorRecords("B", 12);
        lines << "#03 gases"
              << "T^Temperature"
              << "O2^Oxygen";
        lines << "#04 events" << EventRecords(48);
        lines << "#05 units"
              << "Instantaneous"
              << "Peak";
        Load(lines);
    }
};

} // namespace

TEST_F(NameTablesTest, GasAndUnitsNames)
{
    LoadStandard();
    EXPECT_EQ(GetGasName(1), "Oxygen");
    EXPECT_EQ(GetGasShortName(0), "T");
    EXPECT_EQ(GetGasCount(), 2);
    EXPECT_EQ(GetGasName(2), "Unknown");
    EXPECT_EQ(GetGasName(-1), "Unknown");
    EXPECT_EQ(GetGasShortName(2), "???");
    EXPECT_EQ(GetUnitsName(1), "Peak");
    EXPECT_EQ(GetUnitsName(2), "Unknown");
}

TEST_F(NameTablesTest, EventIndexByDeviceType)
{
    LoadStandard();
    const struct
    {
        int code, type;
        bool variant;
        const char* name;
        const char* text;
    } cases[] = {
        {5, 2, false, "name21", "text21"},        {5, 3, false, "name21", "text21"},
        {5, 1, false, "name5", "text5"},          {5, 4, true, "name5", "text37"},
        {5, 4, false, "name5", "text5"},          {5, 6, true, "name5", "text5"},
        {47, 1, false, "name47", "text47"},       {32, 2, false, "Undefined", "Undefined"}, // pushed outside
        {15, 4, true, "name15", "text47"},        {16, 4, true, "name16", "Undefined"},
        {48, 1, false, "Undefined", "Undefined"}, {-1, 1, false, "Undefined", "Undefined"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetEventName(c.code, c.type), QString::fromLatin1(c.name)) << c.code << "/" << c.type;
        EXPECT_EQ(GetEventText(c.code, c.type, c.variant), QString::fromLatin1(c.text))
            << c.code << "/" << c.type;
    }
}

// Event names and texts are kept between look-ups (a log parse asks for the same few thousands of
// times): new tables, another language and the translation switch must each show at the next one.
TEST_F(NameTablesTest, EventTextsFollowNewTablesLanguageAndTranslationSwitch)
{
    LoadStandard();
    EXPECT_EQ(GetEventName(5, 1), "name5");
    EXPECT_EQ(GetEventText(5, 4, true), "text37");
    QStringList other{"#04 events"};
    for (int i = 0; i < 48; ++i)
        other << QStringLiteral("other%1^words%1").arg(i);
    Load(other);
    EXPECT_EQ(GetEventName(5, 1), "other5");
    EXPECT_EQ(GetEventName(5, 2), "other21");
    EXPECT_EQ(GetEventText(5, 4, true), "words37");
    EXPECT_EQ(GetEventText(70, 1, false), "Undefined"); // beyond the kept codes

    const QString res = QStringLiteral(TRELVIX_SOURCE_DIR "/res");
    LoadNameTables(res);
    QStringList english;
    for (int code = 0; code < 16; ++code)
        english << GetEventName(code, 1) << GetEventText(code, 4, true);
    SelectLanguage(2);
    LoadNameTables(res);
    QStringList german;
    for (int code = 0; code < 16; ++code)
        german << GetEventName(code, 1) << GetEventText(code, 4, true);
    EXPECT_NE(german, english);
    for (int i = 0; i < english.size(); ++i)
        EXPECT_EQ(german[i], TranslateText(english[i])) << i;
    SetTranslationDisabled(true);
    QStringList untranslated;
    for (int code = 0; code < 16; ++code)
        untranslated << GetEventName(code, 1) << GetEventText(code, 4, true);
    EXPECT_EQ(untranslated, english);
    SetTranslationDisabled(false);
    EXPECT_EQ(GetEventName(0, 1), german[0]);
}

TEST_F(NameTablesTest, SensorTablesByFamily)
{
    LoadStandard();
    // Family A (5 entries) for types 4 and 6, family B (12 entries) for the others.
    EXPECT_EQ(GetFamilySensorGasCode(2, 4), 3);
    EXPECT_EQ(GetFamilySensorGasCode(2, 6), 3);
    EXPECT_EQ(GetFamilySensorGasCode(10, 1), 11);
    EXPECT_EQ(GetFamilySensorGasCode(10, 6), 20); // outside family A
    EXPECT_EQ(GetFamilySensorGasCode(-1, 1), 20);
    // The range reads family A for type 4 only; type 6 reads family B.
    EXPECT_EQ(GetFamilySensorRange(10, 6), 110);
    EXPECT_EQ(GetFamilySensorRange(10, 4), 0);
    EXPECT_EQ(GetFamilySensorRange(3, 4), 40);
    EXPECT_EQ(GetFamilySensorParam(3, 6), 3);
    EXPECT_EQ(GetFamilySensorParam(11, 2), 11);
    EXPECT_EQ(GetFamilySensorParam(12, 2), 0);
    EXPECT_EQ(GetFamilySensorFlags(1, 4), 0x0101);
    EXPECT_EQ(GetFamilySensorFlags(99, 4), 0x0100); // the first entry
    EXPECT_EQ(GetFamilySensorFlags(-5, 1), 0x0100);
    EXPECT_EQ(GetFamilySensorText(99, 1), "B 11\nline two"); // the twelfth entry
    EXPECT_EQ(GetFamilySensorText(4, 6), "A 4\nline two");
    EXPECT_EQ(GetFamilySensorText(-1, 1), " ");
    EXPECT_EQ(GetFamilySensorText(-1, 4), " ");
    EXPECT_EQ(GetFamilySensorLastIndex(4), 4);
    EXPECT_EQ(GetFamilySensorLastIndex(6), 11);
    EXPECT_EQ(GetFamilySensorLastIndex(1), 11);
}

TEST_F(NameTablesTest, EmptyTablesGiveTheFallbacks)
{
    Load({"#03 gases"});
    EXPECT_EQ(GetFamilySensorFlags(0, 1), 0);
    EXPECT_EQ(GetFamilySensorText(0, 4), " ");
    EXPECT_EQ(GetFamilySensorLastIndex(4), -1);
    EXPECT_EQ(GetFamilySensorGasCode(0, 1), 20);
    EXPECT_EQ(GetEventName(0, 1), "Undefined");
}

TEST_F(NameTablesTest, MissingStringsFileShowsThePathAndKeepsEverythingEnglish)
{
    FixtureFolder folder;
    folder.translation({"English", "Japanese", "German", "", "Unknown", "Michi", "Unbekannt", ""});
    SelectLanguage(2);
    ScriptedPrompt prompt;
    LoadNameTables(folder.path());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "information");
    EXPECT_EQ(prompt.calls()[0].text,
              "Open gas file failed " + QDir::toNativeSeparators(folder.path() + "/strings.txt"));
    EXPECT_EQ(GetGasName(3), "Unknown"); // translation.txt was not read
    EXPECT_EQ(GetGasShortName(3), "???");
    EXPECT_EQ(GetUnitsName(0), "Unknown");
    EXPECT_EQ(GetEventText(0, 1, false), "Undefined");
    EXPECT_EQ(GetFamilySensorGasCode(0, 1), 20);
    EXPECT_EQ(GetFamilySensorRange(0, 1), 0);
    EXPECT_EQ(GetFamilySensorText(0, 1), " ");
    EXPECT_EQ(GetLanguageCount(), 0);
}

// The tables installed beside the program.
class ShippedTablesTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ShippedTablesTest, LoadWithoutMessagesAndGiveSaneAnswers)
{
    SelectLanguage(GetParam());
    ScriptedPrompt prompt;
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(GetLanguageCount(), 7);
    EXPECT_EQ(IsTranslationDisabled(), GetParam() == 0);

    // Gas codes as the session's gas-name map numbers them.
    ASSERT_GE(GetGasCount(), 27);
    for (int code = 0; code < GetGasCount(); ++code) {
        EXPECT_FALSE(GetGasName(code).isEmpty()) << code;
        EXPECT_FALSE(GetGasShortName(code).isEmpty()) << code;
    }
    // Data-type names follow a gas name (0 instantaneous .. 5 TWA).
    for (int code = 0; code <= 5; ++code)
        EXPECT_NE(GetUnitsName(code), TranslateText("Unknown")) << code;
    // Every event index of every family has a name or a text.
    for (int code = 0; code < 16; ++code) {
        for (int family : {1, 2, 3, 4, 7}) {
            EXPECT_NE(GetEventText(code, family, family == 4), TranslateText("Undefined"));
            EXPECT_NE(GetEventName(code, family), TranslateText("Undefined"));
        }
    }
    // Sensor tables: channel 0 is the last (temperature) entry; 84 and 89 are 5400 sensor codes.
    EXPECT_GE(GetFamilySensorLastIndex(4), 89);
    EXPECT_EQ(GetFamilySensorGasCode(GetFamilySensorLastIndex(4), 4), 0);
    EXPECT_EQ(GetFamilySensorGasCode(84, 6), 8);
    EXPECT_EQ(GetFamilySensorGasCode(89, 6), 2);
    EXPECT_GE(GetFamilySensorLastIndex(1), 1);
    EXPECT_EQ(GetFamilySensorGasCode(GetFamilySensorLastIndex(1), 1), 0);
    EXPECT_TRUE(GetFamilySensorFlags(GetFamilySensorLastIndex(1), 1) & 0x0004); // temperature channel
}

TEST(ShippedTables, EnglishAndGermanTexts)
{
    const QString res = QStringLiteral(TRELVIX_SOURCE_DIR "/res");
    SelectLanguage(0);
    LoadNameTables(res);
    EXPECT_EQ(GetGasName(3), "Carbon Monoxide");
    EXPECT_EQ(GetGasName(24), "Battery Voltage");
    EXPECT_EQ(GetGasName(26) + " - " + GetUnitsName(0), "GPRS Signal Strength - Instantaneous");
    EXPECT_TRUE(GetGasName(1).contains("Oxy"));
    EXPECT_EQ(GetUnitsName(4), "STEL");
    EXPECT_EQ(GetUnitsName(5), "TWA");
    EXPECT_EQ(GetLanguageName(2), "Deutsch");
    EXPECT_EQ(GetLanguageName(3), QString::fromUtf8("Français"));

    SelectLanguage(2);
    LoadNameTables(res);
    EXPECT_EQ(GetGasName(3), "Kohlenmonoxid");
    EXPECT_EQ(GetGasName(99), "Unbekannt");
    EXPECT_EQ(TranslateText("Restore Local Settings"),
              QString::fromUtf8("Ländereinstellungen wiederherstellen"));

    SelectLanguage(3);
    LoadNameTables(res);
    EXPECT_EQ(GetUnitsName(0), QString::fromUtf8("Instantané"));

    SelectLanguage(0);
    LoadNameTables(res);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTablesTest, ::testing::Values(0, 1, 2, 3, 4, 5, 6));
