#include "sessions/FTPConnectDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ControlId.h"
#include "controls/LanguageFont.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/ftp/FtpPasswordStore.h"
#include "tables/Translation.h"

namespace {
const QString kSection = QStringLiteral("FTP");
} // namespace

CFTPConnectDlg::CFTPConnectDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kDialogId);
    auto* grid = new QGridLayout(this);
    auto addRow = [&](int row, int labelId, QLineEdit*& edit, int editId) {
        auto* label = new QLabel(this);
        SetControlId(label, labelId);
        edit = new QLineEdit(this);
        SetControlId(edit, editId);
        edit->setMinimumWidth(260);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
    };
    addRow(0, kServerLabel, m_serverEdit, kServerEdit);
    addRow(1, kUserLabel, m_userEdit, kUserEdit);
    addRow(2, kPasswordLabel, m_passwordEdit, kPasswordEdit);
    m_serverEdit->setMaxLength(kMaxServerLength);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_useDefaultCheck = new QCheckBox(this);
    SetControlId(m_useDefaultCheck, kUseDefault);
    m_saveCheck = new QCheckBox(this);
    SetControlId(m_saveCheck, kSavePassword);
    grid->addWidget(m_useDefaultCheck, 3, 1);
    grid->addWidget(m_saveCheck, 4, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    ok->setDefault(true);
    grid->addWidget(buttons, 5, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CFTPConnectDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_useDefaultCheck, &QCheckBox::clicked, this, &CFTPConnectDlg::OnUseDefaultServer);
}

QString CFTPConnectDlg::DefaultServer()
{
    return Profile::GetString(kSection, QStringLiteral("Default Server"), QString());
}

void CFTPConnectDlg::SetAccount(const QString& server, const QString& user, const QString& password)
{
    m_server = server;
    m_user = user;
    m_password = password;
}

int CFTPConnectDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CFTPConnectDlg::OnInitDialog()
{
    ApplyLanguageFontTo(this);
    setWindowTitle(TranslateText(QStringLiteral("Enter Account Details")));
    FindControl(this, kUserLabel)->setProperty("text", TranslateText(QStringLiteral("Username:")));
    FindControl(this, kPasswordLabel)->setProperty("text", TranslateText(QStringLiteral("Password:")));
    FindControl(this, kServerLabel)->setProperty("text", TranslateText(QStringLiteral("Server:")));
    FindControl(this, 1)->setProperty("text", TranslateText(QStringLiteral("OK")));
    FindControl(this, 2)->setProperty("text", TranslateText(QStringLiteral("Cancel")));
    m_useDefaultCheck->setText(TranslateText(QStringLiteral("Use Morvane Default Server")));
    m_saveCheck->setText(TranslateText(QStringLiteral("Save Password")));

    const QString callerServer = m_server;
    const QString callerUser = m_user;
    const QString callerPassword = m_password;
    m_useDefault = Profile::GetInt(kSection, QStringLiteral("StdServer"), 1) != 0;
    m_server = Profile::GetString(kSection, QStringLiteral("Server"), DefaultServer());
    if (m_useDefault)
        m_server = DefaultServer();
    m_user = Profile::GetString(kSection, QStringLiteral("User"), QString());
    m_password.clear();
    m_savePassword = false;
    m_keyringError.clear();

    // A password of an older profile, kept in clear: into the keyring, then out of the profile.
    const QString clear = Profile::GetString(kSection, QStringLiteral("Password"), QString());
    if (!clear.isEmpty()) {
        m_password = clear;
        m_savePassword = true; // the user asked to keep it; OK tries the keyring again
        const auto written = FtpPasswordStore::Write(m_server, m_user, clear);
        if (written.status == FtpPasswordStore::Status::Ok) {
            Profile::WriteString(kSection, QStringLiteral("Password"), QString());
        } else {
            m_keyringError = written.error;
        }
    } else if (!m_user.isEmpty() || !m_server.isEmpty()) {
        const auto read = FtpPasswordStore::Read(m_server, m_user);
        if (read.status == FtpPasswordStore::Status::Ok) {
            m_password = read.password;
            m_savePassword = true;
        } else if (read.status == FtpPasswordStore::Status::NoKeyring) {
            m_keyringError = read.error;
        }
    }
    // Without a stored one, the password given earlier in this run for the same account stays.
    if (m_password.isEmpty() && callerUser == m_user && callerServer == m_server)
        m_password = callerPassword;
    pushValues();
}

void CFTPConnectDlg::pushValues()
{
    m_serverEdit->setText(m_server.left(kMaxServerLength));
    m_serverEdit->setEnabled(!m_useDefault);
    m_userEdit->setText(m_user);
    m_passwordEdit->setText(m_password);
    m_useDefaultCheck->setChecked(m_useDefault);
    m_saveCheck->setChecked(m_savePassword);
}

void CFTPConnectDlg::readValues()
{
    m_server = m_serverEdit->text().left(kMaxServerLength);
    m_user = m_userEdit->text();
    m_password = m_passwordEdit->text();
    m_useDefault = m_useDefaultCheck->isChecked();
    m_savePassword = m_saveCheck->isChecked();
}

void CFTPConnectDlg::OnUseDefaultServer()
{
    readValues();
    if (m_useDefault)
        m_server = DefaultServer();
    pushValues();
}

void CFTPConnectDlg::OnOK()
{
    readValues();
    Profile::WriteString(kSection, QStringLiteral("Server"), m_server);
    Profile::WriteString(kSection, QStringLiteral("User"), m_user);
    Profile::WriteString(kSection, QStringLiteral("Password"), QString());
    Profile::WriteInt(kSection, QStringLiteral("StdServer"), m_useDefault ? 1 : 0);
    const auto stored = m_savePassword ? FtpPasswordStore::Write(m_server, m_user, m_password)
                                       : FtpPasswordStore::Remove(m_server, m_user);
    if (stored.status == FtpPasswordStore::Status::NoKeyring) {
        m_keyringError = stored.error;
        if (m_savePassword)
            Prompt::current().warning(
                TranslateText(QStringLiteral("The password could not be saved: the desktop's keyring is "
                                             "not available. It is used for this session only.")) +
                QStringLiteral("\n\n") + stored.error);
    }
    accept();
}
