#include "app/MdiClient.h"

#include <QBrush>
#include <QResizeEvent>

CMainClient::CMainClient(QWidget* parent) : QMdiArea(parent)
{
    setBackground(QBrush(QColor(255, 255, 255)));
}

void CMainClient::resizeEvent(QResizeEvent* event)
{
    QMdiArea::resizeEvent(event);
    if (m_resizeHook)
        m_resizeHook();
}
