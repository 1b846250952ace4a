/*
 * Builds a modal dialog that offers one radio button for each way of e-mailing a session, inside a
 * single group box. On OK, accept stores the index of the checked button in `choice`. The mining
 * CSV entry is hidden for languages 1, 4 and 5, the same languages for which the CSV writer uses
 * TAB separators.
 */
#include "export/EmailDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "export/ExportHost.h"
#include "tables/Translation.h"

bool CEmailDlg::MiningShown(int languageNumber)
{
    // The exact negation of the CSV writer's TAB-language test, so the mining CSV entry is offered
    // only when the writer would use a comma-style separator.
    return languageNumber != 1 && languageNumber != 4 && languageNumber != 5;
}

CEmailDlg::CEmailDlg(QWidget* parent) : QDialog(parent)
{
    const auto T = [](const char* text) { return TranslateText(QString::fromLatin1(text)); };
    setWindowTitle(T("Email Session"));
    auto* group = new QGroupBox(T("Email Session"), this);
    SetControlId(group, IDC_GROUP);
    const QString texts[6] = {T("Email as CSV"),
                              T("Email as Mining CSV"),
                              T("Email as JPEG"),
                              T("Email as Session File (*.qrg)"),
                              QStringLiteral("Email as original QEL file (*.qel)"),
                              T("Email as mlg file (*.mlg)")};
    auto* groupLayout = new QVBoxLayout(group);
    // texts is indexed by the button's position, so m_choices must not hold more entries than
    // texts.
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i] = new QRadioButton(texts[i], group);
        SetControlId(m_choices[i], kChoiceIds[i]);
        groupLayout->addWidget(m_choices[i]);
    }
    // The first entry starts checked, so an unchanged dialog answers choice 0. The hidden mining
    // button cannot be clicked.
    m_choices[0]->setChecked(true);
    m_choices[1]->setVisible(MiningShown(GetLanguageNumber()));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    ExportHost::current().ApplyLanguageFont(this);
}

void CEmailDlg::accept()
{
    // The buttons share one parent, so auto-exclusivity leaves at most one of them checked. If
    // none were checked, choice would keep its previous value.
    for (std::size_t i = 0; i < m_choices.size(); ++i)
        if (m_choices[i]->isChecked())
            choice = int(i);
    QDialog::accept();
}
