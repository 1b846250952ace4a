// A 5400 parameter container as a user meets it in the editor: opened from a file, edited on the main,
// gas-channel and LEL selection pages, saved, and opened again; the blocks the pages do not edit stay
// byte for byte.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "controls/ControlId.h"
#include "data/core/FileMan.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigGas5400.h"
#include "params/pages/ConfigLELSel5400.h"
#include "params/pages/ConfigMain5400.h"
#include "params/pages/LELSelectionCombo.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

namespace {

// The container's blocks by name and slot, as "NAME#slot" -> bytes.
std::map<QString, QByteArray> Blocks(const QByteArray& container)
{
    FileMan file;
    std::map<QString, QByteArray> out;
    if (!file.Parse(container))
        return out;
    std::map<QString, int> seen;
    for (int i = 0; i < file.GetBlockCount(); ++i) {
        const Block* block = file.GetBlockAt(i);
        out[block->GetName() + "#" + QString::number(seen[block->GetName()]++)] = block->GetData();
    }
    return out;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Container5400RoundTrip, OpenedEditedSavedAndReopened)
{
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    host.comms = &comms;
    host.dataFolder = dir.path();
    host.serviceFeatures = 1 << 1;

    // The file: the builder's two-channel container with LEL selection on and channel 0 enabled.
    QByteArray original;
    {
        CConfigDoc maker;
        maker.SetInstrumentType(6);
        ASSERT_EQ(maker.LoadImage(ParamFixtures::Q5400Container(2), true), ImageLoad::Loaded);
        auto& b = maker.Q5400Blocks();
        b.link.featureFlags[QR5400SourceLinkBlock::kLelSelection] = true;
        for (auto& channel : b.chConfig)
            channel.sensorFlags[QR5400ChCfgBlock::kPellistor] = false;
        b.chConfig[0].sensorFlags[QR5400ChCfgBlock::kChannelPresent] = true;
        b.chConfig[0].sensorFlags[QR5400ChCfgBlock::kDualRange] = false;
        b.chConfig[0].sensorFlags[QR5400ChCfgBlock::kHighLatchingRequired] = false;
        b.chConfig[0].firstRangePlaces = 1;
        b.chConfig[0].upperRange = 1000;
        b.chConfig[0].channelText = QStringLiteral("Channel 1"); // the tab reads the 4-character text
        b.chConfig[1].sensorFlags[QR5400ChCfgBlock::kChannelPresent] = false;
        b.chUser[0].highLatchingAlarm = 200;
        b.chUser[0].highNonLatchingAlarm = 100;
        b.user.logIntervalSeconds = 60;
        b.user.lelGasName[2] = QStringLiteral("Propane");
        b.user.lelFactor[2] = 0.53f;
        maker.ExUserText() = QStringLiteral("Plant 4");
        maker.BuildQR5400Container(original);
    }
    const QString path = QDir(dir.path()).filePath("unit.cfg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(original);
    }

    CConfigDoc doc;
    auto view = std::make_unique<CConfig>(&doc, &host);
    view->OnInitialUpdate();
    view->SetReadFromUnit(false);
    prompt.queueFile(path);
    view->OnOpenConfigFile();
    ASSERT_EQ(view->GetDeviceType(), 6);
    CConfigSheet* sheet = view->Sheet();
    EXPECT_EQ(sheet->TabTitles(),
              (QStringList{"Manufacturing", "Main", "CO", "LEL Gas Selection", "File Operations"}));

    // Saved without a change: the file's bytes.
    const QString same = QDir(dir.path()).filePath("same.cfg");
    prompt.queueFile(same);
    view->OnSaveConfigFile();
    EXPECT_EQ(ReadAll(same), original);

    // Edits on three pages, as a user makes them.
    auto* main = qobject_cast<CConfigMain5400*>(sheet->MainPage());
    ASSERT_TRUE(sheet->SetActivePage(main));
    EXPECT_EQ(FindControlAs<QLineEdit>(main, CConfigMain5400::IDC_SITE)->text(), "Plant 4");
    FindControlAs<QLineEdit>(main, CConfigMain5400::IDC_SITE)->setText("Plant 5");
    FindControlAs<QComboBox>(main, CConfigMain5400::IDC_LOG_INTERVAL)->setCurrentIndex(6);
    auto* gas = qobject_cast<CConfigGas5400*>(sheet->GasPages().front());
    ASSERT_TRUE(sheet->SetActivePage(gas));
    FindControlAs<QLineEdit>(gas, CConfigGas5400::kLevelIds[0])->setText("45.5");
    auto* lel = qobject_cast<CConfigLELSel5400*>(sheet->LelPage());
    ASSERT_TRUE(sheet->SetActivePage(lel));
    EXPECT_EQ(lel->List(1)->currentText(), "Propane");
    emit lel->List(1)->activated(lel->List(1)->findText("Butane"));
    const QString edited = QDir(dir.path()).filePath("edited.cfg");
    prompt.queueFile(edited);
    view->OnSaveConfigFile();
    EXPECT_TRUE(prompt.calls().size() == 3u) << prompt.calls().size();

    // Opened again in a new editor: the edits are there, and every other block is as it was.
    CConfigDoc again;
    auto second = std::make_unique<CConfig>(&again, &host);
    second->OnInitialUpdate();
    second->SetReadFromUnit(false);
    prompt.queueFile(edited);
    second->OnOpenConfigFile();
    ASSERT_EQ(second->GetDeviceType(), 6);
    const auto& b = again.Q5400Blocks();
    EXPECT_EQ(again.ExUserText(), "Plant 5");
    EXPECT_EQ(b.user.logIntervalSeconds, 1800);
    EXPECT_EQ(b.chUser[0].highLatchingAlarm, 455);
    EXPECT_EQ(b.chUser[0].highNonLatchingAlarm, 100);
    EXPECT_EQ(b.user.lelGasName[2], "Butane");
    EXPECT_EQ(b.user.lelFactor[2], 0.49f);
    const auto before = Blocks(original), after = Blocks(ReadAll(edited));
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : before) {
        if (name == "USER#0" || name == "EX_USER#0" || name == "CH_USER#0")
            continue;
        EXPECT_EQ(after.at(name), bytes) << name.toStdString();
    }
}
