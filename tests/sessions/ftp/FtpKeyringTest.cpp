// The account dialog and the password store with a real keyring. Runs only inside
// run-with-keyring.sh, which gives it a D-Bus session and a gnome-keyring of its own.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "platform/ftp/FtpPasswordStore.h"
#include "sessions/FTPConnectDlg.h"

namespace {

using FtpPasswordStore::Status;

// Each test starts from a profile without its "FTP" section, so the dialog loads only what that
// test writes; edit and check look up a dialog control by its id and cast it to the widget type.
class KeyringTest : public ::testing::Test
{
protected:
    // The assertions stop the test before any keyring write unless the wrapper's temporary HOME
    // and private bus are in force.
    void SetUp() override
    {
        // Never the desktop's own keyring: the wrapper's private session must be in force.
        ASSERT_TRUE(qEnvironmentVariable("HOME").contains("tmp")) << "run through run-with-keyring.sh";
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        Profile::DeleteSection("FTP");
    }
    QLineEdit* edit(CFTPConnectDlg& d, int id) { return FindControlAs<QLineEdit>(&d, id); }
    QCheckBox* check(CFTPConnectDlg& d, int id) { return FindControlAs<QCheckBox>(&d, id); }
};

TEST_F(KeyringTest, PasswordsAreKeptPerServerAndUser)
{
    // The streamed message runs only when the assertion fails, so the repeated Write call that
    // supplies the error text does not run on success.
    ASSERT_EQ(FtpPasswordStore::Write("ftp.a", "u1", "one").status, Status::Ok)
        << FtpPasswordStore::Write("ftp.a", "u1", "one").error.toStdString();
    ASSERT_EQ(FtpPasswordStore::Write("ftp.a", "u2", "two").status, Status::Ok);
    EXPECT_EQ(FtpPasswordStore::Read("ftp.a", "u1").password, "one");
    // An upper-case server name with a trailing space still finds u2's entry, so server names are
    // matched regardless of case and surrounding space.
    EXPECT_EQ(FtpPasswordStore::Read("FTP.A ", "u2").password, "two");
    EXPECT_EQ(FtpPasswordStore::Read("ftp.b", "u1").status, Status::NotFound);
    EXPECT_EQ(FtpPasswordStore::Remove("ftp.a", "u1").status, Status::Ok);
    EXPECT_EQ(FtpPasswordStore::Read("ftp.a", "u1").status, Status::NotFound);
    // Removing an entry that is already gone still reports Ok.
    EXPECT_EQ(FtpPasswordStore::Remove("ftp.a", "u1").status, Status::Ok);
}

// The same through the keyring module the program loads (built beside the program).
TEST_F(KeyringTest, TheLoadedModuleKeepsPasswordsToo)
{
    // The empty folder at the end keeps this setting from reaching later tests in the same
    // process.
    FtpPasswordStore::SetModuleFolder(QStringLiteral(TRELVIX_BUILD_DIR "/app"));
    const auto written = FtpPasswordStore::Write("ftp.m", "u1", "module one");
    EXPECT_EQ(written.status, Status::Ok) << written.error.toStdString();
    EXPECT_EQ(FtpPasswordStore::Read("FTP.M", "u1").password, "module one");
    EXPECT_EQ(FtpPasswordStore::Remove("ftp.m", "u1").status, Status::Ok);
    EXPECT_EQ(FtpPasswordStore::Read("ftp.m", "u1").status, Status::NotFound);
    FtpPasswordStore::SetModuleFolder({});
}

TEST_F(KeyringTest, SavePasswordKeepsItInTheKeyringAndTheProfileEmpty)
{
    // The scripted prompt records every message box; the empty record checked after the first OK
    // shows that saving raised no message.
    ScriptedPrompt prompt;
    {
        CFTPConnectDlg d;
        d.OnInitDialog();
        check(d, CFTPConnectDlg::kUseDefault)->click();
        edit(d, CFTPConnectDlg::kServerEdit)->setText("ftp.site");
        edit(d, CFTPConnectDlg::kUserEdit)->setText("site7");
        edit(d, CFTPConnectDlg::kPasswordEdit)->setText("Secret123");
        check(d, CFTPConnectDlg::kSavePassword)->setChecked(true);
        d.OnOK();
    }
    EXPECT_TRUE(prompt.calls().empty());
    // The default "x" would come back if the key were missing, so the expected "" shows that the
    // key is written empty rather than left out.
    EXPECT_EQ(Profile::GetString("FTP", "Password", "x"), "");
    EXPECT_EQ(FtpPasswordStore::Read("ftp.site", "site7").password, "Secret123");
    {
        // A fresh dialog fills the password from the keyring, not from the profile.
        CFTPConnectDlg d;
        d.OnInitDialog();
        EXPECT_EQ(edit(d, CFTPConnectDlg::kPasswordEdit)->text(), "Secret123");
        EXPECT_TRUE(check(d, CFTPConnectDlg::kSavePassword)->isChecked());
        // Clearing "Save Password" takes it out of the keyring.
        check(d, CFTPConnectDlg::kSavePassword)->setChecked(false);
        d.OnOK();
        // Unchecking the box still hands the typed password to the caller for this connection;
        // only the stored copy goes.
        EXPECT_EQ(d.Password(), "Secret123");
    }
    EXPECT_EQ(FtpPasswordStore::Read("ftp.site", "site7").status, Status::NotFound);
    CFTPConnectDlg d;
    d.OnInitDialog();
    EXPECT_EQ(edit(d, CFTPConnectDlg::kPasswordEdit)->text(), "");
    EXPECT_FALSE(check(d, CFTPConnectDlg::kSavePassword)->isChecked());
}

// A password left in plain text in the profile by older settings.
TEST_F(KeyringTest, APlainProfilePasswordMovesIntoTheKeyring)
{
    Profile::WriteInt("FTP", "StdServer", 0);
    Profile::WriteString("FTP", "Server", "ftp.old");
    Profile::WriteString("FTP", "User", "old");
    Profile::WriteString("FTP", "Password", "legacy");
    CFTPConnectDlg d;
    // Only OnInitDialog runs here, with no OnOK, so the move into the keyring and the blanking of
    // the profile happen while the dialog loads.
    d.OnInitDialog();
    EXPECT_EQ(edit(d, CFTPConnectDlg::kPasswordEdit)->text(), "legacy");
    EXPECT_TRUE(check(d, CFTPConnectDlg::kSavePassword)->isChecked());
    EXPECT_EQ(Profile::GetString("FTP", "Password", "x"), "");
    EXPECT_EQ(FtpPasswordStore::Read("ftp.old", "old").password, "legacy");
}

} // namespace
