// The telemetry settings dialogs opened from the K7, Tlm and NX main page as a user meets them: the
// FTP dialog's default server box, the phone numbers kept and the firmware message, the SIM-card
// dialog and the network time flag, the SMTP dialog's checks, what a confirmation, a Cancel and a
// failed check leave for the blocks, texts too long for the unit, and the buttons by model.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "params/telemetry/TlmCommsFTPDlg.h"
#include "params/telemetry/TlmGPRSDlg.h"
#include "params/telemetry/TlmSmtpDlg.h"
#include "tests/params/corvelle/CorvelleSheetKit.h"
#include "tests/params/corvelle/DialogDriver.h"

using namespace dialogdriver;

namespace {

// Sizes the widget to its size hint and runs pending events so that layout and painting are done
// before the grab. The image goes into the build directory, and a failed save is only a non-fatal
// expectation.
void Shot(QWidget& w, const char* name)
{
    w.adjustSize();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/") + QString::fromLatin1(name)));
}

// Every test starts from the same commu block with known account, SIM and SMTP values, firmware
// "1.27" and the sender flag set. The main page is in front.
class TlmDialogsTest : public MainCorvelleTest
{
protected:
    void SetUp() override
    {
        MainCorvelleTest::SetUp();
        auto& c = doc.CorvelleBlocks().commu;
        c.ftpUser = QStringLiteral("logger");
        c.ftpPassword = QStringLiteral("ftp-secret");
        c.apn = QStringLiteral("internet");
        c.simUser = QStringLiteral("sim");
        c.simPassword = QStringLiteral("sim-secret");
        c.simPin = QStringLiteral("1234");
        c.smtpServer = QStringLiteral("192.0.2.25:25");
        c.smtpUser = QStringLiteral("mailer");
        c.smtpPassword = QStringLiteral("smtp-secret");
        c.emailTo = QStringLiteral("alarms@example.com");
        c.emailFrom = QStringLiteral("unit7@example.com");
        c.senderAddressFlag = 1;
        // Firmware 1.27 is the lowest that takes two alarm numbers without the upgrade message.
        // 1.26 asks for one, so FTP tests that save two numbers stay silent here.
        doc.CorvelleBlocks().hwConfig.firmwareVersion = QStringLiteral("1.27");
        // Bringing another page forward and then the main page again makes the main page come to
        // the front after the values above are in the blocks.
        ASSERT_TRUE(sheet.SetActivePage(sheet.ManufacturePage()));
        ASSERT_TRUE(sheet.SetActivePage(page));
    }
    // Dialog entries reach this block only when the main page is left, so the tests read it after
    // OnKillActive or a page switch.
    const TlmCommsBlock& Commu() { return doc.CorvelleBlocks().commu; }
    // Changes the blocks while the main page is not in front (its leave writes them), then shows it.
    void Change(const std::function<void(ConfigDocCore::CorvelleSet&)>& change)
    {
        ASSERT_TRUE(sheet.SetActivePage(sheet.ManufacturePage()));
        change(doc.CorvelleBlocks());
        ASSERT_TRUE(sheet.SetActivePage(page));
    }
};

} // namespace

