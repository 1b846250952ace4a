#include "graph/dialogs/DialogButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "controls/ControlId.h"

QPushButton* MakeDialogButton(QWidget* parent, int id, bool isDefault)
{
    auto* button = new QPushButton(parent);
    SetControlId(button, id);
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
    return button;
}

QHBoxLayout* DialogButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right)
{
    auto* row = new QHBoxLayout;
    for (QWidget* w : left)
        row->addWidget(w);
    row->addStretch(1);
    for (QWidget* w : right)
        row->addWidget(w);
    return row;
}
