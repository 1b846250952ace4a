/*
 * A fixture that opens a parameter sheet over a loaded Tlm container with its main page active.
 * SetUpTestSuite loads the name tables once for the suite. SetUp resets the link names and points
 * the profile at a file in a temporary folder. It then loads the container and overwrites chosen
 * block fields, and only after that sets the device type, builds the pages and activates the main
 * page. TearDown undoes the link-name and profile changes so later tests start clean. Control and
 * Type reach a page control by id.
 */
#pragma once
// The K7, Tlm and NX main page in a parameter sheet over a Tlm unit's blocks (the sheet opened without
// a unit), with a scripted prompt and a profile of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMainCorvelle.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigMainCorvelle;

// A Tlm unit's blocks in a parameter sheet with the main page in front.
class MainCorvelleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }
    void SetUp() override
    {
        LinkNames::Reset();
        LinkNames::SetLinkOverIrDA(1);
        LinkNames::SetLinkModelName(QStringLiteral("Tlm"));
        // Settings written during a test go to a file in this test's temporary folder.
        Profile::UseFile(QDir(dir.path()).filePath(QStringLiteral("profile.ini")));
        doc.SetInstrumentType(7);
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_EQ(doc.LoadImage(ParamFixtures::CorvelleContainer(true), true), ImageLoad::Loaded);
        auto& b = doc.CorvelleBlocks();
        b.hwConfig.unitVariant = 1;
        b.hwConfig.hardwareValue1 = 0;
        b.hwConfig.hardwareValue2 = 1000000;
        b.hwConfig.hardwareFlagsB = {};
        b.opInfo.operatingCounter[1] = 0;
        b.user.optionsAFlags = {};
        b.user.optionsAFlags[CorvelleUserBlock::kARollingLog] = true;
        b.user.optionsBFlags = {};
        b.user.logIntervalSeconds = 60;
        // 3600 + 30 * 60 = 5400 seconds.
        b.user.transmissionIntervalSeconds = 3600 + 30 * 60;
        b.user.calibrationLevel = 505;
        b.user.telemetryAverageAlarm = 125;
        b.user.telemetryLowAlarm = 50;
        b.user.telemetryHighAlarm = 2000;
        b.user.userWord1 = 180;
        b.user.siteId = QStringLiteral("Pump house 2");
        b.chCal.calibrationDate[1] = OleDateTime::currentTime() - OleDateTimeSpan(10.0);
        b.commu.bandByte = 204;
        b.commu.ftpServer = QStringLiteral("ftp.example.net");
        b.commu.alarmNumber1 = QStringLiteral("+441234");
        sheet.SetDeviceType(7);
        sheet.BuildPages(&doc);
        // qobject_cast gives null when the sheet's main page is of another type; the next line
        // catches that.
        page = qobject_cast<Page*>(sheet.MainPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(sheet.SetActivePage(page));
    }
    void TearDown() override
    {
        LinkNames::Reset();
        Profile::UseFile({});
    }
    template <typename W> W* Control(int id) { return FindControlAs<W>(page, id); }
    // setText alone does not emit textEdited. Emitting it afterwards runs whatever the page
    // connects to user edits, as real typing would.
    void Type(int id, const QString& text)
    {
        Control<QLineEdit>(id)->setText(text);
        emit Control<QLineEdit>(id)->textEdited(text);
    }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    RecordingConfigHost host;
    QObject view;
    CConfigDoc doc;
    // Members are initialised in declaration order, so host and view exist before the sheet is
    // given their addresses.
    CConfigSheet sheet{QStringLiteral("Quorel Configuration"), nullptr, &host, &view};
    Page* page = nullptr;
};