// Each OnDialog comes before the page call that opens the dialog, so its handler is in place when
// the dialog shows.
TEST_F(TlmDialogsTest, FtpSettingsConfirmedAndWrittenOnLeave)
{
    // No default server set: the box is cleared and disabled.
    OnDialog<CTlmCommsFTPDlg>([](CTlmCommsFTPDlg& d) {
        auto* box = FindControlAs<QCheckBox>(&d, CTlmCommsFTPDlg::IDC_USE_DEFAULT);
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(Edit(&d, CTlmCommsFTPDlg::IDC_SERVER)->text(), "ftp.example.net");
        EXPECT_EQ(Edit(&d, CTlmCommsFTPDlg::IDC_USER)->text(), "logger");
        EXPECT_EQ(Edit(&d, CTlmCommsFTPDlg::IDC_PHONE1)->text(), "+441234");
        Edit(&d, CTlmCommsFTPDlg::IDC_USER)->setText("site7");
        Edit(&d, CTlmCommsFTPDlg::IDC_PASSWORD)->setText("n3w");
        // The kept number drops the blanks at the ends, the inner blanks, the brackets and the
        // dashes: "  +44 (0)7700 900-123 " becomes "+4407700900123".
        Edit(&d, CTlmCommsFTPDlg::IDC_PHONE1)->setText("  +44 (0)7700 900-123 ");
        Edit(&d, CTlmCommsFTPDlg::IDC_PHONE2)->setText("0400 111 222");
        Press(&d, CTlmCommsFTPDlg::kIdOk);
    });
    page->OnFtpSettings();
    EXPECT_TRUE(prompt.calls().empty()); // firmware 1.27 takes two numbers
    // Leaving the page writes the confirmed entries. emailTo, which the FTP dialog does not hold,
    // stays as set up.
    ASSERT_TRUE(sheet.SetActivePage(sheet.ManufacturePage()));
    EXPECT_EQ(Commu().ftpUser, "site7");
    EXPECT_EQ(Commu().ftpPassword, "n3w");
    EXPECT_EQ(Commu().alarmNumber1, "+4407700900123");
    EXPECT_EQ(Commu().alarmNumber2, "0400111222");
    EXPECT_EQ(Commu().emailTo, "alarms@example.com");

    // Reopened after the leave: the confirmed values; Cancel keeps them in force.
    ASSERT_TRUE(sheet.SetActivePage(page));
    OnDialog<CTlmCommsFTPDlg>([](CTlmCommsFTPDlg& d) {
        EXPECT_EQ(Edit(&d, CTlmCommsFTPDlg::IDC_USER)->text(), "site7");
        Edit(&d, CTlmCommsFTPDlg::IDC_USER)->setText("ignored");
        // Cancel throws away "ignored", so the value confirmed before stays in force, and so does
        // the confirmed flag.
        Press(&d, CTlmCommsFTPDlg::kIdCancel);
    });
    page->OnFtpSettings();
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(Commu().ftpUser, "site7");
    EXPECT_TRUE(page->Telemetry().ftpConfirmed);
}

