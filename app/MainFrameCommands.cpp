// The main frame's commands and their routing: the active view, its document and its child frame
// first, then the frame, then the application object.
#include "app/MainFrame.h"

#include <QAction>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>

#include "app/MainFrameRules.h"
#include "app/MainToolBar.h"
#include "app/MdiClient.h"
#include "app/StartPage.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "comms/CommsRef.h"
#include "comms/CommsTexts.h"
#include "data/model/Session.h"
#include "docview/CommandIds.h"
#include "docview/DocTemplate.h"
#include "docview/PageFrame.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

// Cascade and Tile do nothing while a page is active: every page always fills the client area (the
// start page, the session selector, the service page and the parameter editor alike).
bool pageIgnoresArrange(const QMdiSubWindow* active)
{
    return qobject_cast<const CPageFrame*>(active) != nullptr;
}

// The command targets of the active MDI child: its view, its document, the child frame itself.
QList<CommandTarget*> activeTargets(QMdiArea* area)
{
    QList<CommandTarget*> targets;
    QMdiSubWindow* child = area ? area->activeSubWindow() : nullptr;
    if (!child)
        return targets;
    if (auto* t = dynamic_cast<CommandTarget*>(child->widget()))
        targets.push_back(t);
    for (QObject* o : child->children()) {
        if (auto* doc = qobject_cast<CDocument*>(o)) {
            if (auto* t = dynamic_cast<CommandTarget*>(doc))
                targets.push_back(t);
        }
    }
    if (auto* t = dynamic_cast<CommandTarget*>(child))
        targets.push_back(t);
    return targets;
}

} // namespace

bool CMainFrame::connectOffered() const
{
    return m_comms && m_comms->ConnectButton()->isEnabled() && !m_comms->IsUnitConnected();
}

bool CMainFrame::OnCommand(int id)
{
    QMdiSubWindow* child = MdiArea() ? MdiArea()->activeSubWindow() : nullptr;
    if (auto* page = child ? qobject_cast<CStartPage*>(child->widget()) : nullptr;
        page && page->OnCommand(id))
        return true;
    for (CommandTarget* t : activeTargets(MdiArea())) {
        if (t->OnCommand(id))
            return true;
    }

    CTrelvixApp* app = CTrelvixApp::theApp();
    switch (id) {
    case cmd::ID_DOWNLOAD_LOG:
        downloadLog();
        return true;
    case cmd::ID_CLEAR_LOG:
        clearLog();
        return true;
    case cmd::ID_SET_TIME:
    case cmd::ID_SET_TIME_2:
        RunSetTimeDialog(this);
        return true;
    case cmd::ID_CONNECT:
        if (!m_comms || !m_comms->UserConnect())
            refused();
        return true;
    case cmd::ID_DISCONNECT:
        if (!m_comms || !m_comms->UserDisconnect())
            refused();
        return true;
    case cmd::ID_QUOREL_CONNECT:
        // As a press of the bar's Connect button, and only while the button offers it.
        if (connectOffered())
            m_comms->OnConnectClicked();
        return true;
    case cmd::ID_BACK:
        stepPage(false);
        return true;
    case cmd::ID_FORWARD:
        stepPage(true);
        return true;
    case cmd::ID_FILE_NEW: // the graph window's "New Overlay..."
    case cmd::ID_NEW_OVERLAY:
    case cmd::ID_NEW_GRAPH:
        newGraph();
        return true;
    case cmd::ID_CLOSE_ALL:
        closeAll();
        return true;
    case cmd::ID_FILE_CLOSE:
    case cmd::ID_FILE_MRU_FILE1:
        return true; // the graph view closes its own window; the framework's recent list is not used
    case cmd::ID_APP_HELP:
        OpenUserManual();
        return true;
    case cmd::ID_HELP:
        OnHelp();
        return true;
    case cmd::ID_WINDOW_START_PAGE:
        if (app)
            app->OnStartPage();
        return true;
    case cmd::ID_WINDOW_SESSION_SELECTOR:
        if (app)
            app->OnSessionSelector();
        return true;
    case cmd::ID_CONFIG_PAGE:
        if (app)
            app->ShowConfigPage(true);
        return true;
    case cmd::ID_MORE_WINDOWS:
        if (m_dialogs.graphSelect) {
            const QString titles = GetWindowTitles();
            const int index = m_dialogs.graphSelect(titles);
            if (index >= 0 && index < titles.count(QLatin1Char('\r'))) {
                if (app && !app->OnGraphPage())
                    return true; // the parameter editor kept its changes, and the front
                ShowWindowAt(index);
            }
        }
        return true;
    case cmd::ID_TEST_REPORT:
        if (m_dialogs.testReport)
            m_dialogs.testReport(false);
        return true;
    case cmd::ID_DISPATCH:
        dispatchQuery();
        return true;
    case cmd::ID_SERVICE_RESET:
        serviceReset();
        return true;
    case cmd::ID_REDOCK:
        RedockCommsBar();
        return true;
    case cmd::ID_WINDOW_CASCADE:
    case cmd::ID_CASCADE:
        if (pageIgnoresArrange(m_client->activeSubWindow()))
            return true; // the pages always fill the client area
        ArrangeGraphWindows(false);
        return true;
    case cmd::ID_WINDOW_TILE_HORZ:
    case cmd::ID_TILE:
        if (pageIgnoresArrange(m_client->activeSubWindow()))
            return true;
        ArrangeGraphWindows(true);
        return true;
    case cmd::ID_APP_EXIT:
        // The normal close: save questions and the link shut-down.
        close();
        return true;
    case cmd::ID_VIEW_TOOLBAR:
        m_toolBar->setVisible(!m_toolBar->isVisible());
        return true;
    case cmd::ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        return true;
    default:
        break;
    }
    if (id >= cmd::ID_WINDOW_FIRST && id <= cmd::ID_WINDOW_LAST) {
        const QString titles = GetWindowTitles();
        const int k =
            frame::WindowItemTarget(id, m_windowList.GetCurrentIndex(), int(titles.count(QLatin1Char('\r'))));
        if (k >= 0) {
            if (app && !app->OnGraphPage())
                return true; // the parameter editor kept its changes, and the front
            ShowWindowAt(k);
        }
        return true;
    }
    if (id >= cmd::ID_RECENT_FIRST && id <= cmd::ID_RECENT_LAST) {
        const QString path = Profile::GetString(
            QStringLiteral("File"), QStringLiteral("Recent File %1").arg(id - cmd::ID_RECENT_FIRST + 1));
        if (!path.isEmpty() && app)
            app->OpenRecentFile(path);
        return true;
    }
    return app && app->OnAppCommand(id);
}

