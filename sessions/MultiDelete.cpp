#include "sessions/MultiDelete.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "controls/LanguageFont.h"
#include "tables/Translation.h"

CMultiDelete::CMultiDelete(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, kDialogId);
    ApplyLanguageFontTo(this);
    setWindowTitle(TranslateText(QStringLiteral("Select Data Files to be Deleted")));
    m_list = new QListWidget(this);
    SetControlId(m_list, kList);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(true);
    auto* remove = new QPushButton(TranslateText(QStringLiteral("DELETE")), this);
    SetControlId(remove, kDelete);
    remove->setAutoDefault(false);
    auto* cancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
    SetControlId(cancel, kCancel);
    cancel->setDefault(true); // Enter never deletes
    connect(remove, &QPushButton::clicked, this, &CMultiDelete::OnDelete);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(420, 360);
}

void CMultiDelete::SetNames(const QStringList& names)
{
    m_names = names;
    m_list->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name);
        item->setData(Qt::UserRole, 1);
        m_list->addItem(item);
    }
}

void CMultiDelete::OnDelete()
{
    m_chosen.clear();
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->isSelected())
            m_chosen.push_back(m_list->item(row)->text());
    accept();
}
