#pragma once
// CFTPConnectDlg: dialog 479 "Enter Account Details", the telemetry FTP account (server, user,
// password) kept between runs.
//
// Profile section "FTP": "Server", "User", "StdServer" (use the default server, 1 by default) and
// "Default Server" (the deployment's default server address, empty unless set). Without a default
// server "Use Morvane Default Server" is cleared and greyed and the server edit takes the server. "Password"
// is always written empty: the password lives in the desktop's keyring under server and user
// (FtpPasswordStore). A password still found in clear in the profile is moved into the keyring as soon
// as the keyring takes it. "Save Password" shows whether the keyring holds one. Without a keyring the
// user is told so at OK, and the password serves this run only (the caller keeps it).
//
// TLS (FtpTlsPolicy, per server): check 2019 "Require an encrypted connection (TLS)", ticked for a
// new server; the text 2020 under it says what the check means for the server shown. A server that
// has used TLS keeps it required (the check is ticked and greyed). Unticking it for a server that
// never used TLS asks once, with No as the default, before user name and password may go to that
// server in plain text.
//
// Controls: 2002 server edit (label 2018 "Server:"), 1415 user edit (label 1918), 1416 password edit
// (hidden characters, label 1919), 1976 check "Use Morvane Default Server", 2017 check "Save
// Password", 2019 check "Require an encrypted connection (TLS)", 2020 its explanation, 1 "OK",
// 2 "Cancel".

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

class CFTPConnectDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDialogId = 479;
    static constexpr int kServerEdit = 2002;
    static constexpr int kServerLabel = 2018;
    static constexpr int kUserEdit = 1415;
    static constexpr int kUserLabel = 1918;
    static constexpr int kPasswordEdit = 1416;
    static constexpr int kPasswordLabel = 1919;
    static constexpr int kUseDefault = 1976;
    static constexpr int kSavePassword = 2017;
    static constexpr int kRequireTls = 2019;
    static constexpr int kTlsNote = 2020;
    static constexpr int kMaxServerLength = 256;

    explicit CFTPConnectDlg(QWidget* parent = nullptr);

    // Before DoModal: the account the caller remembers from earlier in this run. The profile's values
    // replace it when the dialog opens; the password is kept when the keyring gives none for the same
    // server and user.
    void SetAccount(const QString& server, const QString& user, const QString& password);
    // OnInitDialog, then the modal loop: QDialog::Accepted or QDialog::Rejected.
    int DoModal();

    QString Server() const { return m_server; }
    QString User() const { return m_user; }
    QString Password() const { return m_password; }
    bool UseDefaultServer() const { return m_useDefault; }
    bool SavePassword() const { return m_savePassword; }
    bool RequireTls() const { return m_requireTls; }
    // The keyring's message when it could not be reached at opening or at OK; empty otherwise.
    QString KeyringError() const { return m_keyringError; }

    static QString DefaultServer();

    void OnInitDialog();
    void OnUseDefaultServer();
    void OnOK();
    // The TLS check and its text follow the server shown.
    void OnServerChanged();

    // The explanation under the TLS check: the server has used TLS, TLS is required, or plain text
    // is allowed.
    static QString TlsNote(bool tlsUsed, bool requireTls);

private:
    void pushValues();
    void readValues();
    // Reads the policy of the server shown into the TLS check.
    void loadTlsPolicy();
    // Stores the TLS check for the server; false when the user declined plain text.
    bool storeTlsPolicy();

    QString m_server;
    QString m_user;
    QString m_password;
    bool m_useDefault = true;
    bool m_savePassword = false;
    bool m_requireTls = true;
    QString m_keyringError;

    QLineEdit* m_serverEdit;
    QLineEdit* m_userEdit;
    QLineEdit* m_passwordEdit;
    QCheckBox* m_useDefaultCheck;
    QCheckBox* m_saveCheck;
    QCheckBox* m_tlsCheck;
    QLabel* m_tlsNote;
};
