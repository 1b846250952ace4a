#include "sessions/SessionSelectorFrame.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>

#include "sessions/SessionSelector.h"
#include "tables/Translation.h"

CSessionSelectorFrame::CSessionSelectorFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    // Child window plus maximised: no caption, border or system menu.
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    connect(this, &QMdiSubWindow::windowStateChanged, this, &CSessionSelectorFrame::onWindowStateChanged);
}

CSessionSelector* CSessionSelectorFrame::View() const
{
    return qobject_cast<CSessionSelector*>(widget());
}

void CSessionSelectorFrame::ActivateFrame()
{
    OnUpdateFrameTitle();
    QMdiArea* area = mdiArea();
    auto* mainWindow = area ? qobject_cast<QMainWindow*>(area->window()) : nullptr;
    QMenuBar* bar = mainWindow ? qobject_cast<QMenuBar*>(mainWindow->menuWidget()) : nullptr;
    if (!bar || bar->actions().isEmpty())
        return;
    static const char* const kLabels[6] = {"&File", "&Edit", "&View", "&Quorel", "&Window", "&Help"};
    const QList<QAction*> items = bar->actions();
    for (int i = 0; i < 6 && i < items.size(); ++i)
        items[i]->setText(TranslateText(QString::fromLatin1(kLabels[i]))); // each keeps its drop-down
    bar->update();
}

void CSessionSelectorFrame::OnUpdateFrameTitle()
{
    setWindowTitle(TranslateText(QStringLiteral("Session Selector")));
}

bool CSessionSelectorFrame::IgnoresArrange(const QMdiSubWindow* activeChild)
{
    return qobject_cast<const CSessionSelectorFrame*>(activeChild) != nullptr;
}

void CSessionSelectorFrame::resizeEvent(QResizeEvent* event)
{
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    QMdiSubWindow::resizeEvent(event);
}

void CSessionSelectorFrame::showEvent(QShowEvent* event)
{
    OnUpdateFrameTitle();
    QMdiSubWindow::showEvent(event);
}

void CSessionSelectorFrame::onWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    const bool wasActive = oldState.testFlag(Qt::WindowActive);
    const bool isActive = newState.testFlag(Qt::WindowActive);
    if (wasActive == isActive)
        return;
    if (isActive)
        ActivateFrame();
    if (CSessionSelector* view = View())
        view->OnActivateView(isActive);
}
