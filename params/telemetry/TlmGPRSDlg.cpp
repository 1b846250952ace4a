/*
 * Builds the SIM card dialog. SetValues fills the edits and keeps the values in m_values. OnOK
 * checks that each text fits its field in the unit and only then replaces m_values from the
 * controls. After a refusal or Cancel, GetValues still returns what SetValues was given.
 */
#include "params/telemetry/TlmGPRSDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "params/pages/PageControls.h"
#include "params/telemetry/TlmDialogParts.h"
#include "params/telemetry/TlmSettingsRules.h"

using PageControls::Label;
using PageControls::Make;
using PageControls::T;
namespace Rules = TlmSettingsRules;

CTlmGPRSDlg::CTlmGPRSDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kTemplateId);
    setWindowTitle(T("Tlm SIM Card Settings"));
    m_apn = Make<QLineEdit>(this, IDC_APN);
    m_user = Make<QLineEdit>(this, IDC_USER);
    m_password = Make<QLineEdit>(this, IDC_PASSWORD);
    m_pin = Make<QLineEdit>(this, IDC_PIN);
    m_password->setEchoMode(QLineEdit::Password);
    m_pin->setEchoMode(QLineEdit::Password);
    m_networkTime = Make<QCheckBox>(this, IDC_NETWORK_TIME, T("Network Date/Time Sync Enabled"));
    m_apn->setMinimumWidth(220);

    auto* grid = new QGridLayout;
    grid->addWidget(Label(this, 1961, "Tlm SIM Access Point Name (APN)"), 0, 0);
    grid->addWidget(m_apn, 0, 1);
    grid->addWidget(Label(this, 1965, "Tlm SIM Card Username"), 1, 0);
    grid->addWidget(m_user, 1, 1);
    grid->addWidget(Label(this, 1963, "Tlm SIM Card Password"), 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(Label(this, 1959, "Tlm SIM Card PIN Code"), 3, 0);
    grid->addWidget(m_pin, 3, 1);
    grid->addWidget(m_networkTime, 4, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(TlmDialogParts::OkCancel(this, kIdOk, kIdCancel, [this] { OnOK(); }));
}

void CTlmGPRSDlg::SetValues(const Values& values)
{
    m_values = values;
    m_apn->setText(values.apn);
    m_user->setText(values.userName);
    m_password->setText(values.password);
    m_pin->setText(values.pin);
    m_networkTime->setChecked(values.networkTime);
}

int CTlmGPRSDlg::DoModal()
{
    return exec();
}

void CTlmGPRSDlg::OnOK()
{
    // The fields are checked in this order. The label ids here name each field in the too-long
    // message.
    const TlmDialogParts::Field fields[] = {
        {m_apn, 1961, Rules::kApnBytes},
        {m_user, 1965, Rules::kSimUserBytes},
        {m_password, 1963, Rules::kSimPasswordBytes},
        {m_pin, 1959, Rules::kSimPinBytes},
    };
    if (!TlmDialogParts::AllFit(this, fields))
        return;
    // The braced list follows the member order of Values: apn, userName, password, pin,
    // networkTime.
    m_values = {m_apn->text(), m_user->text(), m_password->text(), m_pin->text(), m_networkTime->isChecked()};
    done(kIdOk);
}
