// The telemetry browser's "Online Parameters" and "Locate Quorel Tlm" against a real FTP server,
// with the parameter editor's dialogs as the user sees them.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "controls/ControlId.h"
#include "controls/ShowHTML.h"
#include "params/backup/CfgBackupSelectionDlg.h"
#include "params/telemetry/OnlineParams.h"
#include "params/telemetry/TelemetrySettingsService.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/SelectFileDlg.h"
#include "tests/params/telemetry/TelemetryFixtures.h"
#include "tests/sessions/ftp/TlmFtpTestKit.h"

using namespace TlmFtpTestKit;
using namespace TelemetryFixtures;

namespace {

// Each test runs a CSelectFileDlg against a local FtpTestServer, with the settings service
// attached and ScriptedPrompt recording every message.
class UnitSettingsFtp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Emptying the temporary folder first lets the tests check which local files the actions
        // left behind.
        QDir(Paths::TempFolder()).removeRecursively();
        dlg.SetSettingsHost(&service);
    }
    // Starts the server with the given listing options, points the dialog at it and runs
    // OnInitDialog. A server that does not start stops the test and shows its error.
    void start(FtpTestServer::Options options = {})
    {
        ASSERT_TRUE(server.Start(options)) << server.Error().toStdString();
        dlg.SetAccount(server.Server(), FtpTestServer::kUser, FtpTestServer::kPassword);
        ASSERT_TRUE(dlg.OnInitDialog());
    }
    // Makes the single list entry with exactly this text current; more or fewer matches fail the
    // test.
    void select(const QString& text)
    {
        auto* list = FindControlAs<QListWidget>(&dlg, CSelectFileDlg::kList);
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->setCurrentItem(found.front());
    }
    // The user's edits in the online parameters dialog, then "Upload Parameters" (or Cancel).
    OnWindow<COnlineParams>* edit(std::map<int, QString> texts, bool upload = true)
    {
        // The hook runs when the online parameters dialog opens. It records each edited field's
        // shown text in shown before replacing it, then clicks Upload Parameters or Cancel.
        // Holding it in editor keeps it alive while OnOnlineParameters runs.
        editor = std::make_unique<OnWindow<COnlineParams>>([this, texts, upload](COnlineParams* d) {
            for (const auto& [id, text] : texts) {
                shown[id] = FindControlAs<QLineEdit>(d, id)->text();
                FindControlAs<QLineEdit>(d, id)->setText(text);
            }
            FindControlAs<QPushButton>(d, upload ? COnlineParams::kIdOk : COnlineParams::kIdCancel)->click();
        });
        return editor.get();
    }

    FtpTestServer server;
    ScriptedPrompt prompt;
    TelemetrySettingsService service;
    CSelectFileDlg dlg;
    std::unique_ptr<OnWindow<COnlineParams>> editor;
    std::map<int, QString> shown;
};

