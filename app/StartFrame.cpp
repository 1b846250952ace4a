/*
 * Wraps the start page in a page frame the user cannot close, passes activation on to the page,
 * and lets the main frame recognise it as the active child.
 */
#include "app/StartFrame.h"

#include <QCloseEvent>

#include "app/StartPage.h"

CStartFrame::CStartFrame(QWidget* parent) : CPageFrame(QStringLiteral("Start Page"), parent) {}

CStartPage* CStartFrame::Page() const
{
    return qobject_cast<CStartPage*>(widget());
}

bool CStartFrame::IgnoresArrange(const QMdiSubWindow* activeChild)
{
    return qobject_cast<const CStartFrame*>(activeChild) != nullptr;
}

void CStartFrame::OnActivateView(bool active)
{
    if (CStartPage* page = Page())
        page->OnActivateView(active);
}

void CStartFrame::closeEvent(QCloseEvent* event)
{
    event->ignore(); // the start page cannot be closed
}
