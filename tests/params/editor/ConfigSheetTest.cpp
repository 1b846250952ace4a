// The parameter sheet: page sets and tab order per device type, the loading page, the build that keeps
// the manufacturing page, the discard flag, and the leave veto of a page in front (click, keyboard,
// code).
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "docview/DocumentHooks.h"
#include "params/ConfigDoc.h"
#include "params/sheet/ConfigBlank.h"
#include "params/sheet/ConfigPageFactory.h"
#include "params/sheet/ConfigSheet.h"
#include "params/sheet/ConfigTimeFiles.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using namespace ParamFixtures;

namespace {

class ConfigSheetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    void Load(int type, const QByteArray& bytes)
    {
        doc.SetInstrumentType(type);
        ASSERT_EQ(doc.LoadImage(bytes, true), ImageLoad::Loaded);
        sheet.SetDeviceType(type);
    }
    QStringList GasNames(int first, int last) const
    {
        QStringList out;
        for (int ch = first; ch <= last; ++ch)
            if (CConfigSheet::HasGasName(doc.GetChannelGasName(ch)))
                out << doc.GetChannelGasName(ch);
        return out;
    }

    RecordingConfigHost host;
    QObject view;
    CConfigDoc doc;
    CConfigSheet sheet{QStringLiteral("Quorel Configuration"), nullptr, &host, &view};
};

} // namespace

TEST_F(ConfigSheetTest, StartsOnTheLoadingPage)
{
    EXPECT_TRUE(sheet.IsLoadingShown());
    EXPECT_EQ(sheet.ArePagesBuilt(), 0);
    EXPECT_EQ(sheet.TabTitles(), QStringList{"Loading"});
    EXPECT_EQ(sheet.GetActivePage(), sheet.LoadingPage());
    EXPECT_FALSE(sheet.OkButton()->isVisible());
    EXPECT_TRUE(sheet.Tabs()->usesScrollButtons());
}

