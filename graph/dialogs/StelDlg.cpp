/*
 * Lists the session's STEL gas names and records which row the user picks. DoModal runs
 * OnInitDialog before exec, so m_names must be filled first, and m_position then follows the
 * current row while the dialog is open.
 */
#include "graph/dialogs/StelDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/GraphHost.h"
#include "graph/dialogs/DialogButtons.h"
#include "tables/Translation.h"

CStelDlg::CStelDlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, IDD);
    m_prompt = new QLabel(this);
    SetControlId(m_prompt, IDC_PROMPT);
    m_list = new QListWidget(this);
    SetControlId(m_list, IDC_LIST);
    m_ok = MakeDialogButton(this, IDOK_BUTTON, true);
    m_cancel = MakeDialogButton(this, IDCANCEL_BUTTON, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_list, 1);
    layout->addLayout(DialogButtonRow({}, {m_ok, m_cancel}));
    resize(300, 260);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Every current-row change, by keyboard or mouse, updates m_position at once, Cancel included,
    // so the value means something only after OK.
    connect(m_list, &QListWidget::currentRowChanged, this, &CStelDlg::OnSelChange);
    // A double-click accepts with the row the click made current.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int CStelDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CStelDlg::OnInitDialog()
{
    if (GraphHost* host = GraphHost::current())
        host->ApplyLanguageFont(this);
    m_cancel->setText(TranslateText(QStringLiteral("Cancel")));
    m_ok->setText(TranslateText(QStringLiteral("OK")));
    setWindowTitle(TranslateText(QStringLiteral("Stel/Twa")));
    m_prompt->setText(TranslateText(QStringLiteral("Which Gas Would You Like to View?")));
    {
        // Signals are blocked while the list is refilled, so clear and setCurrentRow do not reach
        // OnSelChange; m_position is set below instead.
        const QSignalBlocker block(m_list);
        m_list->clear();
        // Only the first kMaxNames (20) names are shown.
        m_list->addItems(m_names.mid(0, kMaxNames));
        m_list->setCurrentRow(0);
    }
    // Matches the preselected first row.
    m_position = 0;
}

void CStelDlg::OnSelChange()
{
    m_position = m_list->currentRow();
}
