#include "params/ConfigFrame.h"

#include <QCloseEvent>

#include "docview/CommandIds.h"
#include "params/Config.h"

CConfigFrame::CConfigFrame(QWidget* parent) : CPageFrame(QStringLiteral("Edit Parameters"), parent) {}

CConfig* CConfigFrame::View() const
{
    return qobject_cast<CConfig*>(widget());
}

bool CConfigFrame::OnCommand(int id)
{
    return id == cmd::ID_WINDOW_CASCADE || id == cmd::ID_WINDOW_TILE_HORZ;
}

void CConfigFrame::OnActivateView(bool active)
{
    if (CConfig* view = View())
        view->OnActivateView(active);
}

void CConfigFrame::closeEvent(QCloseEvent* event)
{
    event->ignore(); // a page frame is hidden, never closed, while the program runs
}
