// Backup copies of a unit's parameter file: names, the local model and the selection dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "controls/ControlId.h"
#include "data/core/FileMan.h"
#include "params/backup/CfgBackupSelectionDlg.h"
#include "params/backup/LocalFilesBackupSelectionModel.h"
#include "platform/ScriptedPrompt.h"
#include "tests/params/telemetry/TelemetryFixtures.h"

using namespace kestrane::trelvix::config::backup;

namespace {

TEST(BackupNames, CopyNamesCurrentNamesAndListTexts)
{
    const std::pair<const char*, bool> names[] = {
        {"2024_03_01_10_15_00_UNIT7.cfg", true},  {"UNIT7.cfg", false}, // no date prefix
        {"2024_03_01_10_15_00_UNIT7.fcf", false},                       // not a ".cfg"
        {"2024_03_01_10_15_00_.cfg", false},                            // no name after the prefix
        {"2024-03-01_10_15_00_UNIT7.cfg", false}, {"abcd_03_01_10_15_00_UNIT7.cfg", false},
        {"2024_03_01_10_15_00_../x.cfg", false},  {"2024_03_01_10_15_00_a\\b.cfg", false},
        {"2024_03_01_10_15_00_a\nb.cfg", false},
    };
    for (const auto& [name, copy] : names)
        EXPECT_EQ(CAbstractBackupSelectionModel::IsCopyName(name), copy) << name;
    EXPECT_EQ(CAbstractBackupSelectionModel::CurrentFileName("2024_03_01_10_15_00_UNIT7.cfg"), "UNIT7.fcf");
    EXPECT_EQ(CAbstractBackupSelectionModel::CurrentFileName("UNIT7.fcf"), "UNIT7.fcf");
    EXPECT_EQ(CAbstractBackupSelectionModel::ListText("2024_03_02_09_00_05_UNIT7.cfg"),
              "Backup of UNIT7.cfg made 02/03/2024 09:00:05");
    // Newest first whatever order the search gave; refused names never listed.
    EXPECT_EQ(CAbstractBackupSelectionModel::SortedCopies({"2024_03_01_10_15_00_UNIT7.cfg", "UNIT7.cfg",
                                                           "2024_03_02_09_00_05_UNIT7.cfg",
                                                           "2023_12_31_23_59_59_UNIT7.cfg"}),
              QStringList({"2024_03_02_09_00_05_UNIT7.cfg", "2024_03_01_10_15_00_UNIT7.cfg",
                           "2023_12_31_23_59_59_UNIT7.cfg"}));
}

class LocalBackups : public ::testing::Test
{
protected:
    void put(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QListWidget* list(CCfgBackupSelectionDlg& dlg)
    {
        return FindControlAs<QListWidget>(&dlg, CCfgBackupSelectionDlg::kList);
    }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    FileMan container;
};

TEST_F(LocalBackups, ARestoredCopyLeavesItsCurrentNameBesideTheCopies)
{
    put("2024_03_01_10_15_00_UNIT7.cfg", TelemetryFixtures::Build({.site = "older"}));
    put("2024_03_02_09_00_05_UNIT7.cfg", TelemetryFixtures::Build({.site = "newer"}));
    put("UNIT7.cfg", "damaged");
    auto model = std::make_shared<CLocalFilesBackupSelectionModel>(&container, "UNIT7.cfg", dir.path());
    CCfgBackupSelectionDlg dlg(model);
    ASSERT_TRUE(dlg.OnInitDialog());
    ASSERT_EQ(list(dlg)->count(), 2);
    EXPECT_EQ(list(dlg)->item(0)->text(), "Backup of UNIT7.cfg made 02/03/2024 09:00:05");
    EXPECT_FALSE(FindControl(&dlg, CCfgBackupSelectionDlg::kIdOk)->isEnabled());
    EXPECT_EQ(dlg.NameText(), "UNIT7.cfg");

    list(dlg)->setCurrentRow(0);
    EXPECT_TRUE(FindControl(&dlg, CCfgBackupSelectionDlg::kIdOk)->isEnabled());
    EXPECT_EQ(dlg.NameText(), "2024_03_02_09_00_05_UNIT7.cfg");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), CCfgBackupSelectionDlg::kIdOk);
    EXPECT_EQ(model->GetCurrentName(), "UNIT7.fcf");
    EXPECT_EQ(dlg.NameText(), "UNIT7.fcf");
    EXPECT_TRUE(QFile::exists(dir.filePath("UNIT7.fcf")));
    ASSERT_NE(container.FindBlock("USER"), nullptr);
    EXPECT_TRUE(container.FindBlockData("USER")->mid(50, 5) == "newer");
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(LocalBackups, DamagedCopiesDropOutUntilNoneIsLeft)
{
    put("2024_03_01_10_15_00_UNIT7.cfg", "x");
    put("2024_03_02_09_00_05_UNIT7.cfg", "y");
    auto model = std::make_shared<CLocalFilesBackupSelectionModel>(&container, "", dir.path());
    CCfgBackupSelectionDlg dlg(model);
    ASSERT_TRUE(dlg.OnInitDialog());
    list(dlg)->setCurrentRow(0);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), 0); // stays open
    EXPECT_EQ(list(dlg)->count(), 1);
    EXPECT_EQ(model->Copies(), QStringList({"2024_03_01_10_15_00_UNIT7.cfg"}));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "The backup files is not usable, try another one");
    EXPECT_EQ(prompt.calls()[0].caption, "Error");

    list(dlg)->setCurrentRow(0);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), CCfgBackupSelectionDlg::kIdCancel);
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[1].text,
              "Unable to use any backup file to recover the instrument configuration");
    EXPECT_EQ(prompt.calls()[1].kind, "stop");
}

TEST_F(LocalBackups, NoCopiesLeaveOnlyCancel)
{
    put("UNIT7.cfg", "not a copy");
    auto model = std::make_shared<CLocalFilesBackupSelectionModel>(&container, "UNIT7.cfg", dir.path());
    CCfgBackupSelectionDlg dlg(model);
    ASSERT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(list(dlg)->count(), 0);
    EXPECT_FALSE(FindControl(&dlg, CCfgBackupSelectionDlg::kIdOk)->isEnabled());
}

} // namespace
