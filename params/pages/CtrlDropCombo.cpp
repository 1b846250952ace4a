#include "params/pages/CtrlDropCombo.h"

#include <QGuiApplication>

CCtrlDropCombo::CCtrlDropCombo(QWidget* parent) : QComboBox(parent) {}

void CCtrlDropCombo::OnDropDown(bool ctrlHeld)
{
    m_ctrlHeld = ctrlHeld;
    if (m_hook)
        m_hook(ctrlHeld);
}

void CCtrlDropCombo::showPopup()
{
    OnDropDown(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
    QComboBox::showPopup();
}
