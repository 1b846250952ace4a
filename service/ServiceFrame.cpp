#include "service/ServiceFrame.h"

#include <QCloseEvent>

#include "service/ServicePage.h"

CServiceFrame::CServiceFrame(QWidget* parent) : CPageFrame(QStringLiteral("Service Page"), parent) {}

CServicePage* CServiceFrame::Page() const
{
    return qobject_cast<CServicePage*>(widget());
}

void CServiceFrame::OnActivateView(bool active)
{
    if (CServicePage* page = Page())
        page->OnActivateView(active);
}

void CServiceFrame::closeEvent(QCloseEvent* event)
{
    event->ignore(); // a page frame lives as long as the program
}
