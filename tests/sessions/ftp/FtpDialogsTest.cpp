// The log viewer, the multi-delete chooser and the account dialog without a keyring.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "platform/ftp/FtpTlsPolicy.h"
#include "sessions/FTPConnectDlg.h"
#include "sessions/LogViewer.h"
#include "sessions/MultiDelete.h"

namespace {

TEST(LogViewer, EveryByteIsOneCharacterZeroBytesShowAsQuestionMarks)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\r\nb\n", "a\r\r\nb\r\n"}, // a carriage return before the line feed stays
        {QByteArray("x\0y", 3), "x?y"},
        {"\xe9\xff", QString::fromUtf8("\xc3\xa9\xc3\xbf")}, // bytes 0xE9 and 0xFF as characters 233 and 255
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLogViewer::ViewerText(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST(LogViewer, ShowsTheFileScrolledToItsEndAndSaysWhenItCannotBeRead)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("LOG.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 500; ++i)
        f.write(QByteArray("line ") + QByteArray::number(i) + "\n");
    f.close();
    CLogViewer viewer(nullptr, f.fileName());
    ASSERT_TRUE(viewer.OnInitDialog());
    viewer.show();
    auto* edit = FindControl(&viewer, CLogViewer::kTextEdit);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(viewer.Text().endsWith("line 499\n"));

    ScriptedPrompt prompt;
    CLogViewer missing(nullptr, dir.filePath("none.txt"));
    EXPECT_EQ(missing.DoModal(), QDialog::Rejected);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.contains("none.txt"));
}

TEST(MultiDelete, ChosenTextsComeInListOrderAndNothingChosenIsStillOk)
{
    CMultiDelete d;
    d.SetNames({"c.log    01/01/2024  10:00", "a.log    01/01/2024  10:00", "b.log    01/01/2024  10:00"});
    auto* list = FindControlAs<QListWidget>(&d, CMultiDelete::kList);
    ASSERT_EQ(list->count(), 3);
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    d.OnDelete();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Chosen(), QStringList({"a.log    01/01/2024  10:00", "c.log    01/01/2024  10:00"}));

    CMultiDelete none;
    none.SetNames({"a.log"});
    none.OnDelete();
    EXPECT_EQ(none.result(), QDialog::Accepted);
    EXPECT_EQ(none.ChosenCount(), 0);
}

// No session bus at all: the keyring cannot be reached.
class AccountWithoutKeyring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        Profile::DeleteSection("FTP");
    }
    QString text(CFTPConnectDlg& d, int id) { return FindControlAs<QLineEdit>(&d, id)->text(); }
    QCheckBox* check(CFTPConnectDlg& d, int id) { return FindControlAs<QCheckBox>(&d, id); }
};

TEST_F(AccountWithoutKeyring, FirstUseOffersTheDefaultServer)
{
    Profile::WriteString("FTP", "Default Server", "ftp.telemetry.example");
    CFTPConnectDlg d;
    d.OnInitDialog();
    EXPECT_TRUE(check(d, CFTPConnectDlg::kUseDefault)->isChecked());
    EXPECT_FALSE(FindControl(&d, CFTPConnectDlg::kServerEdit)->isEnabled());
    EXPECT_EQ(text(d, CFTPConnectDlg::kServerEdit), "ftp.telemetry.example");
    EXPECT_EQ(text(d, CFTPConnectDlg::kUserEdit), "");
    EXPECT_EQ(text(d, CFTPConnectDlg::kPasswordEdit), "");
    EXPECT_FALSE(check(d, CFTPConnectDlg::kSavePassword)->isChecked());
    EXPECT_EQ(FindControlAs<QLineEdit>(&d, CFTPConnectDlg::kPasswordEdit)->echoMode(), QLineEdit::Password);

    // Unchecking keeps the default address, now editable; OK stores it with StdServer 0.
    check(d, CFTPConnectDlg::kUseDefault)->click();
    EXPECT_TRUE(FindControl(&d, CFTPConnectDlg::kServerEdit)->isEnabled());
    EXPECT_EQ(text(d, CFTPConnectDlg::kServerEdit), "ftp.telemetry.example");
    FindControlAs<QLineEdit>(&d, CFTPConnectDlg::kUserEdit)->setText("site7");
    d.OnOK();
    EXPECT_EQ(Profile::GetString("FTP", "Server"), "ftp.telemetry.example");
    EXPECT_EQ(Profile::GetInt("FTP", "StdServer", 1), 0);
    EXPECT_EQ(Profile::GetString("FTP", "User"), "site7");
}