TEST_F(TlmDialogsTest, FtpDefaultServerAndTheFirmwareMessage)
{
    // The profile's default FTP server equals the block's server, so the dialog opens with the
    // default box checked and the server edit closed.
    Profile::WriteString(QStringLiteral("Miscellaneous"), QStringLiteral("Default Tlm FTP Server"),
                         QStringLiteral("203.0.113.5"));
    Change([](auto& b) {
        b.commu.ftpServer = QStringLiteral("203.0.113.5");
        b.hwConfig.firmwareVersion = QStringLiteral("1.26");
    });
    OnDialog<CTlmCommsFTPDlg>([](CTlmCommsFTPDlg& d) {
        auto* box = FindControlAs<QCheckBox>(&d, CTlmCommsFTPDlg::IDC_USE_DEFAULT);
        auto* server = Edit(&d, CTlmCommsFTPDlg::IDC_SERVER);
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(server->isEnabled());
        // Clearing the box opens the edit but keeps its text. Checking the box again puts the
        // default back over any typed server.
        box->click(); // cleared: the edit opens with its text kept
        EXPECT_TRUE(server->isEnabled());
        EXPECT_EQ(server->text(), "203.0.113.5");
        server->setText("198.51.100.7");
        box->click(); // checked again: back to the default
        EXPECT_EQ(server->text(), "203.0.113.5");
        box->click();
        server->setText("198.51.100.7");
        // A second number on firmware 1.26 brings up the upgrade message when OK is pressed.
        Edit(&d, CTlmCommsFTPDlg::IDC_PHONE2)->setText("0400");
        Shot(d, "params_tlm_ftp_dialog.png");
        Press(&d, CTlmCommsFTPDlg::kIdOk);
    });
    page->OnFtpSettings();
    // Firmware 1.26 and two numbers: the message, and both numbers stay.
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text,
              "To enter 2 cell phone numbers you will require a firmware upgrade on your Tlm");
    // The message is only a warning: the new server and the second number are still written on
    // leave.
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(Commu().ftpServer, "198.51.100.7");
    EXPECT_EQ(Commu().alarmNumber2, "0400");

    // One number only: no message, even on firmware 1.26.
    prompt.clear();
    OnDialog<CTlmCommsFTPDlg>([](CTlmCommsFTPDlg& d) {
        // With the second number gone, no message appears, even though the firmware is below 1.27.
        Edit(&d, CTlmCommsFTPDlg::IDC_PHONE2)->clear();
        Press(&d, CTlmCommsFTPDlg::kIdOk);
    });
    page->OnFtpSettings();
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(TlmDialogsTest, SimSettingsAndTheNetworkTimeFlag)
{
    // The flag lives in the user block, not in commu, so the SIM dialog reads it from there and
    // writes it back there.
    Change([](auto& b) { b.user.optionsBFlags[CorvelleUserBlock::kBNetworkTimeSync] = true; });
    OnDialog<CTlmGPRSDlg>([](CTlmGPRSDlg& d) {
        EXPECT_EQ(Edit(&d, CTlmGPRSDlg::IDC_APN)->text(), "internet");
        EXPECT_EQ(Edit(&d, CTlmGPRSDlg::IDC_PIN)->text(), "1234");
        auto* sync = FindControlAs<QCheckBox>(&d, CTlmGPRSDlg::IDC_NETWORK_TIME);
        EXPECT_TRUE(sync->isChecked());
        sync->click();
        Edit(&d, CTlmGPRSDlg::IDC_APN)->setText("telstra.m2m");
        // A PIN of 11 digits does not fit its 10 bytes: refused, naming the field; the dialog stays.
        Edit(&d, CTlmGPRSDlg::IDC_PIN)->setText("12345678901");
        Press(&d, CTlmGPRSDlg::kIdOk);
        EXPECT_TRUE(d.isVisible());
        // After the refusal the dialog is still open, so the corrected PIN can be confirmed in the
        // same session.
        Edit(&d, CTlmGPRSDlg::IDC_PIN)->setText("4321");
        Shot(d, "params_tlm_sim_dialog.png");
        Press(&d, CTlmGPRSDlg::kIdOk);
    });
    page->OnGprsSettings();
    // Exactly one prompt, from the refused 11-digit PIN. The second OK passed without a message.
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.endsWith("\nTlm SIM Card PIN Code"))
        << prompt.calls()[0].text.toStdString();
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(Commu().apn, "telstra.m2m");
    EXPECT_EQ(Commu().simPin, "4321");
    // Fields left untouched in the dialog keep their block values through OK and leave.
    EXPECT_EQ(Commu().simPassword, "sim-secret");
    // Clearing the box in the dialog clears the network time flag in the user block on leave.
    EXPECT_FALSE(doc.CorvelleBlocks().user.optionsBFlags[CorvelleUserBlock::kBNetworkTimeSync]);

    // Secrets are typed into password edits in every dialog.
    CTlmCommsFTPDlg ftp;
    CTlmGPRSDlg sim;
    CTlmSmtpDlg smtp;
    for (QLineEdit* e : {Edit(&ftp, CTlmCommsFTPDlg::IDC_PASSWORD), Edit(&sim, CTlmGPRSDlg::IDC_PASSWORD),
                         Edit(&sim, CTlmGPRSDlg::IDC_PIN), Edit(&smtp, CTlmSmtpDlg::IDC_PASSWORD)})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Edit(&sim, CTlmGPRSDlg::IDC_APN)->echoMode(), QLineEdit::Normal);
}

