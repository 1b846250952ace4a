#include "graph/SessionFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include "docview/DocTemplate.h"
#include "docview/DocumentHooks.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/LargeBlocks.h"
#include "tables/Translation.h"

CSessionFrame::CSessionFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("SessionFrame"));
    // A session window opens maximised.
    setWindowState(Qt::WindowMaximized);
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        GraphHost* host = GraphHost::current();
        if (!host)
            return;
        if (now & Qt::WindowMinimized)
            host->SetGraphFrameState(0);
        else if (now & Qt::WindowMaximized)
            host->SetGraphFrameState(1);
        else
            host->SetGraphFrameState(2);
        if (now & Qt::WindowActive)
            ActivateFrame();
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
    auto* main = qobject_cast<QMainWindow*>(window());
    if (!main || !main->menuBar())
        return;
    const QList<QAction*> top = main->menuBar()->actions();
    if (top.isEmpty())
        return;
    const QStringList& captions = MenuCaptions();
    // Each entry keeps its drop-down menu; only its caption changes.
    for (int i = 0; i < captions.size() && i < top.size(); ++i)
        top[i]->setText(TranslateText(captions[i]));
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