// A deployment without a default server: the server is typed at once. The check stayed ticked over
// a greyed, empty server edit, and OK then refused the empty address.
TEST_F(AccountWithoutKeyring, WithoutADefaultServerTheServerIsTypedAtOnce)
{
    struct Case
    {
        const char* what;
        const char* storedServer; // nullptr: first use
        int stdServer;            // -1: not stored
    } const cases[] = {
        {"first use", nullptr, -1},
        {"a server kept with the default ticked", "127.0.0.1:2121", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Profile::DeleteSection("FTP");
        if (c.storedServer)
            Profile::WriteString("FTP", "Server", c.storedServer);
        if (c.stdServer >= 0)
            Profile::WriteInt("FTP", "StdServer", c.stdServer);
        CFTPConnectDlg d;
        d.OnInitDialog();
        EXPECT_FALSE(check(d, CFTPConnectDlg::kUseDefault)->isChecked());
        EXPECT_FALSE(check(d, CFTPConnectDlg::kUseDefault)->isEnabled());
        EXPECT_TRUE(FindControl(&d, CFTPConnectDlg::kServerEdit)->isEnabled());
        EXPECT_EQ(text(d, CFTPConnectDlg::kServerEdit), c.storedServer ? c.storedServer : "");
        FindControlAs<QLineEdit>(&d, CFTPConnectDlg::kServerEdit)->setText("ftp.site.example");
        FindControlAs<QLineEdit>(&d, CFTPConnectDlg::kUserEdit)->setText("site7");
        d.OnOK();
        EXPECT_EQ(d.Server(), "ftp.site.example");
        EXPECT_EQ(Profile::GetString("FTP", "Server"), "ftp.site.example");
        EXPECT_EQ(Profile::GetInt("FTP", "StdServer", 1), 0);
    }
}

TEST_F(AccountWithoutKeyring, APasswordToSaveIsRefusedClearlyAndNeverWrittenInClear)
{
    ScriptedPrompt prompt;
    CFTPConnectDlg d;
    d.OnInitDialog();
    check(d, CFTPConnectDlg::kUseDefault)->click();
    FindControlAs<QLineEdit>(&d, CFTPConnectDlg::kServerEdit)->setText("127.0.0.1:2121");
    FindControlAs<QLineEdit>(&d, CFTPConnectDlg::kUserEdit)->setText("site7");
    FindControlAs<QLineEdit>(&d, CFTPConnectDlg::kPasswordEdit)->setText("Secret123");
    check(d, CFTPConnectDlg::kSavePassword)->setChecked(true);
    d.OnOK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Password(), "Secret123"); // this run still connects with it
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.contains("keyring"));
    EXPECT_FALSE(prompt.calls()[0].text.contains("Secret123"));
    EXPECT_TRUE(Profile::Contains("FTP", "Password"));
    EXPECT_EQ(Profile::GetString("FTP", "Password", "x"), "");

    // Next opening: nothing stored, so the check is clear, but the password this run confirmed stays.
    CFTPConnectDlg again;
    again.SetAccount(d.Server(), d.User(), d.Password());
    again.OnInitDialog();
    EXPECT_EQ(text(again, CFTPConnectDlg::kPasswordEdit), "Secret123");
    EXPECT_FALSE(check(again, CFTPConnectDlg::kSavePassword)->isChecked());
    EXPECT_FALSE(again.KeyringError().isEmpty());
}

TEST_F(AccountWithoutKeyring, APlainProfilePasswordStaysUntilAKeyringTakesIt)
{
    Profile::WriteInt("FTP", "StdServer", 0);
    Profile::WriteString("FTP", "Server", "127.0.0.1");
    Profile::WriteString("FTP", "User", "old");
    Profile::WriteString("FTP", "Password", "legacy");
    CFTPConnectDlg d;
    d.OnInitDialog();
    EXPECT_EQ(text(d, CFTPConnectDlg::kPasswordEdit), "legacy");
    EXPECT_EQ(Profile::GetString("FTP", "Password"), "legacy"); // not lost: no keyring took it
    EXPECT_FALSE(d.KeyringError().isEmpty());
}