TEST_F(TlmDialogsTest, SmtpChecksConfirmationAndReopen)
{
    // A port below 25: the message as written, nothing confirmed, the block untouched on leave.
    OnDialog<CTlmSmtpDlg>([](CTlmSmtpDlg& d) {
        EXPECT_EQ(Edit(&d, CTlmSmtpDlg::IDC_SERVER)->text(), "192.0.2.25");
        EXPECT_EQ(Edit(&d, CTlmSmtpDlg::IDC_PORT)->text(), "25");
        EXPECT_EQ(Edit(&d, CTlmSmtpDlg::IDC_SENDER)->text(), "unit7@example.com");
        EXPECT_TRUE(Edit(&d, CTlmSmtpDlg::IDC_SENDER)->isEnabled());
        Edit(&d, CTlmSmtpDlg::IDC_SERVER)->setText("Mail.Example.com");
        // Ports below 25 are refused. The recipient in upper case and the host name both pass, so
        // the port is the first and only check that fails.
        Edit(&d, CTlmSmtpDlg::IDC_PORT)->setText("24");
        Edit(&d, CTlmSmtpDlg::IDC_RECIPIENT)->setText("Ops@Example.com");
        Press(&d, CTlmSmtpDlg::kIdOk);
    });
    page->OnSmtpSettings();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Invalid SMTP port!");
    // A refused OK leaves nothing confirmed, so leaving the page keeps the block's server and
    // recipient as they were.
    EXPECT_FALSE(page->Telemetry().smtpConfirmed);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(Commu().smtpServer, "192.0.2.25:25");
    EXPECT_EQ(Commu().emailTo, "alarms@example.com");

    // Reopened: what was typed, to mend; port 587 passes. Upper case is stored as typed.
    OnDialog<CTlmSmtpDlg>([](CTlmSmtpDlg& d) {
        // The dialog opens again with the refused entries as typed, not with the block's values,
        // so they can be corrected.
        EXPECT_EQ(Edit(&d, CTlmSmtpDlg::IDC_PORT)->text(), "24");
        Edit(&d, CTlmSmtpDlg::IDC_PORT)->setText("587");
        Edit(&d, CTlmSmtpDlg::IDC_SENDER)->setText("Unit8@Example.com");
        Press(&d, CTlmSmtpDlg::kIdOk);
    });
    page->OnSmtpSettings();
    EXPECT_TRUE(page->Telemetry().smtpConfirmed);
    OnDialog<CTlmSmtpDlg>([](CTlmSmtpDlg& d) {
        EXPECT_EQ(Edit(&d, CTlmSmtpDlg::IDC_SENDER)->text(), "Unit8@Example.com");
        EXPECT_EQ(Edit(&d, CTlmSmtpDlg::IDC_RECIPIENT)->text(), "Ops@Example.com");
        Shot(d, "params_tlm_smtp_dialog.png");
        Press(&d, CTlmSmtpDlg::kIdCancel);
    });
    // Cancel after a confirmed OK keeps the confirmed values, and leaving the page writes them
    // with their case unchanged.
    page->OnSmtpSettings();
    ASSERT_TRUE(page->OnKillActive());
    // Server and port are joined again into one "server:port" string.
    EXPECT_EQ(Commu().smtpServer, "Mail.Example.com:587");
    EXPECT_EQ(Commu().emailTo, "Ops@Example.com");
    EXPECT_EQ(Commu().emailFrom, "Unit8@Example.com");
    // The password was never edited, so it keeps its value through both dialogs and the leave.
    EXPECT_EQ(Commu().smtpPassword, "smtp-secret");
    // Still the one port message: the second OK and the Cancel said nothing.
    EXPECT_EQ(prompt.calls().size(), 1u);

    // A unit without a sender: the edit is closed and the block's sender stays as read.
    Change([](auto& b) { b.commu.senderAddressFlag = 0; });
    OnDialog<CTlmSmtpDlg>([](CTlmSmtpDlg& d) {
        EXPECT_FALSE(Edit(&d, CTlmSmtpDlg::IDC_SENDER)->isEnabled());
        // When the sender flag is 0, the sender edit opens empty and closed. OK then does not
        // clear the sender stored in the block.
        EXPECT_TRUE(Edit(&d, CTlmSmtpDlg::IDC_SENDER)->text().isEmpty());
        Press(&d, CTlmSmtpDlg::kIdOk);
    });
    page->OnSmtpSettings();
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(Commu().emailFrom, "Unit8@Example.com");

    // A user name of 21 characters: "Invalid User name!" from the page's checks.
    prompt.clear();
    OnDialog<CTlmSmtpDlg>([](CTlmSmtpDlg& d) {
        // The SMTP user name may be at most 20 characters, so 21 fails that check.
        Edit(&d, CTlmSmtpDlg::IDC_USER)->setText(QString(21, u'u'));
        Press(&d, CTlmSmtpDlg::kIdOk);
    });
    page->OnSmtpSettings();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Invalid User name!");
}

