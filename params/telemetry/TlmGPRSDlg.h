#pragma once
// CTlmGPRSDlg: dialog 483 "Tlm SIM Card Settings", the SIM card of a Tlm or NX unit: its access point
// name, account, PIN, and whether the unit takes its date and time from the network. The K7, Tlm and
// NX main page fills it, runs it and keeps what comes back (ConfigMainCorvelle.h).
//
// OK refuses a text whose code-page form does not fit its field in the unit, naming the field.
// The password and PIN edits hide their characters; neither is ever logged.
//
// Controls: edits 1962 access point name, 1964 user, 1966 password, 1967 PIN; check box 1976; labels
// 1961, 1965, 1963, 1959; OK 1, Cancel 2.
// Thread rule: user-interface thread only.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

class CTlmGPRSDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 483;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    enum ControlId : int
    {
        IDC_APN = 1962,
        IDC_USER = 1964,
        IDC_PASSWORD = 1966,
        IDC_PIN = 1967,
        IDC_NETWORK_TIME = 1976,
    };

    struct Values
    {
        QString apn;
        QString userName;
        QString password;
        QString pin;
        bool networkTime = true;
        bool operator==(const Values&) const = default;
    };

    explicit CTlmGPRSDlg(QWidget* parent = nullptr);

    void SetValues(const Values& values);
    Values GetValues() const { return m_values; }
    int DoModal();
    void OnOK();

private:
    Values m_values;
    QLineEdit* m_apn = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_pin = nullptr;
    QCheckBox* m_networkTime = nullptr;
};