TEST_F(AccountWithoutKeyring, TlsIsRequiredForNewServersAndPlainTextIsConfirmedOncePerServer)
{
    ScriptedPrompt prompt;
    const QString server = QStringLiteral("ftp.plain.example:2121");
    Profile::DeleteSection("FTP TLS");
    const auto open = [&](CFTPConnectDlg& d) {
        d.OnInitDialog();
        if (check(d, CFTPConnectDlg::kUseDefault)->isChecked())
            check(d, CFTPConnectDlg::kUseDefault)->click();
        FindControlAs<QLineEdit>(&d, CFTPConnectDlg::kServerEdit)->setText(server);
        d.OnServerChanged();
    };
    const auto note = [&](CFTPConnectDlg& d) {
        return FindControlAs<QLabel>(&d, CFTPConnectDlg::kTlsNote)->text();
    };
    // The explanation shows whole: the label is as tall as its wrapped text needs.
    const auto noteFits = [&](CFTPConnectDlg& d) {
        d.show();
        d.layout()->activate();
        auto* label = FindControlAs<QLabel>(&d, CFTPConnectDlg::kTlsNote);
        return label->height() >= label->heightForWidth(label->width());
    };

    // A new server: TLS required, and the dialog says what that means.
    CFTPConnectDlg first;
    open(first);
    QCheckBox* tls = check(first, CFTPConnectDlg::kRequireTls);
    EXPECT_TRUE(tls->isChecked());
    EXPECT_TRUE(tls->isEnabled());
    EXPECT_EQ(tls->text(), "Require an encrypted connection (TLS)");
    EXPECT_TRUE(note(first).contains("only over an encrypted connection")) << note(first).toStdString();
    EXPECT_TRUE(noteFits(first));

    // Unticked: the dialog says the password would travel in plain text and that it asks once; the
    // question has No as its default, and No keeps TLS and the dialog open.
    tls->setChecked(false);
    EXPECT_TRUE(note(first).contains("plain text")) << note(first).toStdString();
    EXPECT_TRUE(note(first).contains("asked once")) << note(first).toStdString();
    EXPECT_TRUE(noteFits(first)); // the longest one, once cut at the bottom
    prompt.queueAnswer(Prompt::Answer::No);
    first.OnOK();
    EXPECT_NE(first.result(), QDialog::Accepted);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "yesNo");
    EXPECT_TRUE(prompt.calls()[0].destructive);
    EXPECT_TRUE(prompt.calls()[0].text.contains(server)) << prompt.calls()[0].text.toStdString();
    EXPECT_TRUE(tls->isChecked());
    EXPECT_FALSE(FtpTlsPolicy::PlainConfirmed(server));
    EXPECT_EQ(FtpTlsPolicy::ModeFor(server), FtpTlsPolicy::Mode::Require);

    // Yes: confirmed for this server, stored with the account.
    tls->setChecked(false);
    prompt.queueAnswer(Prompt::Answer::Yes);
    first.OnOK();
    EXPECT_EQ(first.result(), QDialog::Accepted);
    EXPECT_TRUE(FtpTlsPolicy::PlainConfirmed(server));
    EXPECT_EQ(FtpTlsPolicy::ModeFor(server), FtpTlsPolicy::Mode::Try);

    // Once per server: the next opening shows the choice and asks nothing.
    prompt.clear();
    CFTPConnectDlg second;
    open(second);
    EXPECT_FALSE(check(second, CFTPConnectDlg::kRequireTls)->isChecked());
    second.OnOK();
    EXPECT_EQ(second.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.calls().empty());

    // A server that has used TLS keeps it: ticked, greyed, and said so.
    FtpTlsPolicy::RememberTlsUsed(server);
    CFTPConnectDlg third;
    open(third);
    EXPECT_TRUE(check(third, CFTPConnectDlg::kRequireTls)->isChecked());
    EXPECT_FALSE(check(third, CFTPConnectDlg::kRequireTls)->isEnabled());
    EXPECT_TRUE(note(third).contains("always required")) << note(third).toStdString();
    EXPECT_TRUE(noteFits(third));
    third.OnOK();
    EXPECT_EQ(FtpTlsPolicy::ModeFor(server), FtpTlsPolicy::Mode::Require);
    EXPECT_TRUE(prompt.calls().empty());
}

} // namespace
