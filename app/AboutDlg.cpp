#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/PasswordDlg.h"
#include "app/TrelvixApp.h"
#include "app/VersionInfo.h"
#include "controls/ControlId.h"
#include "controls/HyperText.h"
#include "controls/ResourceIcon.h"

namespace {

constexpr int kProgramIcon = 128;
const char* const kWebAddress = "www.morvane.example";

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    OnInitDialog();
}

void CAboutDlg::OnInitDialog()
{
    // 235 x 81 dialog units.
    setWindowTitle(QStringLiteral("About Trelvix"));
    setFixedSize(352, 132);

    auto* icon = new QToolButton(this);
    SetControlId(icon, kIconId);
    icon->setAutoRaise(true);
    icon->setGeometry(10, 16, 40, 40);
    const QPixmap pm = LoadIconResource(kProgramIcon, QSize(32, 32));
    if (!pm.isNull())
        icon->setIcon(QIcon(pm));
    icon->setIconSize(QSize(32, 32));
    connect(icon, &QToolButton::clicked, this, &CAboutDlg::OnServiceIcon);

    const kestrane::windows::CVersionInfo info;
    auto* version = new QLabel(QStringLiteral("Version %1").arg(info.ProductVersion()), this);
    SetControlId(version, kVersionId);
    version->setGeometry(62, 16, 270, 20);
    auto* copyright =
        new QLabel(QStringLiteral("%1 %2").arg(info.LegalCopyright(), info.CompanyName()), this);
    SetControlId(copyright, kCopyrightId);
    copyright->setGeometry(62, 40, 270, 20);

    auto* link = new CHyperText(QString::fromLatin1(kWebAddress), this);
    SetControlId(link, kHyperlinkId);
    link->setGeometry(62, 64, 200, 20);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setGeometry(270, 96, 70, 26);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CAboutDlg::OnServiceIcon()
{
    CPasswordDlg password(this);
    if (password.exec() != QDialog::Accepted)
        return;
    QString code = password.TakePassword();
    if (auto* app = CTrelvixApp::theApp())
        app->EnterServiceCode(code);
    code.fill(QChar(0));
}
