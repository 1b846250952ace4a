#include "controls/SelectButton.h"

#include <QMouseEvent>
#include <QPointer>

CSelectButton::CSelectButton(QWidget* parent) : CSXButton(parent) {}

void CSelectButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        QPointer<CSelectButton> self(this);
        emit selectPressed(m_reportValue);
        if (!self)
            return; // the owner removed the button while handling the press
    }
    CSXButton::mousePressEvent(event);
}
