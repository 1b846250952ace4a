#pragma once
// CTlmSmtpDlg: dialog 492 "SMTP Account Details", the mail account a Tlm or NX unit sends its alarm
// e-mails through: server and port, user name, password, the recipient and (when the unit carries
// one) the sender. The K7, Tlm and NX main page fills it, runs it, checks what comes back and keeps it
// (ConfigMainCorvelle.h).
//
// The server and port are one text in the unit, "server:port": split at the first ":" into the two
// edits and joined again whenever the controls are read.
// "Use Default IP Address" (2026) puts the program's default server (the setting
// "Miscellaneous"/"Default Tlm SMTP Server"; ":25" is added when it names no port) in the two edits and
// locks them; it starts checked when the text is that default. With no default set, the box is
// cleared and disabled.
//
// OK refuses a text whose code-page form does not fit its field, naming the field; the user name is
// left to the page's own check ("Invalid User name!"). The sender edit is enabled only when the unit
// carries a sender. The password edit hides its characters; the password is never logged.
//
// Controls: edits 2032 server, 2034 port, 2030 user, 2031 password, 1417 recipient, 2033 sender; check
// box 2026; labels 2025, 1922, 2027, 2028, 2035 (recipient), 2036 (sender); OK 1, Cancel 2.
// Thread rule: user-interface thread only.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

class CTlmSmtpDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 492;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    enum ControlId : int
    {
        IDC_SERVER = 2032,
        IDC_PORT = 2034,
        IDC_USER = 2030,
        IDC_PASSWORD = 2031,
        IDC_RECIPIENT = 1417,
        IDC_SENDER = 2033,
        IDC_USE_DEFAULT = 2026,
    };

    struct Values
    {
        QString serverAndPort;
        QString userName;
        QString password;
        QString recipient;
        QString sender;
        bool operator==(const Values&) const = default;
    };

    explicit CTlmSmtpDlg(QWidget* parent = nullptr);

    // `senderInUse`: the unit carries a sender address (COMMU byte 472 is 1).
    void SetValues(const Values& values, bool senderInUse);
    Values GetValues() const { return m_values; }
    bool IsDefaultServer() const { return m_useDefault; }
    int DoModal();

    void OnUseDefault();
    void OnOK();

    // The program's default "server:port" (empty: none).
    static QString DefaultServer();

private:
    void fromControls();
    void toControls();

    Values m_values;
    bool m_useDefault = true;
    bool m_senderInUse = false;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_recipient = nullptr;
    QLineEdit* m_sender = nullptr;
    QCheckBox* m_default = nullptr;
};
