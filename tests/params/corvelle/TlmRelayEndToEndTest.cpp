// The Tlm parameters end to end, as a new user meets them: a simulated Tlm unit behind the fake
// infrared relay on a loopback socket, the link object finding it, the editor reading it, the main
// page and the FTP and SIM-card dialogs edited, Write, then a second read that shows what was written.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "data/core/ParameterFields.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMainCorvelle.h"
#include "params/sheet/ConfigSheet.h"
#include "params/telemetry/TlmCommsFTPDlg.h"
#include "params/telemetry/TlmGPRSDlg.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/comms/link/LinkTestKit.h"
#include "tests/params/corvelle/DialogDriver.h"
#include "tests/params/corvelle/RelayEditorFixture.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/sim/LinkUnitImages.h"

using namespace linktest;
using namespace dialogdriver;
using Page = CConfigMainCorvelle;

namespace {

constexpr int kHwInfo = 0, kUser = 1, kCommu = 5;

// A "COMMU" image with readable settings and the sender flag set.
QByteArray CommuImage()
{
    TlmCommsBlock c;
    QByteArray image(TlmCommsBlock::kImageSize, '\0');
    image[472] = 1;
    image[483] = 5;
    ParameterFields::StoreChecksum(image);
    EXPECT_TRUE(c.FromBytes(image));
    c.ftpServer = QStringLiteral("198.51.100.20");
    c.ftpUser = QStringLiteral("unit");
    c.ftpPassword = QStringLiteral("old-ftp");
    c.apn = QStringLiteral("internet");
    c.simPin = QStringLiteral("0000");
    c.smtpServer = QStringLiteral("192.0.2.25:25");
    c.emailTo = QStringLiteral("alarms@example.com");
    c.alarmNumber1 = QStringLiteral("0400111222");
    EXPECT_TRUE(c.ToBytes(image));
    return image;
}

class TlmEditorOverRelay : public RelayEditorFixture
{
protected:
    TlmEditorOverRelay() : RelayEditorFixture(SimLinkUnit::Family::Tlm) {}
    void SetUp() override
    {
        PrepareUnit();
        QByteArray hw = unit.Block(kHwInfo);
        hw[89] = 1; // a telemetry unit
        fixture::PutText(hw, 12, QByteArray("1.30\0\0\0\0\0\0\0\0", 12)); // takes two alarm numbers
        ParameterFields::StoreChecksum(hw);
        unit.SetBlock(kHwInfo, hw);
        unit.SetBlock(kCommu, CommuImage());
        StartLink(QStringLiteral("Tlm"));
    }
    Page* Main() { return qobject_cast<Page*>(view.Sheet()->MainPage()); }
};

} // namespace

