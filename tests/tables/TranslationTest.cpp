// LoadNameTables' reading of translation.txt, TranslateText and the language lookups.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QLocale>

#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/Translation.h"
#include "tests/tables/NameTableFiles.h"

namespace {

const QStringList kStrings{"#03 gases", "CO^Carbon Monoxide"};

class TranslationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SelectLanguage(0);
        LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
        QLocale::setDefault(QLocale::c());
    }

    // Loads kStrings and `translation` with `language` selected; returns the prompts shown.
    std::vector<ScriptedPrompt::Call> Load(const QStringList& translation, int language,
                                           FileFault fault = FileFault::None)
    {
        FixtureFolder folder;
        folder.strings(kStrings).translation(translation, fault);
        SelectLanguage(language);
        ScriptedPrompt prompt;
        LoadNameTables(folder.path());
        return prompt.calls();
    }
};

const QStringList kThreeLanguages{"English",         "Japanese",      "German",        "",
                                  "Carbon Monoxide", "Issanka tanso", "Kohlenmonoxid", "",
                                  "Close",           "Tojiru",        "Schliessen",    ""};

} // namespace

TEST_F(TranslationTest, SelectedLanguageColumnIsUsed)
{
    for (FileFault fault : {FileFault::None, FileFault::CrLf, FileFault::NoFinalNewline}) {
        EXPECT_TRUE(Load(kThreeLanguages, 2, fault).empty());
        EXPECT_FALSE(IsTranslationDisabled());
        EXPECT_EQ(TranslateText("Close"), "Schliessen");
        EXPECT_EQ(TranslateText("Carbon Monoxide"), "Kohlenmonoxid");
        EXPECT_EQ(TranslateText("Not in the file"), "Not in the file");
        EXPECT_EQ(GetLanguageCount(), 3);
        EXPECT_EQ(GetLanguageName(1), "Japanese");
        EXPECT_EQ(GetLanguageName(3), "");
        EXPECT_EQ(GetLanguageName(-1), "");
    }
}

TEST_F(TranslationTest, OnlyTheExactTextIsTranslated)
{
    Load(kThreeLanguages, 2);
    EXPECT_EQ(TranslateText("close"), "close");
    EXPECT_EQ(TranslateText("Close "), "Close ");
    EXPECT_EQ(TranslateText(""), "");
}

TEST_F(TranslationTest, LanguageBeyondTheHeaderOrEnglishStaysEnglishSilently)
{
    for (int language : {3, 0, 7}) {
        EXPECT_TRUE(Load(kThreeLanguages, language).empty()) << language;
        EXPECT_TRUE(IsTranslationDisabled());
        EXPECT_EQ(TranslateText("Close"), "Close");
        EXPECT_EQ(GetLanguageCount(), 3);
    }
}

TEST_F(TranslationTest, DisabledFlagReturnsInputUnchanged)
{
    Load(kThreeLanguages, 2);
    SetTranslationDisabled(true);
    EXPECT_EQ(TranslateText("Close"), "Close");
    SetTranslationDisabled(false);
    EXPECT_EQ(TranslateText("Close"), "Schliessen");
}

TEST_F(TranslationTest, MissingTranslationFile)
{
    FixtureFolder folder;
    folder.strings(kStrings);
    SelectLanguage(2);
    ScriptedPrompt prompt;
    LoadNameTables(folder.path());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "information");
    EXPECT_EQ(prompt.calls()[0].text, "Open translation file failed");
    EXPECT_TRUE(IsTranslationDisabled());
    EXPECT_EQ(TranslateText("Close"), "Close");
}

TEST_F(TranslationTest, HeaderWithoutEmptyLine)
{
    for (const QStringList& file : {QStringList{"English", "German"}, QStringList{}}) {
        const auto calls = Load(file, 1, FileFault::NoFinalNewline);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, "stop");
        EXPECT_EQ(calls[0].text, "Translation file has no data");
        EXPECT_EQ(calls[0].caption, "Open File failed");
        EXPECT_TRUE(IsTranslationDisabled());
    }
    // A file of zero bytes (not even a byte-order mark) is the same.
    FixtureFolder folder;
    folder.strings(kStrings).raw("translation.txt", QByteArray());
    SelectLanguage(1);
    ScriptedPrompt prompt;
    LoadNameTables(folder.path());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Translation file has no data");
}

TEST_F(TranslationTest, EmptyTranslationLineIsNoEntryAndTheNextBlockStillReads)
{
    Load({"English", "Japanese", "German", "", "Open", "Hiraku",
          "", // no German line: "Open" must not become a blank label
          "Close", "Tojiru", "Schliessen", ""},
         2);
    EXPECT_EQ(TranslateText("Open"), "Open");
    EXPECT_EQ(TranslateText("Close"), "Schliessen");
    EXPECT_EQ(TranslateText("Tojiru"), "Tojiru");
}

