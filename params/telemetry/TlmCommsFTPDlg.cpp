/*
 * Builds the FTP settings dialog, which keeps its entries in m_values and the default-server
 * choice in m_useDefault. fromControls copies the widgets into that state. toControls copies the
 * state back and, whenever the flag is set, replaces the server with the current default. Calling
 * the two in that order is what makes the check box take effect. SetValues must run before
 * DoModal, since it also decides whether the box is enabled.
 */
#include "params/telemetry/TlmCommsFTPDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "params/pages/PageControls.h"
#include "params/telemetry/TlmDialogParts.h"
#include "params/telemetry/TlmSettingsRules.h"
#include "platform/Profile.h"

using PageControls::Label;
using PageControls::Make;
using PageControls::T;
namespace Rules = TlmSettingsRules;

CTlmCommsFTPDlg::CTlmCommsFTPDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kTemplateId);
    setWindowTitle(T("Tlm FTP Settings"));
    m_server = Make<QLineEdit>(this, IDC_SERVER);
    m_default = Make<QCheckBox>(this, IDC_USE_DEFAULT, T("Use Default FTP Server"));
    m_user = Make<QLineEdit>(this, IDC_USER);
    m_password = Make<QLineEdit>(this, IDC_PASSWORD);
    m_password->setEchoMode(QLineEdit::Password);
    m_phone1 = Make<QLineEdit>(this, IDC_PHONE1);
    m_phone2 = Make<QLineEdit>(this, IDC_PHONE2);
    m_server->setMinimumWidth(260);

    auto* grid = new QGridLayout;
    grid->addWidget(Label(this, 2019, "Tlm FTP Server IP Address"), 0, 0);
    grid->addWidget(m_server, 0, 1);
    grid->addWidget(m_default, 1, 1);
    grid->addWidget(Label(this, 1957, "Tlm FTP Username"), 2, 0);
    grid->addWidget(m_user, 2, 1);
    grid->addWidget(Label(this, 1958, "Tlm FTP Password"), 3, 0);
    grid->addWidget(m_password, 3, 1);
    grid->addWidget(Label(this, 1961, "Cell Phone Numbers for Alarm Messages"), 4, 0, 1, 2);
    auto* phones = new QHBoxLayout;
    phones->addWidget(m_phone1);
    phones->addWidget(m_phone2);
    grid->addLayout(phones, 5, 0, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(TlmDialogParts::OkCancel(this, kIdOk, kIdCancel, [this] { OnOK(); }));
    // This connects clicked rather than toggled. setChecked in toControls does not emit clicked,
    // so it does not re-enter OnUseDefault.
    connect(m_default, &QCheckBox::clicked, this, &CTlmCommsFTPDlg::OnUseDefault);
}

QString CTlmCommsFTPDlg::DefaultServer()
{
    // The setting is read again on every call and trimmed, so a value of only spaces counts as no
    // default.
    return Profile::GetString(QStringLiteral("Miscellaneous"), QStringLiteral("Default Tlm FTP Server"))
        .trimmed();
}

void CTlmCommsFTPDlg::SetValues(const Values& values)
{
    m_values = values;
    const QString builtIn = DefaultServer();
    m_useDefault = !builtIn.isEmpty() && m_values.server == builtIn;
    m_default->setEnabled(!builtIn.isEmpty());
    toControls();
}

void CTlmCommsFTPDlg::fromControls()
{
    m_values.server = m_server->text();
    m_values.userName = m_user->text();
    m_values.password = m_password->text();
    m_values.phone1 = m_phone1->text();
    m_values.phone2 = m_phone2->text();
    m_useDefault = m_default->isChecked();
}

void CTlmCommsFTPDlg::toControls()
{
    // While the flag is set, the server edit always shows the default, whatever was typed.
    // Unchecking leaves that default text in the edit, which becomes editable again.
    if (m_useDefault)
        m_values.server = DefaultServer();
    m_server->setText(m_values.server);
    m_server->setEnabled(!m_useDefault);
    m_default->setChecked(m_useDefault);
    m_user->setText(m_values.userName);
    m_password->setText(m_values.password);
    m_phone1->setText(m_values.phone1);
    m_phone2->setText(m_values.phone2);
}

void CTlmCommsFTPDlg::OnUseDefault()
{
    fromControls();
    toControls();
}

int CTlmCommsFTPDlg::DoModal()
{
    return exec();
}

void CTlmCommsFTPDlg::OnOK()
{
    // Reads the controls first, so the checks and GetValues both see the typed text. That text
    // stays in m_values even when a check refuses it.
    fromControls();
    const TlmDialogParts::Field fields[] = {
        {m_server, 2019, Rules::kFtpServerBytes},
        {m_user, 1957, Rules::kFtpUserBytes},
        {m_password, 1958, Rules::kFtpPasswordBytes},
    };
    if (!TlmDialogParts::AllFit(this, fields))
        return;
    // The two numbers are normalised and checked as one joined text. Two numbers that each fit on
    // their own can still be refused together. The message then names label 1961 and focuses the
    // first phone edit.
    if (!Rules::AlarmNumbersFit(Rules::NormalisePhone(m_values.phone1),
                                Rules::NormalisePhone(m_values.phone2))) {
        TlmDialogParts::TooLong(this, m_phone1, 1961);
        return;
    }
    done(kIdOk);
}