TEST_F(UnitSettingsFtp, TheCurrentFileIsEditedAndSentBackAsTheUnitsFcf)
{
    // current is kept to show that the server's .cfg is still the same byte for byte after the
    // upload.
    const QByteArray current = Build({});
    server.Put("UNIT7/UNIT7.cfg", current);
    // An older dated copy with another site name sits beside the current file; the edited values
    // must come from UNIT7.cfg, not from this copy.
    server.Put("UNIT7/2024_03_01_10_15_00_UNIT7.cfg", Build({.site = "old copy"}));
    // The same run is made once with MLSD listings and once with LIST. The server is restarted
    // each time and the previous run's .fcf removed, since an existing .fcf would itself be opened
    // for editing.
    for (FtpTestServer::Options options : {FtpTestServer::Options{}, FtpTestServer::Options{.mlsd = false}}) {
        SCOPED_TRACE(options.mlsd ? "MLSD" : "LIST");
        server.Stop();
        QFile::remove(server.Root() + "/UNIT7/UNIT7.fcf");
        prompt.clear();
        start(options);
        select("[UNIT7]");
        // Log 2 min 0 s becomes 120 s, the first phone keeps only its digits, and the 70-character
        // site is cut to 64.
        edit({{COnlineParams::kLogMinutes, "2"},
              {COnlineParams::kLogSeconds, "0"},
              {COnlineParams::kPhone1, "(02) 9876-5432"},
              {COnlineParams::kSiteId, QString(70, 'S')}});
        dlg.OnOnlineParameters();
        EXPECT_TRUE(prompt.calls().empty())
            << (prompt.calls().empty() ? "" : prompt.calls()[0].text.toStdString());
        EXPECT_EQ(dlg.StatusText(),
                  "FCF File has been uploaded! Changes will take affect at the next data transmission");
        // The dialog showed the Part's worked examples.
        EXPECT_EQ(shown[COnlineParams::kLogMinutes], "1");
        EXPECT_EQ(shown[COnlineParams::kLogSeconds], "35");

        EXPECT_EQ(server.Read("UNIT7/UNIT7.cfg"), current); // the server's current file is untouched
        const QByteArray sent = server.Read("UNIT7/UNIT7.fcf");
        const QByteArray user = BlockOf(sent, "USER");
        const QByteArray commu = BlockOf(sent, "COMMU");
        ASSERT_EQ(user.size(), 128);
        ASSERT_EQ(commu.size(), 512);
        EXPECT_EQ(U16(user, 12), 120);
        // The transmission interval was not edited and keeps its 5400 s.
        EXPECT_EQ(U32(user, 32), 5400u);
        EXPECT_EQ(U16(user, 30), 125); // 12.5 stays 12.5
        EXPECT_EQ(U16(user, 26), 55);
        EXPECT_EQ(U16(user, 28), 21);
        EXPECT_EQ(user.mid(50, 64), QByteArray(64, 'S'));
        EXPECT_EQ(std::uint8_t(user[120]), 0x5A); // bytes the dialog does not show are kept
        EXPECT_EQ(std::uint8_t(commu[483]), 210); // the band byte as read
        // The edited first phone replaces the old one and the second is kept, joined by the
        // semicolon and ended by a zero.
        EXPECT_EQ(commu.mid(484, 22), QByteArray("0298765432;0498765432\0", 22));
        // Blocks the dialog does not edit are sent exactly as read.
        EXPECT_EQ(BlockOf(sent, "OP_INFO"), BlockOf(current, "OP_INFO"));
        EXPECT_EQ(BlockOf(sent, "HW_INFO"), BlockOf(current, "HW_INFO"));
        // Locally the fetched ".cfg" became the ".fcf".
        EXPECT_FALSE(QFile::exists(Paths::TempFolder() + "/UNIT7.cfg"));
        EXPECT_TRUE(QFile::exists(Paths::TempFolder() + "/UNIT7.fcf"));
        // Another entry selected: the upload message gives way.
        select("[UNIT7]");
        // Clearing the current row between the two selections makes the second one a change of
        // current item again, and that change must reset the status text.
        FindControlAs<QListWidget>(&dlg, CSelectFileDlg::kList)->setCurrentRow(-1);
        select("[UNIT7]");
        EXPECT_EQ(dlg.StatusText(), "Select Tlm folder");
    }
}

// With a UNIT7.fcf already waiting, the editor opens that file instead of UNIT7.cfg and uploads to
// the same name. The pending site name survives, and the high alarm becomes 135 tenths.
TEST_F(UnitSettingsFtp, PendingSettingsAreEditedFurtherUnderTheirOwnName)
{
    server.Put("UNIT7/UNIT7.cfg", Build({}));
    server.Put("UNIT7/UNIT7.fcf", Build({.site = "pending"}));
    start();
    select("[UNIT7]");
    edit({{COnlineParams::kHighAlarm, "13.5"}});
    dlg.OnOnlineParameters();
    EXPECT_EQ(shown[COnlineParams::kHighAlarm], "12.5");
    const QByteArray user = BlockOf(server.Read("UNIT7/UNIT7.fcf"), "USER");
    EXPECT_EQ(user.mid(50, 7), "pending");
    EXPECT_EQ(U16(user, 30), 135);
}

// Cancelling the dialog writes no .fcf and leaves a status saying nothing changed.
TEST_F(UnitSettingsFtp, CancelChangesNothing)
{
    server.Put("UNIT7/UNIT7.cfg", Build({}));
    start();
    select("[UNIT7]");
    edit({{COnlineParams::kSiteId, "no"}}, false);
    dlg.OnOnlineParameters();
    EXPECT_EQ(dlg.StatusText(), "The cfg file has not been changed");
    EXPECT_FALSE(server.Exists("UNIT7/UNIT7.fcf"));
    // Another entry selected: the status no longer claims an upload.
    EXPECT_TRUE(prompt.calls().empty());
}

