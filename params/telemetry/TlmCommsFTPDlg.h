#pragma once
// CTlmCommsFTPDlg: dialog 134 "Tlm FTP Settings", the FTP server a Tlm or NX unit sends its logs to,
// the account on it and the two phone numbers the unit sends alarm messages to. The K7, Tlm and NX
// main page fills it, runs it and keeps what comes back (ConfigMainCorvelle.h).
//
// "Use Default FTP Server" (1976) puts the program's default server (the setting
// "Miscellaneous"/"Default Tlm FTP Server") in the server edit and locks it; it starts checked when the
// server is that default. With no default set, the box is cleared and disabled.
//
// OK refuses a text whose code-page form does not fit its field in the unit, naming the field.
// The password edit hides its characters; the password is never logged.
//
// Controls: edits 1954 user, 1955 password, 1960 and 1962 phone numbers, 2020 server; check box 1976;
// labels 2019, 1957, 1958, 1961; OK 1, Cancel 2.
// Thread rule: user-interface thread only.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

class CTlmCommsFTPDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 134;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    enum ControlId : int
    {
        IDC_USER = 1954,
        IDC_PASSWORD = 1955,
        IDC_PHONE1 = 1960,
        IDC_PHONE2 = 1962,
        IDC_SERVER = 2020,
        IDC_USE_DEFAULT = 1976,
    };

    struct Values
    {
        QString server;
        QString userName;
        QString password;
        QString phone1;
        QString phone2;
        bool operator==(const Values&) const = default;
    };

    explicit CTlmCommsFTPDlg(QWidget* parent = nullptr);

    // The values shown; sets the default box from the server.
    void SetValues(const Values& values);
    // The entries (after kIdOk).
    Values GetValues() const { return m_values; }
    bool IsDefaultServer() const { return m_useDefault; }
    int DoModal();

    // The handlers (public for the tests, as a click runs them).
    void OnUseDefault();
    void OnOK();

    // The program's default FTP server (empty: none).
    static QString DefaultServer();

private:
    void fromControls();
    void toControls();

    Values m_values;
    bool m_useDefault = true;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_phone1 = nullptr;
    QLineEdit* m_phone2 = nullptr;
    QLineEdit* m_server = nullptr;
    QCheckBox* m_default = nullptr;
};
