#include "sessions/SessionSelectorFrame.h"

#include "sessions/SessionSelector.h"

CSessionSelectorFrame::CSessionSelectorFrame(QWidget* parent)
    : CPageFrame(QStringLiteral("Session Selector"), parent, kSelectorMenu)
{
}

CSessionSelector* CSessionSelectorFrame::View() const
{
    return qobject_cast<CSessionSelector*>(widget());
}

bool CSessionSelectorFrame::IgnoresArrange(const QMdiSubWindow* activeChild)
{
    return qobject_cast<const CSessionSelectorFrame*>(activeChild) != nullptr;
}

void CSessionSelectorFrame::OnActivateView(bool active)
{
    if (CSessionSelector* view = View())
        view->OnActivateView(active);
}
