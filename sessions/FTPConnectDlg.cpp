/*
 * Asks for an FTP server, user name and password, and for whether to use the profile's default
 * server, keep the password and require TLS. DoModal fills the controls: OnInitDialog reads the
 * profile and the keyring into the m_ members, pushValues copies the members into the controls,
 * and loadTlsPolicy sets the TLS check from the stored per-server policy. The handlers read the
 * controls back with readValues before they act. OK settles the TLS policy first, asking before
 * plain text is allowed, and then writes the server, user and default choice to the profile and
 * stores the password in the keyring or removes it from there.
 */
#include "sessions/FTPConnectDlg.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "controls/ControlId.h"
#include "controls/LanguageFont.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/ftp/FtpPasswordStore.h"
#include "platform/ftp/FtpTlsPolicy.h"
#include "tables/Translation.h"

namespace {
// Profile section that holds Server, User, StdServer, Default Server and the older clear-text
// Password.
const QString kSection = QStringLiteral("FTP");
constexpr int kNoteWidth = 300; // pixels: the TLS explanation wraps at this width at the least
} // namespace

CFTPConnectDlg::CFTPConnectDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kDialogId);
    auto* grid = new QGridLayout(this);
    // Each row puts a label in column 0 and its edit in column 1; the labels stay empty until
    // OnInitDialog finds them by control id and gives them translated text.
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
    // The same limit is applied again in pushValues and readValues, so a longer stored server is
    // cut both when it is shown and when it is read back.
    m_serverEdit->setMaxLength(kMaxServerLength);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_useDefaultCheck = new QCheckBox(this);
    SetControlId(m_useDefaultCheck, kUseDefault);
    m_saveCheck = new QCheckBox(this);
    SetControlId(m_saveCheck, kSavePassword);
    m_tlsCheck = new QCheckBox(this);
    SetControlId(m_tlsCheck, kRequireTls);
    m_tlsNote = new QLabel(this);
    SetControlId(m_tlsNote, kTlsNote);
    m_tlsNote->setWordWrap(true);
    m_tlsNote->setMinimumWidth(kNoteWidth);
    m_tlsNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_useDefaultCheck, 3, 1);
    grid->addWidget(m_saveCheck, 4, 1);
    grid->addWidget(m_tlsCheck, 5, 1);
    grid->addWidget(m_tlsNote, 6, 1);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Ids 1 and 2 are how OnInitDialog finds these buttons to translate their captions.
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    ok->setDefault(true);
    grid->addWidget(buttons, 7, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CFTPConnectDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_useDefaultCheck, &QCheckBox::clicked, this, &CFTPConnectDlg::OnUseDefaultServer);
    connect(m_serverEdit, &QLineEdit::textChanged, this, &CFTPConnectDlg::OnServerChanged);
    // A toggle by the user always gets the not-yet-used note, because a server that has used TLS
    // has its check disabled and so cannot be toggled; loadTlsPolicy blocks this signal when it
    // sets the check itself.
    connect(m_tlsCheck, &QCheckBox::toggled, this,
            [this](bool on) { m_tlsNote->setText(TlsNote(false, on)); });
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
    // OnInitDialog runs before exec so that the members set by SetAccount are saved as the
    // caller's values before the profile overwrites them.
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
    m_tlsCheck->setText(TranslateText(QStringLiteral("Require an encrypted connection (TLS)")));
    // Room for the longest of the explanations, so that none is cut when the check changes.
    int noteHeight = 0;
    // The pair (true, false) is left out because a used server gets the same text whatever the
    // requirement.
    for (const auto& [used, require] :
         {std::pair{true, true}, std::pair{false, true}, std::pair{false, false}})
        noteHeight = std::max(noteHeight, m_tlsNote->fontMetrics()
                                              .boundingRect(QRect(0, 0, kNoteWidth, 10000), Qt::TextWordWrap,
                                                            TlsNote(used, require))
                                              .height());
    m_tlsNote->setMinimumHeight(noteHeight);

    // These are saved before the profile overwrites the members; they are used only when the
    // profile names the same account.
    const QString callerServer = m_server;
    const QString callerUser = m_user;
    const QString callerPassword = m_password;
    // Without a default server there is nothing to use: the server is typed.
    m_useDefault =
        Profile::GetInt(kSection, QStringLiteral("StdServer"), 1) != 0 && !DefaultServer().isEmpty();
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
        // The clear copy leaves the profile only once the keyring holds it; on failure it stays,
        // and the error is kept in m_keyringError.
        if (written.status == FtpPasswordStore::Status::Ok) {
            Profile::WriteString(kSection, QStringLiteral("Password"), QString());
        } else {
            m_keyringError = written.error;
        }
    } else if (!m_user.isEmpty() || !m_server.isEmpty()) {
        // The keyring is read only when there is an account to look up; a status other than Ok or
        // NoKeyring leaves the password empty and records no error.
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
    // pushValues must come first because loadTlsPolicy reads the server from the edit, not from
    // m_server.
    pushValues();
    loadTlsPolicy();
}