TEST_F(TlmEditorOverRelay, ReadEditWriteAndReadBack)
{
    Read();
    EXPECT_EQ(view.GetDeviceType(), 7);
    EXPECT_EQ(view.Sheet()->TabTitles(), (QStringList{"Manufacturing", "Main", "File Operations"}));
    ASSERT_TRUE(view.Sheet()->SetActivePage(Main()));
    EXPECT_EQ(Main()->Group(), CorvelleGroup::Tlm);

    // The main page: the site, a 2 min 5 s log interval and a 45-minute transmission interval.
    Edit(Main(), Page::IDC_SITE)->setText(QStringLiteral("North shaft"));
    Edit(Main(), Page::IDC_LOG_MINUTES)->setText(QStringLiteral("2"));
    Edit(Main(), Page::IDC_LOG_SECONDS)->setText(QStringLiteral("5"));
    Edit(Main(), Page::IDC_TX_HOURS)->setText(QStringLiteral("0"));
    Edit(Main(), Page::IDC_TX_MINUTES)->setText(QStringLiteral("45"));
    Edit(Main(), Page::IDC_HIGH_ALARM)->setText(QStringLiteral("35.5"));

    // The FTP dialog: a new account and a second alarm number; the SIM dialog: a new PIN, no network
    // time.
    OnDialog<CTlmCommsFTPDlg>([](CTlmCommsFTPDlg& d) {
        EXPECT_EQ(Edit(&d, CTlmCommsFTPDlg::IDC_SERVER)->text(), "198.51.100.20");
        EXPECT_EQ(Edit(&d, CTlmCommsFTPDlg::IDC_PHONE1)->text(), "0400111222");
        Edit(&d, CTlmCommsFTPDlg::IDC_USER)->setText("north-shaft");
        Edit(&d, CTlmCommsFTPDlg::IDC_PASSWORD)->setText("s3cret");
        Edit(&d, CTlmCommsFTPDlg::IDC_PHONE2)->setText("+61 (7) 5555-0101");
        FindControlAs<QPushButton>(&d, CTlmCommsFTPDlg::kIdOk)->click();
    });
    FindControlAs<QPushButton>(Main(), Page::IDC_FTP_SETTINGS)->click();
    OnDialog<CTlmGPRSDlg>([](CTlmGPRSDlg& d) {
        EXPECT_EQ(Edit(&d, CTlmGPRSDlg::IDC_APN)->text(), "internet");
        Edit(&d, CTlmGPRSDlg::IDC_PIN)->setText("2468");
        FindControlAs<QCheckBox>(&d, CTlmGPRSDlg::IDC_NETWORK_TIME)->setChecked(false);
        FindControlAs<QPushButton>(&d, CTlmGPRSDlg::kIdOk)->click();
    });
    FindControlAs<QPushButton>(Main(), Page::IDC_SIM_SETTINGS)->click();

    // Write: the unit commits "USER", "OP_INFO" and "COMMU"; the editor closes.
    view.OnWriteToInstrument();
    ASSERT_TRUE(
        WaitUntil([this] { return host.closed == 1 && view.GetCommsState() == CConfig::StateIdle; }, 20000));
    EXPECT_EQ(host.selfClosing, QStringList{"Configuration Uploaded OK"});
    EXPECT_EQ(unit.CommittedBlocks(), (std::vector<int>{1, 4, 5}));
    CorvelleUserBlock user;
    ASSERT_TRUE(user.FromBytes(unit.Block(kUser)));
    EXPECT_EQ(user.siteId, "North shaft");
    EXPECT_EQ(user.logIntervalSeconds, 125);
    EXPECT_EQ(user.transmissionIntervalSeconds, 45 * 60);
    EXPECT_EQ(user.telemetryHighAlarm, 355);
    EXPECT_FALSE(user.optionsBFlags[CorvelleUserBlock::kBNetworkTimeSync]);
    TlmCommsBlock commu;
    ASSERT_TRUE(commu.FromBytes(unit.Block(kCommu)));
    EXPECT_TRUE(ParameterFields::ChecksumMatches(unit.Block(kCommu)));
    EXPECT_EQ(commu.ftpUser, "north-shaft");
    EXPECT_EQ(commu.ftpPassword, "s3cret");
    EXPECT_EQ(commu.simPin, "2468");
    EXPECT_EQ(commu.alarmNumber2, "+61755550101");
    EXPECT_EQ(commu.smtpServer, "192.0.2.25:25"); // never confirmed: as read
    EXPECT_EQ(commu.bandByte, 5);
    EXPECT_EQ(commu.senderAddressFlag, 1);

    // Read back: the editor shows what the unit now holds.
    Read();
    ASSERT_TRUE(view.Sheet()->SetActivePage(Main()));
    EXPECT_EQ(Edit(Main(), Page::IDC_SITE)->text(), "North shaft");
    EXPECT_EQ(Edit(Main(), Page::IDC_LOG_MINUTES)->text(), "2");
    EXPECT_EQ(Edit(Main(), Page::IDC_LOG_SECONDS)->text(), "5");
    EXPECT_EQ(Edit(Main(), Page::IDC_TX_MINUTES)->text(), "45");
    EXPECT_EQ(Edit(Main(), Page::IDC_HIGH_ALARM)->text(), "35.5");
    EXPECT_EQ(doc.CorvelleBlocks().commu.ftpUser, "north-shaft");
    EXPECT_EQ(doc.CorvelleBlocks().commu.alarmNumber2, "+61755550101");
    OnDialog<CTlmGPRSDlg>([](CTlmGPRSDlg& d) {
        EXPECT_EQ(Edit(&d, CTlmGPRSDlg::IDC_PIN)->text(), "2468");
        EXPECT_FALSE(FindControlAs<QCheckBox>(&d, CTlmGPRSDlg::IDC_NETWORK_TIME)->isChecked());
        FindControlAs<QPushButton>(&d, CTlmGPRSDlg::kIdCancel)->click();
    });
    FindControlAs<QPushButton>(Main(), Page::IDC_SIM_SETTINGS)->click();
    // The unit's calibration is overdue: the page says so each time it comes to the front; nothing else
    // was said.
    QStringList boxes;
    for (const auto& c : prompt.calls())
        if (c.text != QStringLiteral("Warning -- User Calibration Due"))
            boxes << c.text;
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

// A high alarm typed below the low alarm is refused at Write with a message naming both, and nothing
// goes to the unit; corrected, the pair is written.
TEST_F(TlmEditorOverRelay, AHighAlarmBelowTheLowAlarmIsNotWritten)
{
    Read();
    ASSERT_TRUE(view.Sheet()->SetActivePage(Main()));
    ASSERT_EQ(Main()->Group(), CorvelleGroup::Tlm);
    Edit(Main(), Page::IDC_TX_HOURS)->setText(QStringLiteral("1"));
    prompt.clear();
    Edit(Main(), Page::IDC_HIGH_ALARM)->setText(QStringLiteral("1.0"));
    Edit(Main(), Page::IDC_LOW_ALARM)->setText(QStringLiteral("20.0"));
    view.OnWriteToInstrument();
    Spin(300); // time for a request to reach the unit, had one gone
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text,
              "The High Alarm (1.0) is below the Low Alarm (20.0). The High Alarm must not be below the Low Alarm.");
    EXPECT_TRUE(unit.CommittedBlocks().empty());
    EXPECT_EQ(host.closed, 0);

    Edit(Main(), Page::IDC_HIGH_ALARM)->setText(QStringLiteral("25.0"));
    view.OnWriteToInstrument();
    ASSERT_TRUE(
        WaitUntil([this] { return host.closed == 1 && view.GetCommsState() == CConfig::StateIdle; }, 20000));
    EXPECT_EQ(unit.CommittedBlocks(), (std::vector<int>{1, 4, 5}));
    CorvelleUserBlock user;
    ASSERT_TRUE(user.FromBytes(unit.Block(kUser)));
    EXPECT_EQ(user.telemetryHighAlarm, 250);
    EXPECT_EQ(user.telemetryLowAlarm, 200);
}
