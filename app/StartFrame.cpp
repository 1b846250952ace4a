#include "app/StartFrame.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>

#include "app/StartPage.h"
#include "tables/Translation.h"

CStartFrame::CStartFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    // Child window plus maximised: no caption, border or system menu.
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    connect(this, &QMdiSubWindow::windowStateChanged, this, &CStartFrame::onWindowStateChanged);
}

CStartPage* CStartFrame::Page() const
{
    return qobject_cast<CStartPage*>(widget());
}

void CStartFrame::ActivateFrame()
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

void CStartFrame::OnUpdateFrameTitle()
{
    setWindowTitle(TranslateText(QStringLiteral("Start Page")));
}

bool CStartFrame::IgnoresArrange(const QMdiSubWindow* activeChild)
{
    return qobject_cast<const CStartFrame*>(activeChild) != nullptr;
}

void CStartFrame::closeEvent(QCloseEvent* event)
{
    event->ignore(); // the start page cannot be closed
}

void CStartFrame::resizeEvent(QResizeEvent* event)
{
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    QMdiSubWindow::resizeEvent(event);
}

void CStartFrame::showEvent(QShowEvent* event)
{
    OnUpdateFrameTitle();
    QMdiSubWindow::showEvent(event);
}

void CStartFrame::onWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    const bool wasActive = oldState.testFlag(Qt::WindowActive);
    const bool isActive = newState.testFlag(Qt::WindowActive);
    if (wasActive == isActive)
        return;
    if (isActive)
        ActivateFrame();
    if (CStartPage* page = Page())
        page->OnActivateView(isActive);
}
