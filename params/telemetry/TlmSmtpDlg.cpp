/*
 * The SMTP account dialog keeps one copy of the values in m_values. SetValues loads that copy and
 * decides the default-server state, toControls writes it into the edits, and fromControls reads it
 * back, splitting and joining the server and port on each move. Only SetValues and the check-box
 * handler fill the edits. OK reads the controls, checks byte widths and closes with kIdOk only
 * when every checked text fits. The caller then reads GetValues and IsDefaultServer.
 */
#include "params/telemetry/TlmSmtpDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

#include "params/pages/PageControls.h"
#include "params/telemetry/TlmDialogParts.h"
#include "params/telemetry/TlmSettingsRules.h"
#include "platform/Profile.h"

using PageControls::Label;
using PageControls::Make;
using PageControls::T;
namespace Rules = TlmSettingsRules;

CTlmSmtpDlg::CTlmSmtpDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kTemplateId);
    setWindowTitle(T("SMTP Account Details"));
    m_server = Make<QLineEdit>(this, IDC_SERVER);
    m_port = Make<QLineEdit>(this, IDC_PORT);
    m_user = Make<QLineEdit>(this, IDC_USER);
    m_password = Make<QLineEdit>(this, IDC_PASSWORD);
    m_password->setEchoMode(QLineEdit::Password);
    m_recipient = Make<QLineEdit>(this, IDC_RECIPIENT);
    m_sender = Make<QLineEdit>(this, IDC_SENDER);
    m_default = Make<QCheckBox>(this, IDC_USE_DEFAULT, T("Use Default IP Address"));
    m_server->setMinimumWidth(220);
    m_port->setMaximumWidth(80);

    auto* grid = new QGridLayout;
    grid->addWidget(Label(this, 2025, "Server"), 0, 0);
    grid->addWidget(m_server, 0, 1);
    grid->addWidget(Label(this, 1922, "Port"), 0, 2);
    grid->addWidget(m_port, 0, 3);
    grid->addWidget(m_default, 1, 1, 1, 3);
    grid->addWidget(Label(this, 2027, "Username"), 2, 0);
    grid->addWidget(m_user, 2, 1, 1, 3);
    grid->addWidget(Label(this, 2028, "Password"), 3, 0);
    grid->addWidget(m_password, 3, 1, 1, 3);
    grid->addWidget(Label(this, 2035, "Email To:"), 4, 0);
    grid->addWidget(m_recipient, 4, 1, 1, 3);
    grid->addWidget(Label(this, 2036, "Email From:"), 5, 0);
    grid->addWidget(m_sender, 5, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // OK is routed to OnOK rather than accepting directly, so the dialog closes only after the
    // width checks pass.
    layout->addWidget(TlmDialogParts::OkCancel(this, kIdOk, kIdCancel, [this] { OnOK(); }));
    // clicked fires only on a user click, never on setChecked, so toControls setting the box does
    // not call OnUseDefault again.
    connect(m_default, &QCheckBox::clicked, this, &CTlmSmtpDlg::OnUseDefault);
}

QString CTlmSmtpDlg::DefaultServer()
{
    const QString value =
        Profile::GetString(QStringLiteral("Miscellaneous"), QStringLiteral("Default Tlm SMTP Server"))
            .trimmed();
    // An empty result means no default is set. A value that already names a port is kept as is:
    // "host:587" stays, while "host" becomes "host:25".
    if (value.isEmpty() || value.contains(u':'))
        return value;
    return value + QStringLiteral(":25");
}

void CTlmSmtpDlg::SetValues(const Values& values, bool senderInUse)
{
    m_values = values;
    m_senderInUse = senderInUse;
    const QString builtIn = DefaultServer();
    // m_useDefault is recomputed here from its initial true: it is checked only when a default
    // exists and the stored text equals it exactly. For example, a stored "host:25" matches a
    // setting of "host".
    m_useDefault = !builtIn.isEmpty() && m_values.serverAndPort == builtIn;
    m_default->setEnabled(!builtIn.isEmpty());
    m_sender->setEnabled(senderInUse);
    toControls();
}

void CTlmSmtpDlg::fromControls()
{
    // The edits are joined back into the single stored text, so a port typed alone gives ":port".
    m_values.serverAndPort = Rules::JoinServerPort(m_server->text(), m_port->text());
    m_values.userName = m_user->text();
    m_values.password = m_password->text();
    m_values.recipient = m_recipient->text();
    m_values.sender = m_sender->text();
    // The box state is taken as the user left it; toControls then acts on it.
    m_useDefault = m_default->isChecked();
}

void CTlmSmtpDlg::toControls()
{
    // While the box is checked the stored text is overwritten by the default. Unchecking later
    // leaves that default text in the now-enabled edits.
    if (m_useDefault)
        m_values.serverAndPort = DefaultServer();
    const auto [server, port] = Rules::SplitServerPort(m_values.serverAndPort);
    m_server->setText(server);
    m_port->setText(port);
    m_server->setEnabled(!m_useDefault);
    m_port->setEnabled(!m_useDefault);
    m_default->setChecked(m_useDefault);
    m_user->setText(m_values.userName);
    m_password->setText(m_values.password);
    m_recipient->setText(m_values.recipient);
    m_sender->setText(m_values.sender);
}

void CTlmSmtpDlg::OnUseDefault()
{
    // Reading before writing keeps the user's other edits while the box state locks or unlocks the
    // server and port.
    fromControls();
    toControls();
}

int CTlmSmtpDlg::DoModal()
{
    return exec();
}

void CTlmSmtpDlg::OnOK()
{
    // The values are read first, so m_values holds what the user typed even when a check below
    // keeps the dialog open.
    fromControls();
    // The server and port are one field in the unit: an over-long pair is reported on the server.
    if (!Rules::FitsField(m_values.serverAndPort, Rules::kSmtpServerBytes)) {
        TlmDialogParts::TooLong(this, m_server, 2025);
        return;
    }
    // The user name is absent here and is left to the page's own check.
    std::vector<TlmDialogParts::Field> fields = {
        {m_password, 2028, Rules::kSmtpPasswordBytes},
        {m_recipient, 2035, Rules::kEmailBytes},
    };
    // The sender is checked only when the unit carries one, so text in the disabled edit never
    // blocks OK.
    if (m_senderInUse)
        fields.push_back({m_sender, 2036, Rules::kEmailBytes});
    // On any field that does not fit, the dialog stays open.
    if (!TlmDialogParts::AllFit(this, fields))
        return;
    // done(kIdOk) makes exec, and so DoModal, return 1.
    done(kIdOk);
}
