#include "docview/PageFrame.h"

#include <QEvent>
#include <QMdiArea>

#include "docview/FrameMenuHost.h"
#include "tables/Translation.h"

CPageFrame::CPageFrame(const QString& title, QWidget* parent, int menuResource)
    : QMdiSubWindow(parent), m_title(title), m_menuResource(menuResource)
{
    // Child window plus maximised: no caption, border or system menu.
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    // A frame made without its area yet is a top-level widget until the area takes it: setting its
    // state would make it a native window first (an X window given the program's icon at every size),
    // destroyed again when the area takes it. The state is only recorded then; the area shows the
    // frame maximised as it would after setWindowState.
    if (parent)
        setWindowState(Qt::WindowMaximized);
    else {
        overrideWindowState(Qt::WindowMaximized);
        m_maximiseInArea = true;
    }
    connect(this, &QMdiSubWindow::windowStateChanged, this, &CPageFrame::onWindowStateChanged);
}

CPageFrame::~CPageFrame()
{
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, &CPageFrame::onWindowStateChanged);
    if (m_watchedViewport)
        m_watchedViewport->removeEventFilter(this);
}

const QStringList& CPageFrame::MenuCaptions()
{
    static const QStringList captions = {QStringLiteral("&File"),   QStringLiteral("&Edit"),
                                         QStringLiteral("&View"),   QStringLiteral("&Quorel"),
                                         QStringLiteral("&Window"), QStringLiteral("&Help")};
    return captions;
}

void CPageFrame::ActivateFrame()
{
    OnUpdateFrameTitle();
    if (FrameMenuHost* host = FrameMenuHost::Of(this))
        host->UseFrameMenu(m_menuResource, MenuCaptions());
}

void CPageFrame::OnUpdateFrameTitle()
{
    setWindowTitle(TranslateText(m_title));
}

bool CPageFrame::FillsArea() const
{
    const QMdiArea* area = mdiArea();
    return area && (windowState() & Qt::WindowMaximized) && !(windowState() & Qt::WindowMinimized) &&
           geometry() == area->viewport()->rect();
}

void CPageFrame::FillArea()
{
    QMdiArea* area = mdiArea();
    if (!area || m_filling || isHidden())
        return;
    m_filling = true;
    watchArea();
    // The whole area as the frame's own geometry first (so a restore keeps the page whole); a move or
    // resize drops the maximised state, which is then set again.
    const QRect whole = area->viewport()->rect();
    if (geometry() != whole)
        setGeometry(whole);
    if (!(windowState() & Qt::WindowMaximized) || (windowState() & Qt::WindowMinimized))
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    m_filling = false;
}

void CPageFrame::refillLater()
{
    if (m_filling || m_refillQueued || isHidden() || FillsArea())
        return;
    // From the event loop: the arrangement that moved the page (a tile, a cascade, a maximised
    // window's restore) finishes first, so the page is not fought over while it runs.
    m_refillQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refillQueued = false;
            FillArea();
        },
        Qt::QueuedConnection);
}

void CPageFrame::watchArea()
{
    QMdiArea* area = mdiArea();
    QWidget* viewport = area ? area->viewport() : nullptr;
    if (viewport == m_watchedViewport)
        return;
    if (m_watchedViewport)
        m_watchedViewport->removeEventFilter(this);
    m_watchedViewport = viewport;
    if (viewport)
        viewport->installEventFilter(this);
}

bool CPageFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedViewport && event->type() == QEvent::Resize)
        refillLater();
    return QMdiSubWindow::eventFilter(watched, event);
}

void CPageFrame::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    fillWithView();
    refillLater();
}

void CPageFrame::fillWithView()
{
    // The page's view fills the frame: a frame resized while hidden (the main window maximised after
    // the page frames were made) leaves its view at the size it had.
    if (QWidget* view = widget(); view && view->geometry() != contentsRect())
        view->setGeometry(contentsRect());
}

void CPageFrame::moveEvent(QMoveEvent* event)
{
    QMdiSubWindow::moveEvent(event);
    refillLater();
}

void CPageFrame::showEvent(QShowEvent* event)
{
    OnUpdateFrameTitle();
    if (m_maximiseInArea && mdiArea()) {
        // Only recorded so far (made without its area): the area maximises it now, as a child.
        m_maximiseInArea = false;
        overrideWindowState(windowState() & ~Qt::WindowMaximized);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    QMdiSubWindow::showEvent(event);
    FillArea();
    fillWithView();
}

void CPageFrame::onWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    if (!(newState & Qt::WindowMaximized) || (newState & Qt::WindowMinimized))
        refillLater();
    const bool wasActive = oldState.testFlag(Qt::WindowActive);
    const bool isActive = newState.testFlag(Qt::WindowActive);
    if (wasActive == isActive)
        return;
    if (isActive)
        ActivateFrame();
    OnActivateView(isActive);
}