// A high alarm below the low alarm never reaches the unit's folder: "Upload Parameters" names the two
// levels and keeps the dialog open; Cancel then uploads nothing, and a corrected high alarm goes up.
// The unit's file already holds the inverted pair, and still opens.
TEST_F(UnitSettingsFtp, AHighAlarmBelowTheLowAlarmIsNotUploaded)
{
    // The file itself holds a low alarm of 30.0 above a high alarm of 12.5, and the editor must
    // still open it.
    server.Put("UNIT7/UNIT7.cfg", Build({.lowAlarm = 300})); // 30.0, above the high alarm's 12.5
    start();
    // The first pass cancels after the refusal, and the second corrects the high alarm to 35.0.
    // The cancelled pass uploads nothing, so the second pass opens UNIT7.cfg again.
    for (const bool corrected : {false, true}) {
        SCOPED_TRACE(corrected ? "corrected" : "cancelled");
        prompt.clear();
        select("[UNIT7]");
        bool stayedOpen = false;
        editor = std::make_unique<OnWindow<COnlineParams>>([&](COnlineParams* d) {
            shown[COnlineParams::kHighAlarm] = FindControlAs<QLineEdit>(d, COnlineParams::kHighAlarm)->text();
            FindControlAs<QLineEdit>(d, COnlineParams::kSiteId)->setText("North shaft");
            FindControlAs<QPushButton>(d, COnlineParams::kIdOk)->click();
            // Read right after the refused click: the dialog must still be visible so the user can
            // correct the entry.
            stayedOpen = d->isVisible();
            if (corrected) {
                FindControlAs<QLineEdit>(d, COnlineParams::kHighAlarm)->setText("35.0");
                FindControlAs<QPushButton>(d, COnlineParams::kIdOk)->click();
            } else {
                FindControlAs<QPushButton>(d, COnlineParams::kIdCancel)->click();
            }
        });
        dlg.OnOnlineParameters();
        EXPECT_EQ(shown[COnlineParams::kHighAlarm], "12.5");
        EXPECT_TRUE(stayedOpen);
        // Only the refused click shows a message; the corrected upload adds none.
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text, "The High Alarm (12.5) is below the Low Alarm (30.0). The High Alarm "
                                          "must not be below the Low Alarm.");
        if (!corrected) {
            EXPECT_FALSE(server.Exists("UNIT7/UNIT7.fcf"));
            continue;
        }
        // The upload carries the corrected high alarm, the unchanged low alarm and the site name
        // typed before the refusal.
        const QByteArray user = BlockOf(server.Read("UNIT7/UNIT7.fcf"), "USER");
        EXPECT_EQ(U16(user, 30), 350);
        EXPECT_EQ(U16(user, 28), 300);
        EXPECT_EQ(user.mid(50, 11), "North shaft");
    }
}

// The first call comes before any selection; the second selects a folder holding only a log file.
TEST_F(UnitSettingsFtp, NoConfigurationOrNoSelectionStopsWithAMessage)
{
    server.Put("UNIT8/UNIT8_0101.log", Pattern(300));
    start();
    dlg.OnOnlineParameters();
    select("[UNIT8]");
    dlg.OnOnlineParameters();
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[0].text, "Make a selection");
    EXPECT_EQ(prompt.calls()[1].text, "No CFG file(s) located on the FTP server");
}

