#include "graph/dialogs/LabelText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/GraphHost.h"
#include "graph/dialogs/DialogButtons.h"
#include "tables/Translation.h"

CLabelText::CLabelText(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, IDD);
    m_prompt = TranslateText(QStringLiteral("Enter Label Text"));

    m_promptLabel = new QLabel(this);
    SetControlId(m_promptLabel, IDC_PROMPT);
    m_edit = new QPlainTextEdit(this);
    SetControlId(m_edit, IDC_TEXT);
    m_edit->setTabChangesFocus(true);
    m_deleteButton = MakeDialogButton(this, IDC_DELETE, false);
    m_ok = MakeDialogButton(this, IDOK_BUTTON, true);
    m_cancel = MakeDialogButton(this, IDCANCEL_BUTTON, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_promptLabel);
    layout->addWidget(m_edit, 1);
    layout->addLayout(DialogButtonRow({m_deleteButton}, {m_ok, m_cancel}));
    resize(360, 200);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        UpdateData(true);
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_deleteButton, &QPushButton::clicked, this, &CLabelText::OnDeleteLabel);
}

int CLabelText::DoModal()
{
    OnInitDialog();
    return exec();
}

void CLabelText::OnInitDialog()
{
    if (GraphHost* host = GraphHost::current())
        host->ApplyLanguageFont(this);
    if (m_editMode) {
        m_deleteButton->show();
        m_prompt = TranslateText(QStringLiteral("Edit Label Text"));
    } else {
        m_deleteButton->hide();
    }
    UpdateData(false);
    setWindowTitle(TranslateText(QStringLiteral("Label")));
    m_edit->setFocus();
    m_deleteButton->setText(TranslateText(QStringLiteral("Delete Label")));
    m_edit->selectAll();
    m_edit->ensureCursorVisible();
    m_cancel->setText(TranslateText(QStringLiteral("Cancel")));
    m_ok->setText(TranslateText(QStringLiteral("OK")));
}

void CLabelText::UpdateData(bool save)
{
    if (save) {
        // The edit keeps line ends as "\n"; labels store them as the dialog always gave them.
        m_text = m_edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    } else {
        m_promptLabel->setText(m_prompt);
        QString shown = m_text;
        m_edit->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

void CLabelText::OnDeleteLabel()
{
    m_delete = 1;
    UpdateData(true);
    accept();
}