TEST_F(TlmDialogsTest, SmtpDefaultServer)
{
    Profile::WriteString(QStringLiteral("Miscellaneous"), QStringLiteral("Default Tlm SMTP Server"),
                         QStringLiteral("192.0.2.25"));
    // This drives the dialog directly, without the page. SetValues takes the "server:port" string
    // and four further fields, all empty here.
    CTlmSmtpDlg d;
    d.SetValues({QStringLiteral("192.0.2.25:25"), {}, {}, {}, {}}, false);
    EXPECT_TRUE(d.IsDefaultServer());
    EXPECT_FALSE(Edit(&d, CTlmSmtpDlg::IDC_SERVER)->isEnabled());
    EXPECT_FALSE(Edit(&d, CTlmSmtpDlg::IDC_PORT)->isEnabled());
    // Pressing the box clears "use default" and opens the port edit. Pressing it again sets the
    // port back to the default's 25 and drops the typed 2525.
    Press(&d, CTlmSmtpDlg::IDC_USE_DEFAULT);
    EXPECT_TRUE(Edit(&d, CTlmSmtpDlg::IDC_PORT)->isEnabled());
    Edit(&d, CTlmSmtpDlg::IDC_PORT)->setText("2525");
    Press(&d, CTlmSmtpDlg::IDC_USE_DEFAULT);
    EXPECT_EQ(Edit(&d, CTlmSmtpDlg::IDC_PORT)->text(), "25");

    // The same server on port 587 is not the default. The box stays enabled anyway, because a
    // default is set in the profile.
    d.SetValues({QStringLiteral("192.0.2.25:587"), {}, {}, {}, {}}, false);
    EXPECT_FALSE(d.IsDefaultServer());
    EXPECT_TRUE(FindControlAs<QCheckBox>(&d, CTlmSmtpDlg::IDC_USE_DEFAULT)->isEnabled());
}

TEST_F(TlmDialogsTest, ButtonsByModel)
{
    // The sheet is sized and shown so that isEnabled and the screenshot reflect a laid-out page.
    sheet.resize(1150, 600);
    sheet.show();
    for (int id : {Page::IDC_FTP_SETTINGS, Page::IDC_SIM_SETTINGS})
        EXPECT_TRUE(FindControlAs<QWidget>(page, id)->isEnabled()) << id;
    // isHidden is used here because the SMTP button is hidden explicitly. isVisible at the end
    // also needs the sheet to be on screen.
    EXPECT_TRUE(FindControlAs<QWidget>(page, Page::IDC_SMTP_SETTINGS)->isHidden());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_main_corvelle_tlm.png")));

    // With the link model set to "Corvelle" and unitVariant 0, bringing the page forward again
    // makes it rebuild its buttons. The FTP and SIM buttons are then disabled, and the SMTP button
    // stays out of view.
    LinkNames::SetLinkModelName(QStringLiteral("Corvelle"));
    doc.CorvelleBlocks().hwConfig.unitVariant = 0;
    ASSERT_TRUE(sheet.ReactivateCurrentPage());
    for (int id : {Page::IDC_FTP_SETTINGS, Page::IDC_SIM_SETTINGS})
        EXPECT_FALSE(FindControlAs<QWidget>(page, id)->isEnabled()) << id;
    EXPECT_FALSE(FindControlAs<QWidget>(page, Page::IDC_SMTP_SETTINGS)->isVisible());
}
