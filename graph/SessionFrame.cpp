#include "graph/SessionFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include "docview/DocTemplate.h"
#include "docview/DocumentHooks.h"
#include "docview/FrameMenuHost.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/LargeBlocks.h"
#include "tables/Translation.h"

CSessionFrame::CSessionFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SessionFrame"));
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                    ActivateFrame();
                GraphHost* host = GraphHost::current();
                if (!host)
                    return;
                if (now & Qt::WindowMinimized)
                    host->SetGraphFrameState(0);
                else if (now & Qt::WindowMaximized)
                    host->SetGraphFrameState(1);
                else
                    host->SetGraphFrameState(2);
            });
}

CSessionFrame::~CSessionFrame()
{
    // The view (its charts and their cells) and the document (the session it holds) go first, so that
    // the memory they free can be given back to the system: a large session's window frees hundreds
    // of MB. The heap's free pages go at once; the cells' blocks wait their keep time for a window
    // opened soon after (which then fills them without page faults), and are given back when that
    // time has passed, whether or not another chart is made (else they stayed with the process).
    CDocument* doc = document();
    delete widget();
    if (doc && doc->parent() == this)
        delete doc;
    largeblocks::ReturnFreedMemory(largeblocks::kKeepTime);
    QTimer::singleShot(largeblocks::kKeepTime + std::chrono::seconds(1), QCoreApplication::instance(),
                       [] { largeblocks::ReturnFreedMemory(largeblocks::kKeepTime); });
}

QSize CSessionFrame::sizeHint() const
{
    // A graph window's own size is most of the client area: a cascade or a restore gives it room to
    // show its charts.
    const QMdiArea* area = mdiArea();
    if (!area)
        return QMdiSubWindow::sizeHint();
    return (area->viewport()->size() * 3 / 4).expandedTo(QMdiSubWindow::minimumSizeHint());
}

void CSessionFrame::showEvent(QShowEvent* event)
{
    QMdiSubWindow::showEvent(event);
    // A session window opens maximised. The state is set once the window stands in its area: set
    // before, it would carry no geometry (the window would stay empty, of no size, behind the others)
    // and a later restore would have no size to go back to.
    if (!m_shownOnce && mdiArea()) {
        m_shownOnce = true;
        showMaximized();
    }
}

const QStringList& CSessionFrame::MenuCaptions()
{
    static const QStringList captions = {QStringLiteral("&File"),   QStringLiteral("&Edit"),
                                         QStringLiteral("&View"),   QStringLiteral("&Quorel"),
                                         QStringLiteral("&Graph"),  QStringLiteral("&Zoom"),
                                         QStringLiteral("&Window"), QStringLiteral("&Help")};
    return captions;
}

void CSessionFrame::ActivateFrame()
{
    // The main window puts the session menu set in place and labels that set, never another one.
    if (FrameMenuHost* host = FrameMenuHost::Of(this))
        host->UseFrameMenu(kSessionMenu, MenuCaptions());
}

CDocument* CSessionFrame::document() const
{
    if (QWidget* view = widget()) {
        if (auto* graph = qobject_cast<CGraphView*>(view))
            return graph->GetDocument();
        return view->property("document").value<CDocument*>();
    }
    return nullptr;
}

int CSessionFrame::CloseFrame()
{
    close();
    return 1;
}

void CSessionFrame::closeEvent(QCloseEvent* event)
{
    auto* hooks = dynamic_cast<GraphViewHooks*>(widget());
    if (hooks && !hooks->SaveModified()) {
        event->ignore();
        return;
    }
    GraphHost* host = GraphHost::current();
    CDocument* doc = document();
    if (host && doc)
        host->RemoveGraphDocument(doc);
    if (doc)
        doc->OnCloseDocument();
    event->accept();
    QMdiSubWindow::closeEvent(event);
    if (!host)
        return;
    // The next current window is chosen once this one is gone.
    QList<QMdiSubWindow*> frames = host->GraphFrames();
    frames.removeAll(this);
    if (!frames.isEmpty())
        host->SetCurrentWindow(frames.front());
    else
        host->ShowSessionSelector();
}
