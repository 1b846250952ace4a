// The preference pages' pure rules, from tables.
#include <gtest/gtest.h>

#include "app/prefs/PrefsRules.h"
#include "tables/ProfileDefaults.h"

using namespace prefs;

TEST(PrefsRules, PortFromText)
{
    const struct
    {
        const char* text;
        int port;
    } cases[] = {
        {"COM12", 12},
        {"12", 12},
        {"COM1", 1},
        {"COMCOM7", 7},
        {" COM 3", 3},
        {"COM3x", 3},
        {"", 0},
        {"COM", 0},
        {"abc", 0},
        {"x12", 0},
        {"99999999999999", 0x7fffffff},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortFromText(QString::fromLatin1(c.text)), c.port) << c.text;
}

TEST(PrefsRules, SeparatorIndexAndDefaults)
{
    const struct
    {
        const char* separator;
        int index;
    } cases[] = {{",", 0}, {".", 1}, {";", 2}, {":", 3}, {"\t", 0}, {"", 0}, {".x", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SeparatorIndex(QString::fromLatin1(c.separator)), c.index) << c.separator;

    EXPECT_EQ((QStringList{DefaultSeparator(0), DefaultSeparator(1), DefaultSeparator(2), DefaultSeparator(3),
                           DefaultSeparator(4)}),
              (QStringList{",", ".", ";", ":", ""}));
}

TEST(PrefsRules, LocaleGivesListSeparator)
{
    // A locale with a decimal comma lists with ";": comma index 2, decimal index 0.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(SeparatorIndex(ListSeparatorOf(german)), 2);
    EXPECT_EQ(SeparatorIndex(german.decimalPoint()), 0);
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(SeparatorIndex(ListSeparatorOf(english)), 0);
    EXPECT_EQ(SeparatorIndex(english.decimalPoint()), 1);
}

TEST(PrefsRules, ListToStore)
{
    const QStringList six{"a", "b", "c", "d", "e", "f"};
    const struct
    {
        const char* name;
        QStringList items;
        int selected;
        QString edit;
        QStringList entries;
        int chosen;
        QStringList itemsAfter;
    } cases[] = {
        {"selected kept", six, 2, "c", {"a", "b", "c", "d", "e"}, 2, six},
        {"sixth moves to the top", six, 5, "f", {"f", "a", "b", "c", "d"}, 0, {"f", "a", "b", "c", "d", "e"}},
        {"typed goes on top", {"a", "b"}, -1, "typed", {"typed", "a", "b", "", ""}, 0, {"typed", "a", "b"}},
        {"nothing typed chooses the first", {"a", "b"}, -1, "", {"a", "b", "", "", ""}, 0, {"a", "b"}},
        {"empty list", {}, -1, "", {"", "", "", "", ""}, -1, {}},
    };
    for (const auto& c : cases) {
        QStringList items = c.items;
        const StoredList stored = ListToStore(items, c.selected, c.edit);
        EXPECT_EQ(stored.entries, c.entries) << c.name;
        EXPECT_EQ(stored.chosen, c.chosen) << c.name;
        EXPECT_EQ(items, c.itemsAfter) << c.name;
    }
}

TEST(PrefsRules, ToleranceItems)
{
    const QStringList items = ToleranceItems();
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items[0], "30 minutes");
    EXPECT_EQ(items[1], "1 hour");
    EXPECT_EQ(items[2], "2 hours");
    EXPECT_EQ(items[11], "11 hours");
}

TEST(PrefsRules, ChartResourceAndKeys)
{
    EXPECT_EQ(ChartResourceMove(1).from, "enPE932b.dll");
    EXPECT_EQ(ChartResourceMove(1).to, "PE932b.dll");
    for (int language : {0, 2, 5})
        EXPECT_EQ(ChartResourceMove(language).to, "enPE932b.dll") << language;
    EXPECT_EQ(KeyFor(".qel Default Directory %d", 3), ".qel Default Directory 3");
    for (int language = 0; language <= 6; ++language)
        EXPECT_EQ(IsEastAsianLanguage(language), language == 1 || language == 4 || language == 5) << language;
    EXPECT_EQ(ProfileDefaults::DefaultKindFolder("/opt/t/", "qelFiles"), "/opt/t/qelFiles/");
    EXPECT_EQ(ProfileDefaults::DefaultKindFolder("/opt/t", "csvFiles"), "/opt/t/csvFiles/");
}
