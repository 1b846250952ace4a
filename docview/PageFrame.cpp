#include "docview/PageFrame.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>

#include "tables/Translation.h"

CPageFrame::CPageFrame(const QString& title, QWidget* parent) : QMdiSubWindow(parent), m_title(title)
{
    // Child window plus maximised: no caption, border or system menu.
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowMaximized);
    connect(this, &QMdiSubWindow::windowStateChanged, this, &CPageFrame::onWindowStateChanged);
}

CPageFrame::~CPageFrame()
{
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, &CPageFrame::onWindowStateChanged);
}

void CPageFrame::ActivateFrame()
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

void CPageFrame::OnUpdateFrameTitle()
{
    setWindowTitle(TranslateText(m_title));
}

void CPageFrame::resizeEvent(QResizeEvent* event)
{
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    QMdiSubWindow::resizeEvent(event);
    fillWithView();
}

void CPageFrame::showEvent(QShowEvent* event)
{
    OnUpdateFrameTitle();
    QMdiSubWindow::showEvent(event);
    fillWithView();
}

void CPageFrame::fillWithView()
{
    // The page's view fills the frame: a frame resized while hidden (the main window maximised after
    // the page frames were made) leaves its view at the size it had.
    if (QWidget* view = widget(); view && view->geometry() != contentsRect())
        view->setGeometry(contentsRect());
}

void CPageFrame::onWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    const bool wasActive = oldState.testFlag(Qt::WindowActive);
    const bool isActive = newState.testFlag(Qt::WindowActive);
    if (wasActive == isActive)
        return;
    if (isActive)
        ActivateFrame();
    OnActivateView(isActive);
}