TEST_F(TranslationTest, PercentSignsInTranslationsAreData)
{
    Load({"English", "German", "", "Level %d reached", "Stufe %s %n %% erreicht", "", "Done", "100 %", ""},
         1);
    EXPECT_EQ(TranslateText("Level %d reached"), "Stufe %s %n %% erreicht");
    EXPECT_EQ(TranslateText("Done"), "100 %");
}

TEST_F(TranslationTest, ReadersOnOtherThreadsSeeWholeTables)
{
    Load(kThreeLanguages, 2);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const QString t = TranslateText(QStringLiteral("Close"));
                if (t != u"Schliessen" && t != u"Tojiru" && t != u"Close")
                    ++bad;
            }
        });
    }
    for (int i = 0; i < 20; ++i)
        Load(kThreeLanguages, 1 + i % 2);
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST(LanguageNumber, LocaleIdentifiers)
{
    const struct
    {
        const char* id;
        int language;
    } cases[] = {
        {"0411", 1}, {"0804", 5}, {"0404", 5}, {"0004", 5}, {"0C04", 5}, {"0c04", 5},
        {"0407", 2}, {"0807", 2}, {"0c07", 2}, {"1007", 2}, {"1407", 2}, {"0412", 4},
        {"340A", 6}, {"080a", 6}, {"040A", 6}, {"0C0A", 6}, {"0c0a", 6}, {"540A", 6},
        {"0409", 0}, {"040C", 0}, {"1004", 0}, {"", 0},     {"zz", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromLocaleId(QString::fromLatin1(c.id)), c.language) << c.id;
}

TEST(LanguageNumber, LocaleToIdentifier)
{
    EXPECT_EQ(LocaleIdOf(QLocale(QLocale::Japanese, QLocale::Japan)), "0411");
    EXPECT_EQ(LocaleIdOf(QLocale(QLocale::German, QLocale::Austria)), "0C07");
    EXPECT_EQ(LocaleIdOf(QLocale(QLocale::German, QLocale::Germany)), "0407");
    EXPECT_EQ(LocaleIdOf(QLocale(QLocale::Spanish, QLocale::Spain)), "0C0A");
    EXPECT_EQ(LocaleIdOf(QLocale(QLocale::Chinese, QLocale::Taiwan)), "0404");
    EXPECT_EQ(LocaleIdOf(QLocale(QLocale::Chinese, QLocale::China)), "0804");
    EXPECT_EQ(LocaleIdOf(QLocale(QLocale::Korean, QLocale::SouthKorea)), "0412");
    EXPECT_EQ(LocaleIdOf(QLocale(QLocale::Swedish, QLocale::Sweden)), "0409");
    // Spanish territories keep their own identifiers: only Spain, Mexico, Chile and the United States
    // give Spanish.
    const struct
    {
        QLocale::Territory territory;
        const char* id;
        int language;
    } spanish[] = {
        {QLocale::Spain, "0C0A", 6},        {QLocale::Mexico, "080A", 6},
        {QLocale::Chile, "340A", 6},        {QLocale::UnitedStates, "540A", 6},
        {QLocale::Argentina, "2C0A", 0},    {QLocale::Peru, "280A", 0},
        {QLocale::Venezuela, "200A", 0},    {QLocale::Uruguay, "380A", 0},
        {QLocale::LatinAmerica, "580A", 0}, {QLocale::PuertoRico, "500A", 0},
    };
    for (const auto& c : spanish) {
        const QString id = LocaleIdOf(QLocale(QLocale::Spanish, c.territory));
        EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.id;
        EXPECT_EQ(LanguageFromLocaleId(id), c.language) << c.id;
    }
}

TEST(LanguageNumber, DerivedFromTheLocaleOnceAndStored)
{
    const QString misc = QStringLiteral("Miscellaneous"), entry = QStringLiteral("Language Number");
    Profile::DeleteEntry(misc, entry);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    EXPECT_EQ(GetLanguageNumber(), 6);
    EXPECT_EQ(Profile::GetInt(misc, entry, -1), 6);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(GetLanguageNumber(), 6); // the stored number wins
    Profile::WriteInt(misc, entry, 9999);
    EXPECT_EQ(GetLanguageNumber(), 1);
    QLocale::setDefault(QLocale::c());
    SelectLanguage(0);
}

TEST(LanguageNumber, CodePageAndFontPerLanguage)
{
    const struct
    {
        int language, codePage, font;
    } cases[] = {
        {0, 65001, 1}, {1, 932, 4},   {2, 1252, 1},  {3, 1252, 1},   {4, 949, 7},
        {5, 936, 6},   {6, 65001, 1}, {7, 65001, 1}, {-1, 65001, 1}, {9999, 65001, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageCodePage(c.language), c.codePage) << c.language;
        EXPECT_EQ(LanguageFontIndex(c.language), c.font) << c.language;
        SelectLanguage(c.language);
        EXPECT_EQ(GetLanguageCodePage(), c.codePage) << c.language;
    }
    Profile::DeleteEntry(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"));
    EXPECT_EQ(GetLanguageCodePage(), 65001); // default 0, no locale lookup here
    SelectLanguage(0);
}
