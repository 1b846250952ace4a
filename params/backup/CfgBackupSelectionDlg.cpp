#include "params/backup/CfgBackupSelectionDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/LanguageFont.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

CCfgBackupSelectionDlg::CCfgBackupSelectionDlg(std::shared_ptr<Model> model, QWidget* parent)
    : QDialog(parent), m_model(std::move(model))
{
    SetControlId(this, kDialogId);
    setWindowTitle(TranslateText(QStringLiteral("Select the Configuration File Backup Copy")));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(
        TranslateText(QStringLiteral("Select a backup file to replace current configuration")), this);
    SetControlId(hint, 2024);
    auto* heading =
        new QLabel(TranslateText(QStringLiteral("Available copies of the configuration file")), this);
    SetControlId(heading, 2023);
    m_name = new QLabel(this);
    SetControlId(m_name, kName);
    m_list = new QListWidget(this);
    SetControlId(m_list, kList);
    m_list->setMinimumSize(420, 180);
    layout->addWidget(hint);
    layout->addWidget(heading);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_name);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(TranslateText(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(TranslateText(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    SetControlId(ok, kIdOk);
    SetControlId(cancel, kIdCancel);
    ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &CCfgBackupSelectionDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, [this] { done(kIdCancel); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CCfgBackupSelectionDlg::OnSelChange);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CCfgBackupSelectionDlg::OnOK);
}

QString CCfgBackupSelectionDlg::NameText() const
{
    return m_name->text();
}

int CCfgBackupSelectionDlg::DoModal()
{
    if (!OnInitDialog())
        return kIdCancel;
    return exec();
}

bool CCfgBackupSelectionDlg::OnInitDialog()
{
    if (!m_model)
        return false;
    ApplyLanguageFontTo(this); // the buttons, the list and the labels
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model->LoadCopies();
    QApplication::restoreOverrideCursor();
    m_list->clear();
    for (const QString& copy : m_model->Copies())
        m_list->addItem(Model::ListText(copy));
    m_name->setText(m_model->GetCurrentName());
    return true;
}

void CCfgBackupSelectionDlg::OnSelChange()
{
    const int row = m_list->currentRow();
    const bool valid = row >= 0 && row < m_model->Copies().size() && !m_list->selectedItems().isEmpty();
    FindControl(this, kIdOk)->setEnabled(valid);
    if (valid)
        m_name->setText(m_model->Copies()[row]);
}

void CCfgBackupSelectionDlg::OnOK()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_model->Copies().size())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool restored = m_model->Restore(row);
    QApplication::restoreOverrideCursor();
    if (restored) {
        m_name->setText(m_model->GetCurrentName());
        done(kIdOk);
        return;
    }
    delete m_list->takeItem(row);
    m_model->RemoveCopy(row);
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    FindControl(this, kIdOk)->setEnabled(false);
    const QString caption = TranslateText(QStringLiteral("Error"));
    if (!m_model->Copies().isEmpty()) {
        Prompt::current().warning(
            TranslateText(QStringLiteral("The backup files is not usable, try another one")), caption);
        return;
    }
    done(kIdCancel);
    Prompt::current().stop(TranslateText(QStringLiteral(
                               "Unable to use any backup file to recover the instrument configuration")),
                           caption);
}