// The current file lacks its USER block, so the dated copies are offered instead. Both are listed
// newest first with their dates written out, the damaged one included, and the chooser picks the
// last row.
TEST_F(UnitSettingsFtp, AFileWithoutItsUserBlockLeadsToTheBackupCopies)
{
    server.Put("UNIT7/UNIT7.cfg", Build({.withUser = false}));
    server.Put("UNIT7/2024_03_01_10_15_00_UNIT7.cfg", "damaged");
    server.Put("UNIT7/2024_02_01_10_15_00_UNIT7.cfg", Build({.site = "good copy"}));
    start();
    select("[UNIT7]");
    QStringList listed;
    OnWindow<CCfgBackupSelectionDlg> chooser([&](CCfgBackupSelectionDlg* d) {
        auto* list = FindControlAs<QListWidget>(d, CCfgBackupSelectionDlg::kList);
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // The last row is the February copy, the one that holds a valid file.
        list->setCurrentRow(list->count() - 1);
        FindControlAs<QPushButton>(d, CCfgBackupSelectionDlg::kIdOk)->click();
    });
    edit({{COnlineParams::kSiteId, "restored"}});
    dlg.OnOnlineParameters();
    EXPECT_EQ(listed, QStringList({"Backup of UNIT7.cfg made 01/03/2024 10:15:00",
                                   "Backup of UNIT7.cfg made 01/02/2024 10:15:00"}));
    // The dialog shows the chosen copy's values. The edited result goes up as UNIT7.fcf, and the
    // backup file itself is not changed.
    EXPECT_EQ(shown[COnlineParams::kSiteId], "good copy");
    const QByteArray user = BlockOf(server.Read("UNIT7/UNIT7.fcf"), "USER");
    EXPECT_EQ(user.mid(50, 8), "restored");
    EXPECT_EQ(server.Read("UNIT7/2024_02_01_10_15_00_UNIT7.cfg"), Build({.site = "good copy"}));
}

// Only UNIT7's current file gives a position; its backup with other co-ordinates is not used.
// UNIT8 has GPS off, UNIT9 a latitude of 0, UNITA no .cfg and UNITB a file that is not a
// container, and each gives its own message without a map.
TEST_F(UnitSettingsFtp, LocateOffersTheUnitsPositionOnTheMap)
{
    server.Put("UNIT7/UNIT7.cfg", Build({}));
    server.Put("UNIT7/2024_03_01_10_15_00_UNIT7.cfg", Build({.latitude = 1, .longitude = 2}));
    server.Put("UNIT8/UNIT8.cfg", Build({.gps = 0}));
    server.Put("UNIT9/UNIT9.cfg", Build({.latitude = 0}));
    server.Put("UNITA/UNITA_0101.log", Pattern(10));
    server.Put("UNITB/UNITB.cfg", "not a container");
    start();
    QString latitude, longitude, address;
    // The hook records what the map dialog shows, then rejects it so the test goes on.
    OnWindow<CShowHTML> map([&](CShowHTML* d) {
        latitude = d->LatitudeText();
        longitude = d->LongitudeText();
        address = d->MapAddress().toString();
        d->reject();
    });
    select("[UNIT7]");
    dlg.OnLocate();
    EXPECT_TRUE(prompt.calls().empty());
    // The co-ordinates show with six decimals. The map address holds both, with the comma encoded
    // as %2C, together with the site name.
    EXPECT_EQ(latitude, "-33.865143");
    EXPECT_EQ(longitude, "151.209900");
    EXPECT_TRUE(address.contains("q=-33.865143%2C151.209900")) << address.toStdString();
    EXPECT_TRUE(address.contains("Pump")) << address.toStdString();

    for (const char* unit : {"[UNIT8]", "[UNIT9]", "[UNITA]", "[UNITB]"}) {
        select(unit);
        dlg.OnLocate();
    }
    ASSERT_EQ(prompt.calls().size(), 4u);
    EXPECT_EQ(prompt.calls()[0].text, "GPS not enabled on the selected Quorel Tlm");
    EXPECT_EQ(prompt.calls()[1].text, "Format error in GPS Co-ordinates");
    EXPECT_EQ(prompt.calls()[2].text, "No CFG File was located on the FTP server");
    EXPECT_TRUE(prompt.calls()[3].text.contains("UNITB.cfg"));
    // Only UNIT7 opened the map.
    EXPECT_EQ(map.Count(), 1);
}

TEST_F(UnitSettingsFtp, AnUploadThatFailsSaysSoAndTheNextActionReconnects)
{
    server.Put("UNIT7/UNIT7.cfg", Build({}));
    start();
    select("[UNIT7]");
    // The server is stopped from inside the editor hook, after the file was fetched and before
    // Upload Parameters is clicked, so only the upload fails.
    editor = std::make_unique<OnWindow<COnlineParams>>([this](COnlineParams* d) {
        server.Stop(); // the server goes away while the user edits
        FindControlAs<QPushButton>(d, COnlineParams::kIdOk)->click();
    });
    dlg.OnOnlineParameters();
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text,
              "File transfer to the FTP server was unsuccessful, check your Internet connection");
    // The failed connection is dropped, so the next action has to connect again.
    EXPECT_EQ(dlg.Connection(), nullptr);
}

} // namespace
