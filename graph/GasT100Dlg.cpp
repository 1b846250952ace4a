#include "graph/GasT100Dlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/GraphHost.h"
#include "graph/dialogs/DialogButtons.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

CGasT100Dlg::CGasT100Dlg(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, IDD);
    setWindowTitle(TranslateText(QStringLiteral("T100 ")));
    m_gas = new QComboBox(this);
    SetControlId(m_gas, IDC_GAS);
    m_value = new QLineEdit(this);
    SetControlId(m_value, IDC_CONCENTRATION);
    m_hidden = new QSpinBox(this);
    SetControlId(m_hidden, IDC_HIDDEN);
    m_hidden->hide();
    QPushButton* ok = MakeDialogButton(this, 1, true);
    QPushButton* cancel = MakeDialogButton(this, 2, false);
    ok->setText(TranslateText(QStringLiteral("OK")));
    cancel->setText(TranslateText(QStringLiteral("Cancel")));
    auto* form = new QFormLayout;
    form->addRow(TranslateText(QStringLiteral("T90 Gas")), m_gas);
    auto* prompt =
        new QLabel(TranslateText(QStringLiteral("Please Enter the T100 Gas Concentration:")), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(prompt);
    layout->addWidget(m_value);
    layout->addLayout(DialogButtonRow({}, {ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &CGasT100Dlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CGasT100Dlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CGasT100Dlg::OnInitDialog()
{
    if (GraphHost* host = GraphHost::current())
        host->ApplyLanguageFont(this);
    m_hidden->setValue(0);
    m_gas->clear();
    m_gas->addItems(m_names);
    m_gas->setCurrentIndex(m_selection >= 0 && m_selection < m_names.size() ? m_selection : 0);
    m_value->setText(QString::number(m_concentration, 'g', 6));
}

void CGasT100Dlg::accept()
{
    bool ok = false;
    const double value = m_value->text().trimmed().toDouble(&ok);
    if (!ok) {
        Prompt::current().information(TranslateText(QStringLiteral("Enter a number.")));
        m_value->setFocus();
        return;
    }
    m_concentration = value;
    m_selection = std::max(0, m_gas->currentIndex());
    QDialog::accept();
}
