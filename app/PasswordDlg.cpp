#include "app/PasswordDlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/TrelvixApp.h"
#include "controls/ControlId.h"
#include "controls/ResourceIcon.h"

namespace {
constexpr int kPadlockIcon = 372;
} // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent)
{
    OnInitDialog();
}

CPasswordDlg::~CPasswordDlg()
{
    if (m_edit)
        m_edit->clear();
}

void CPasswordDlg::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Service Password"));
    auto* padlock = new QLabel(this);
    padlock->setPixmap(LoadIconResource(kPadlockIcon, QSize(32, 32)));
    auto* label = new QLabel(QStringLiteral("Enter Password:"), this);
    m_edit = new QLineEdit(this);
    SetControlId(m_edit, kPasswordId);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(padlock);
    auto* fields = new QVBoxLayout;
    fields->addWidget(label);
    fields->addWidget(m_edit);
    row->addLayout(fields);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    if (auto* app = CTrelvixApp::theApp())
        app->ApplyLanguageFont(this);
    // 186 dialog units wide, and never so narrow that the title bar cuts "Service Password" (the
    // window manager's buttons take about 120 pixels of it).
    setMinimumWidth(std::max(280, fontMetrics().horizontalAdvance(windowTitle()) + 140));
}

QString CPasswordDlg::TakePassword()
{
    QString code = m_edit->text();
    m_edit->clear();
    return code;
}