void CMainFrame::ArrangeGraphWindows(bool tile)
{
    // The visible windows are arranged (the hidden pages are not); the current graph window ends on
    // top, and a page that was visible puts itself back over the whole area.
    if (tile)
        m_client->tileSubWindows();
    else
        m_client->cascadeSubWindows();
    m_windowList.BringAllToTop({});
    bringToTop(m_windowList.IsEmpty() ? nullptr : m_windowList.GetCurrent());
}

// The 5300's log and clock lie where its link cannot reach them: Download Log, Clear Log and the clock
// say so and send nothing.
bool CMainFrame::tellLogAndClockOutOfReach()
{
    if (!m_comms || comms::ReachesLogAndClock(m_comms->GetDeviceType()))
        return false;
    Prompt::current().information(comms::LogAndClockOutOfReachText());
    return true;
}

void CMainFrame::downloadLog()
{
    if (tellLogAndClockOutOfReach())
        return;
    auto* app = CTrelvixApp::theApp();
    if (app && !app->DownloadLog(0))
        refused();
}

void CMainFrame::clearLog()
{
    if (tellLogAndClockOutOfReach())
        return;
    const CommsRef unit(m_comms.get());
    const Prompt::Answer a = Prompt::current().destructiveOkCancel(
        TranslateText(
            QStringLiteral("You are about to CLEAR the log. This is NOT recoverable. Are you sure?")),
        TranslateText(QStringLiteral("Clearing Log")), Prompt::Icon::Question);
    if (a != Prompt::Answer::Ok)
        return;
    // The question ran the event loop: the log to clear is that of the unit asked about.
    CCommsBase* c = unit.GetOrTell();
    if (!c)
        return;
    m_commsOperation = OP_CLEAR_LOG;
    if (!c->ClearLog(this))
        refused();
}

void CMainFrame::dispatchQuery()
{
    if (!m_comms)
        return;
    m_commandText = frame::DispatchQuery();
    m_queryReply.reset(new QByteArray);
    m_commsOperation = OP_DISPATCH_QUERY;
    if (!m_comms->QueryCommand(this, m_commandText, m_queryReply))
        refused();
}

void CMainFrame::serviceReset()
{
    if (!m_comms)
        return;
    m_commandText = frame::ServiceResetText(QDate::currentDate());
    m_commsOperation = OP_SERVICE_RESET;
    if (!m_comms->WriteCommand(this, m_commandText))
        refused();
}

void CMainFrame::stepPage(bool forward)
{
    auto* app = CTrelvixApp::theApp();
    QMdiSubWindow* active = m_client->activeSubWindow();
    const bool graphActive = active && app && app->IsGraphFrame(active);
    if (graphActive && (forward ? m_windowList.CanGoForward() : m_windowList.CanGoBack())) {
        bringToTop(forward ? m_windowList.Forward() : m_windowList.Back(), true);
        return;
    }
    const bool visited[4] = {IsPageVisited(0), IsPageVisited(1), IsPageVisited(2), IsPageVisited(3)};
    const int page =
        forward ? frame::StepPageForward(m_pageIndex, visited) : frame::StepPageBack(m_pageIndex, visited);
    // The page commands set the page index; a step to no page leaves it as it was.
    if (!app)
        return;
    switch (page) {
    case 0:
        app->OnStartPage();
        break;
    case 1:
        app->OnServiceTool();
        break;
    case 2:
        app->OnSessionSelector();
        break;
    case 3:
        if (forward)
            app->OnGraphPage();
        break;
    default:
        break;
    }
}

void CMainFrame::newGraph()
{
    auto* app = CTrelvixApp::theApp();
    if (!app)
        return;
    auto session = boost::shared_ptr<Session>(new Session(0, QString(), 0));
    session->SetName(TranslateText(QStringLiteral("Modified Session")));
    app->OpenSessionWindow(session);
    session->MarkModified();
    app->OnGraphPage();
    ArrangeGraphWindows(true);
    m_graphArrange = 0;
}

void CMainFrame::closeAll()
{
    auto* app = CTrelvixApp::theApp();
    if (!app)
        return;
    app->OnSessionSelector();
    const int count = app->GraphDocumentCount();
    for (int i = 0; i < count; ++i) {
        if (!app->CloseFirstGraphDocument())
            break; // the first refusal ends the command
    }
}
