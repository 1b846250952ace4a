// The editor's rules: help topics, proposed file names, the parameter-file folder, which unit may take
// a document, the file test of a file opened for the unit, and the Type A log-clear test.
#include <gtest/gtest.h>

#include <QDir>

#include "params/ConfigRules.h"
#include "platform/Profile.h"
#include "tests/params/support/ParamFileBuilder.h"

using namespace ConfigRules;

TEST(ConfigRulesTest, HelpTopicsAndFileNames)
{
    for (auto [type, topic] :
         std::vector<std::pair<int, int>>{{1, 16}, {2, 17}, {3, 18}, {4, 19}, {6, -1}, {7, 23}})
        EXPECT_EQ(HelpTopic(type), topic) << type;
    const auto gas = [](int ch) {
        return ch == 0 ? QString("CO") : ch == 1 ? QString("H2S") : ch == 2 ? QString("O2") : QString("???");
    };
    struct Case
    {
        int type;
        const char* name;
    };
    for (const Case c : {Case{1, "QuorelA_CO"}, Case{2, "QuorelD_H2S_O2"}, Case{3, "QuorelC_H2S_O2"},
                         Case{4, "Quorel_CFG"}, Case{7, "Quorel_CFG"}, Case{6, "QR5400CFG"}, Case{5, ""}})
        EXPECT_EQ(DefaultFileName(c.type, gas, "???"), c.name) << c.type;
}

TEST(ConfigRulesTest, TheFolderComesFromTheProfileChoice)
{
    EXPECT_EQ(ConfigFolder("/opt/t"), "/opt/t/cfgFiles/");
    Profile::WriteInt("File", ".cfg Default Directory chosen", 2);
    Profile::WriteString("File", ".cfg Default Directory 2", "/srv/cfg/");
    EXPECT_EQ(ConfigFolder("/opt/t"), "/srv/cfg/");
    Profile::WriteInt("File", ".cfg Default Directory chosen", 0);
}

TEST(ConfigRulesTest, OnlyAMatchingUnitTakesTheDocument)
{
    struct Case
    {
        int unitType, model, docType;
        bool ok;
    };
    for (const Case c :
         {Case{1, 0, 1, true}, Case{2, 133, 2, true}, Case{1, 0, 2, false}, Case{7, 140, 7, true},
          Case{7, 139, 7, false}, Case{7, 140, 6, false}, Case{6, 139, 6, true}, Case{0, 0, 0, false}})
        EXPECT_EQ(UnitMatchesDocument(c.unitType, c.model, c.docType), c.ok)
            << c.unitType << " " << c.model << " " << c.docType;
}

TEST(ConfigRulesTest, FileTestForTheConnectedUnit)
{
    int asked = 0;
    const auto compatible = [&](const QByteArray& image) {
        ++asked;
        return image.size() == 84 || image.size() == 4096;
    };
    const QByteArray typeA = ParamFixtures::RawImage(1).file();
    const QByteArray typeB = ParamFixtures::RawImage(2).file();
    const QByteArray q5300 = ParamFixtures::RawImage(4).file();
    EXPECT_TRUE(FilePassesUnitTest(typeA, 0, 1, compatible));
    EXPECT_TRUE(FilePassesUnitTest(typeB, 0, 2, compatible));
    EXPECT_FALSE(FilePassesUnitTest(q5300, 0, 2, compatible)); // a 5300 file only over a 5300
    EXPECT_TRUE(FilePassesUnitTest(q5300, 0, 4, compatible));
    EXPECT_FALSE(FilePassesUnitTest(typeA.left(50), 0, 1, compatible));
    EXPECT_FALSE(FilePassesUnitTest(ParamFixtures::WithTag(typeA, 1234), 0, 1, compatible));
    EXPECT_FALSE(FilePassesUnitTest({}, 0, 1, compatible));
    EXPECT_TRUE(FilePassesUnitTest(QByteArray("\xFF\x8C", 2), 140, 7, compatible));
    EXPECT_FALSE(FilePassesUnitTest(QByteArray("\xFF\x8B", 2), 140, 7, compatible));
    EXPECT_EQ(asked, 3); // only a whole image of a known tag is judged
}

TEST(ConfigRulesTest, TypeALogClear)
{
    EXPECT_FALSE(TypeALogClearNeeded(0, 1, 0, 9));
    EXPECT_TRUE(TypeALogClearNeeded(0, 1, 0, 0));
    EXPECT_TRUE(TypeALogClearNeeded(0, 1, 1, 1));
    EXPECT_FALSE(TypeALogClearNeeded(3, 0, 4, 0));
}