TEST_F(ConfigSheetTest, PageSetsAndTabOrderPerDeviceType)
{
    RawImage typeB(2);
    typeB.u8(0, 136).typeBChannel(1, 2, 7, 2).typeBChannel(2, 0, 4, 1);
    RawImage q5300(4);
    q5300.q5300Label(0, 'C', 'O', 127).q5300Label(1, 'H', '2', 'S');

    Load(1, RawImage(1).image());
    sheet.BuildPages(&doc);
    EXPECT_EQ(sheet.TabTitles(), (QStringList{"Manufacturing", "Main", "File Operations"}));
    EXPECT_EQ(sheet.ArePagesBuilt(), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(sheet.ManufacturePage()->TemplateId(), 153);
    EXPECT_EQ(sheet.MainPage()->TemplateId(), 159);

    Load(2, typeB.image());
    sheet.BuildPages(&doc);
    EXPECT_EQ(sheet.TabTitles(),
              (QStringList{"Manufacturing", "Main"} + GasNames(1, 11) + QStringList{"File Operations"}));
    ASSERT_FALSE(sheet.GasPages().empty());
    EXPECT_EQ(sheet.GasPages()[0]->Channel(), 1);
    EXPECT_EQ(sheet.GasPages()[0]->Document(), &doc);

    Load(4, q5300.image());
    sheet.BuildPages(&doc);
    const QStringList gas5300 = GasNames(1, 11);
    EXPECT_FALSE(gas5300.contains(doc.GetChannelGasName(0)) && doc.GetChannelGasName(0) == "COPPM");
    EXPECT_EQ(sheet.TabTitles(), (QStringList{"Manufacturing", "Main"} + gas5300 +
                                  QStringList{"Cal Values", "File Operations"}));
    EXPECT_EQ(sheet.CalValuesPage()->Document(), &doc);

    Load(6, Q5400Container(3));
    sheet.BuildPages(&doc);
    QStringList enabledSlots;
    for (int s = 0; s < doc.Q5400Blocks().chConfigCount; ++s)
        if (doc.Q5400Blocks().chConfig[std::size_t(s)].sensorFlags[QR5400ChCfgBlock::kChannelPresent])
            enabledSlots << doc.Q5400Blocks().chConfig[std::size_t(s)].gasName.trimmed();
    QStringList want = QStringList{"Manufacturing", "Main"} + enabledSlots;
    if (doc.Q5400Blocks().link.featureFlags[QR5400SourceLinkBlock::kLelSelection])
        want << "LEL Gas Selection";
    EXPECT_EQ(sheet.TabTitles(), want + QStringList{"File Operations"});

    Load(7, CorvelleContainer(false));
    sheet.BuildPages(&doc);
    EXPECT_EQ(sheet.TabTitles(), (QStringList{"Manufacturing", "Main", "File Operations"}));
    EXPECT_TRUE(sheet.GasPages().empty());
    EXPECT_EQ(sheet.MainPage()->TemplateId(), 476);
}

TEST_F(ConfigSheetTest, The5400GasPagesFollowTheEnabledSlotsAndTheLelFlag)
{
    Load(6, Q5400Container(3));
    auto& blocks = doc.Q5400Blocks();
    ASSERT_EQ(blocks.chConfigCount, 3);
    blocks.chConfig[0].sensorFlags[QR5400ChCfgBlock::kChannelPresent] = true;
    blocks.chConfig[1].sensorFlags[QR5400ChCfgBlock::kChannelPresent] = false;
    blocks.chConfig[2].sensorFlags[QR5400ChCfgBlock::kChannelPresent] = true;
    // The tabs carry the 4-character channel texts (34-37, without their padding), never the
    // 12-byte text at 2.
    blocks.chConfig[0].channelText = QStringLiteral("CHANNEL ONE");
    blocks.chConfig[0].gasName = QStringLiteral("CO  ");
    blocks.chConfig[2].channelText = QString();
    blocks.chConfig[2].gasName = QStringLiteral("O2  ");
    for (bool lel : {false, true}) {
        blocks.link.featureFlags[QR5400SourceLinkBlock::kLelSelection] = lel;
        sheet.BuildPages(&doc);
        QStringList want{"Manufacturing", "Main", "CO", "O2"};
        if (lel)
            want << "LEL Gas Selection";
        EXPECT_EQ(sheet.TabTitles(), want + QStringList{"File Operations"});
        ASSERT_EQ(sheet.GasPages().size(), 2u);
        EXPECT_EQ(sheet.GasPages()[1]->Channel(), 2);
    }
}

TEST_F(ConfigSheetTest, TheLoadingPageDiscardsTheGasPagesAndANewBuildMakesANewFileOperationsPage)
{
    RawImage typeB(2);
    typeB.u8(0, 136).typeBChannel(1, 2, 7, 2);
    Load(2, typeB.image());
    sheet.BuildPages(&doc);
    ASSERT_FALSE(sheet.GasPages().empty());
    std::vector<QPointer<CConfigGas>> gas(sheet.GasPages().begin(), sheet.GasPages().end());
    std::vector<int> discardedAtDeletion;
    for (CConfigGas* page : sheet.GasPages())
        QObject::connect(page, &QObject::destroyed, [&discardedAtDeletion, page] {
            discardedAtDeletion.push_back(page->IsDiscarded());
        });
    QPointer<CConfigTimeFiles> files = sheet.TimeFilesPage();
    sheet.BuildPages(&doc); // from built pages: the same "File Operations" page
    EXPECT_EQ(sheet.TimeFilesPage(), files.data());
    EXPECT_EQ(discardedAtDeletion, std::vector<int>(gas.size(), 1));

    sheet.ShowLoadingPage();
    EXPECT_TRUE(sheet.IsLoadingShown());
    EXPECT_EQ(sheet.TabTitles(), QStringList{"Loading"});
    EXPECT_TRUE(sheet.GasPages().empty());
    EXPECT_EQ(sheet.ArePagesBuilt(), 1); // never cleared
    sheet.BuildPages(&doc);
    EXPECT_TRUE(files.isNull()); // a build from the loading page makes a new one
    EXPECT_NE(sheet.TimeFilesPage(), nullptr);
}

TEST_F(ConfigSheetTest, KeepingTheManufacturingPage)
{
    Load(1, RawImage(1).image());
    // From the loading page there is nothing to keep: a full build.
    sheet.BuildPagesKeepManufacture(&doc);
    EXPECT_EQ(sheet.TabTitles(), (QStringList{"Manufacturing", "Main", "File Operations"}));
    EXPECT_EQ(doc.IsManufactureInfoCurrent(), 1);

    QPointer<CConfigPage> manufacture = sheet.ManufacturePage();
    sheet.BuildPagesKeepManufacture(&doc);
    EXPECT_EQ(sheet.ManufacturePage(), manufacture.data());
    EXPECT_EQ(sheet.GetPage(0), manufacture.data());
    EXPECT_EQ(sheet.TabTitles(), (QStringList{"Manufacturing", "Main", "File Operations"}));
    EXPECT_EQ(doc.IsManufactureInfoCurrent(), 0);
    sheet.BuildPages(&doc);
    EXPECT_EQ(doc.IsManufactureInfoCurrent(), 1);
}

TEST_F(ConfigSheetTest, ARefusingPageKeepsItsTabAgainstClickKeyboardAndCode)
{
    auto* page = new RefusingPage;
    ConfigPageFactory::Register(1, ConfigPageRole::Main, [page](ConfigHost*) { return page; });
    Load(1, RawImage(1).image());
    sheet.BuildPages(&doc);
    ConfigPageFactory::Register(1, ConfigPageRole::Main, {});
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(page->activations, 1);
    page->refuse = true;

    EXPECT_FALSE(sheet.SetActivePage(2)); // code
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    sheet.Tabs()->tabBar()->setCurrentIndex(0); // a click on the tab
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier); // the keyboard
    QCoreApplication::sendEvent(sheet.Tabs(), &ctrlTab);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
    EXPECT_FALSE(sheet.ReactivateCurrentPage());
    EXPECT_GE(page->leaves, 4);

    page->refuse = false;
    EXPECT_TRUE(sheet.ReactivateCurrentPage());
    sheet.Tabs()->tabBar()->setCurrentIndex(2);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
}

TEST_F(ConfigSheetTest, FileOperationsButtonsPostToTheView)
{
    struct View : QObject, CommandTarget, MessageReceiver
    {
        std::vector<int> commands;
        int patches = 0;
        bool OnCommand(int id) override
        {
            commands.push_back(id);
            return true;
        }
        LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
        {
            patches += m.id == msg::DoPatch;
            return 0;
        }
        void customEvent(QEvent* e) override { dispatchRegistered(e); }
    } target;
    for (int level : {0, 2}) {
        host.serviceFeatures = level;
        CConfigTimeFiles page(&target, host.HasServiceFeature(1));
        EXPECT_EQ(page.PatchButton()->isVisibleTo(&page), level != 0);
        page.SaveButton()->click();
        page.LoadButton()->click();
        page.PatchButton()->click();
        EXPECT_TRUE(target.commands.empty()); // posted, not called
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(target.commands, (std::vector<int>{57603, 57601}));
        target.commands.clear();
    }
    EXPECT_EQ(target.patches, 2);
}