QString CFTPConnectDlg::TlsNote(bool tlsUsed, bool requireTls)
{
    if (tlsUsed)
        return TranslateText(QStringLiteral(
            "This server has used an encrypted connection: it is always required from now on, so that "
            "your user name and password are never sent in plain text."));
    if (requireTls)
        return TranslateText(QStringLiteral(
            "Your user name and password are sent only over an encrypted connection. A server that "
            "offers none is refused."));
    return TranslateText(QStringLiteral(
        "Without encryption your user name and password are sent in plain text, which anyone on the "
        "network can read. You are asked once for this server; an encrypted connection is still used "
        "whenever the server offers one, and then always required."));
}

void CFTPConnectDlg::loadTlsPolicy()
{
    const QString server = m_serverEdit->text();
    const bool used = FtpTlsPolicy::TlsUsed(server);
    // TLS is required unless the server has never used it, is not set to require it, and has had
    // plain text confirmed. A server seen for the first time has no confirmation, so it starts
    // with the check ticked.
    m_requireTls = used || FtpTlsPolicy::RequireTls(server) || !FtpTlsPolicy::PlainConfirmed(server);
    // The signal is blocked so that the toggled handler does not replace this note with one that
    // ignores `used`.
    const QSignalBlocker block(m_tlsCheck);
    m_tlsCheck->setChecked(m_requireTls);
    m_tlsCheck->setEnabled(!used);
    m_tlsNote->setText(TlsNote(used, m_requireTls));
}

void CFTPConnectDlg::OnServerChanged()
{
    loadTlsPolicy();
}

bool CFTPConnectDlg::storeTlsPolicy()
{
    // Nothing is written for a server that has used TLS; it stays required whatever the check
    // shows.
    if (FtpTlsPolicy::TlsUsed(m_server))
        return true; // required, whatever the check says
    if (!m_requireTls && !FtpTlsPolicy::PlainConfirmed(m_server)) {
        const QString text =
            TranslateText(QStringLiteral("The server %1 is to be used without encryption: your user name "
                                         "and password will be sent to it in plain text, which anyone on "
                                         "the network can read. Use this server without encryption?"))
                .arg(FtpTlsPolicy::ServerKey(m_server));
        if (Prompt::current().destructiveYesNo(text, TranslateText(QStringLiteral("Enter Account Details")),
                                               Prompt::Icon::Warning) != Prompt::Answer::Yes) {
            // On refusal the check is ticked again: loadTlsPolicy still finds no confirmation for
            // the server and sets both m_requireTls and the check to required.
            m_requireTls = true;
            pushValues();
            loadTlsPolicy();
            return false;
        }
        // Once confirmed, plain text is not asked about again for this server.
        FtpTlsPolicy::ConfirmPlain(m_server);
    }
    FtpTlsPolicy::SetRequireTls(m_server, m_requireTls);
    return true;
}

void CFTPConnectDlg::pushValues()
{
    m_serverEdit->setText(m_server.left(kMaxServerLength));
    m_serverEdit->setEnabled(!m_useDefault);
    m_userEdit->setText(m_user);
    m_passwordEdit->setText(m_password);
    m_useDefaultCheck->setChecked(m_useDefault);
    // The check stays enabled while it is ticked, even when the default server setting is now
    // empty, so that it can still be unticked.
    m_useDefaultCheck->setEnabled(m_useDefault || !DefaultServer().isEmpty());
    m_saveCheck->setChecked(m_savePassword);
}

void CFTPConnectDlg::readValues()
{
    m_server = m_serverEdit->text().left(kMaxServerLength);
    m_user = m_userEdit->text();
    m_password = m_passwordEdit->text();
    m_useDefault = m_useDefaultCheck->isChecked();
    m_savePassword = m_saveCheck->isChecked();
    m_requireTls = m_tlsCheck->isChecked();
}

void CFTPConnectDlg::OnUseDefaultServer()
{
    readValues();
    // Unticking keeps whatever server the edit showed, which the edit now lets the user change.
    if (m_useDefault)
        m_server = DefaultServer();
    pushValues();
    loadTlsPolicy();
}

void CFTPConnectDlg::OnOK()
{
    readValues();
    // Asked first: a user who declines plain text stays in the dialog with nothing stored.
    if (!storeTlsPolicy())
        return;
    Profile::WriteString(kSection, QStringLiteral("Server"), m_server);
    Profile::WriteString(kSection, QStringLiteral("User"), m_user);
    // The clear-text password is always blanked in the profile; the keyring is the only place it
    // is stored.
    Profile::WriteString(kSection, QStringLiteral("Password"), QString());
    Profile::WriteInt(kSection, QStringLiteral("StdServer"), m_useDefault ? 1 : 0);
    // An unticked Save removes any password stored for this server and user.
    const auto stored = m_savePassword ? FtpPasswordStore::Write(m_server, m_user, m_password)
                                       : FtpPasswordStore::Remove(m_server, m_user);
    // Only a missing keyring is reported, and the warning appears only when saving was asked for.
    // The dialog is accepted anyway, and m_password keeps the password for this run.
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
