// The application's commands: page switches, opening files and sessions, the recent-file list, the
// kept-session ring, the connection log and the log download.
#include "app/TrelvixApp.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>

#include "app/AppCommands.h"
#include "app/RecentFiles.h"
#include "app/prefs/PrefsHost.h"
#include "app/prefs/PrefsSheet.h"
#include "comms/CommsBase.h"
#include "comms/CommsTexts.h"
#include "data/logs/Log.h"
#include "data/model/Session.h"
#include "docview/CommandIds.h"
#include "docview/PageFrame.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/ReadableFile.h"
#include "sessions/SessionSelector.h"
#include "tables/AppMessages.h"
#include "tables/DefaultFolders.h"
#include "tables/Translation.h"

namespace {

// The preferences sheet's view of the application and the main frame.
class ShellPrefsHost final : public PrefsHost
{
public:
    ShellPrefsHost(CTrelvixApp& app, CMainFrame* frame) : m_app(app), m_frame(frame) {}

    bool IsComPortPresent(int number) override { return m_app.IsComPortPresent(number); }
    void SetRestart(bool restart) override { m_app.SetRestart(restart); }
    bool IsRestartSet() override { return m_app.IsRestartSet(); }
    QString InstallFolder() override { return m_app.GetInstallFolder(); }
    void ApplyLanguageFont(QWidget* window) override { m_app.ApplyLanguageFont(window); }
    void SetHelpTopic(int topic) override
    {
        if (m_frame)
            m_frame->SetHelpTopic(topic);
    }
    void RedockCommsBar(int) override
    {
        if (m_frame)
            m_frame->RedockCommsBar(); // reads the stored "Link Position"
    }
    void CreateComms(int kind) override
    {
        if (m_frame)
            m_frame->CreateComms(kind);
    }
    // The normal close, with its save questions and the link shut-down, once the sheet has gone.
    void CloseMainWindow() override
    {
        if (m_frame)
            QMetaObject::invokeMethod(m_frame, &QWidget::close, Qt::QueuedConnection);
    }
    QWidget* MainWindow() override { return m_frame; }
    bool IsUnitConnected() override { return comms() && comms()->IsUnitConnected(); }
    int SearchPort() override { return comms() ? comms()->SearchPort() : 0; }
    void ReopenPort(int port) override
    {
        if (comms())
            comms()->ReopenPort(port);
    }
    void SetAutoConnect(bool on) override
    {
        if (comms())
            comms()->SetAutoConnect(on);
    }

private:
    CCommsBase* comms() const { return m_frame ? m_frame->m_comms.get() : nullptr; }
    CTrelvixApp& m_app;
    QPointer<CMainFrame> m_frame;
};

} // namespace

bool CTrelvixApp::OnAppCommand(int id)
{
    switch (id) {
    case cmd::ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case cmd::ID_PREFERENCES:
        OnPreferences();
        return true;
    case cmd::ID_OPEN_PARAMETER_FILE:
    case cmd::ID_OPEN_PARAMETER_FILE_2:
        OnOpenParameterFile();
        return true;
    case cmd::ID_EDIT_PARAMETERS:
    case cmd::ID_INSTRUMENT_PARAMETERS:
        OnEditParameters();
        return true;
    case cmd::ID_START_PAGE:
        OnStartPage();
        return true;
    case cmd::ID_SESSION_SELECTOR:
        OnSessionSelector();
        return true;
    case cmd::ID_GRAPH_PAGE:
        OnGraphPage();
        return true;
    case cmd::ID_SERVICE_TOOL:
        OnServiceTool();
        return true;
    case cmd::ID_LOW_RANGE_LINEARISATION:
        OnLowRangeLinearisation();
        return true;
    case cmd::ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case cmd::ID_FILE_MRU_FILE1:
        return true;
    default:
        return false;
    }
}

// ---- Page switches.

void CTrelvixApp::hidePageFrames(std::initializer_list<QMdiSubWindow*> frames)
{
    for (QMdiSubWindow* f : frames) {
        if (f)
            f->hide();
    }
}

void CTrelvixApp::bringPageForward(QMdiSubWindow* frame)
{
    if (!frame)
        return;
    QMdiArea* area = frame->mdiArea();
    // A page hidden while it was the active window (the graph page shown with no graph window to
    // activate) is still the active one when it comes back: activated again from nothing, it takes
    // its toolbar and page mark back from the graph page's.
    const bool hiddenButActive = area && !frame->isVisible() && area->activeSubWindow() == frame;
    frame->showMaximized();
    // A page is whole whenever it comes forward, whatever an arrangement did to it meanwhile.
    if (auto* page = qobject_cast<CPageFrame*>(frame))
        page->FillArea();
    frame->raise();
    if (area) {
        if (hiddenButActive)
            area->setActiveSubWindow(nullptr);
        area->setActiveSubWindow(frame);
    }
}

bool CTrelvixApp::OnStartPage()
{
    if (!LeaveConfigPage())
        return false;
    CMainFrame* frame = m_pMainFrame;
    if (frame)
        frame->SetCurrentPage(0);
    m_graphPageCheck = 0;
    hidePageFrames({m_pSessionSelectorFrame, m_pConfigFrame, m_pServiceFrame});
    m_graphPageFlag = 0;
    bringPageForward(m_pStartFrame);
    if (frame)
        frame->SetStatusText(2, QString());
    return true;
}

bool CTrelvixApp::OnSessionSelector()
{
    if (!LeaveConfigPage())
        return false;
    CMainFrame* frame = m_pMainFrame;
    m_graphPageCheck = 0;
    hidePageFrames({m_pSessionSelectorFrame, m_pStartFrame, m_pConfigFrame});
    if (frame) {
        if (frame->GetHighestPage() < 2)
            frame->SetHighestPage(2);
        if (!m_firstVisit[1])
            frame->MarkPageVisited(2);
    }
    m_graphPageFlag = 0;
    bringPageForward(SessionSelectorFrame());
    m_firstVisit[1] = true;
    if (frame) {
        frame->SetCurrentPage(2);
        frame->SetStatusText(2, QString());
    }
    return true;
}

bool CTrelvixApp::OnServiceTool()
{
    if (!LeaveConfigPage())
        return false;
    CMainFrame* frame = m_pMainFrame;
    m_graphPageCheck = 0;
    hidePageFrames({m_pSessionSelectorFrame, m_pStartFrame, m_pConfigFrame});
    bringPageForward(ServiceFrame());
    if (frame && !m_firstVisit[2])
        frame->MarkPageVisited(1);
    m_graphPageFlag = 0;
    m_firstVisit[2] = true;
    if (frame) {
        frame->SetCurrentPage(1);
        frame->SetStatusText(2, QString());
    }
    return true;
}

bool CTrelvixApp::OnGraphPage()
{
    if (!LeaveConfigPage())
        return false;
    CMainFrame* frame = m_pMainFrame;
    m_graphPageCheck = 1;
    if (frame) {
        frame->SetCurrentPage(3);
        frame->LoadMainToolBar(215);
    }
    hidePageFrames({m_pServiceFrame, m_pSessionSelectorFrame, m_pStartFrame, m_pConfigFrame});
    // Hiding the page frames activates the window below them: the current graph window comes to the
    // top after that, so it is the one the user sees; an arrangement keeps it on top.
    if (frame)
        frame->BringCurrentWindowToTop();
    if (frame) {
        const int arrange = frame->GetGraphArrange();
        const int count = GraphDocumentCount();
        auto* current = qobject_cast<QMdiSubWindow*>(frame->GetWindowList().GetCurrent());
        if (count > 1 && arrange == 1) {
            frame->ArrangeGraphWindows(false);
        } else if (count > 1 && arrange == 0) {
            frame->ArrangeGraphWindows(true);
        } else if (current && !current->isMaximized() &&
                   (arrange == 2 || (count == 1 && frame->GetGraphFrameState() == 1))) {
            // Maximised graph windows come back maximised: a page that was shown maximised in front
            // of them restored them, and hiding it again does not maximise them.
            current->showMaximized();
        }
    }
    m_graphPageFlag = 1;
    if (frame)
        frame->SetStatusText(2, QString());
    return true;
}

void CTrelvixApp::ShowConfigPage(bool readFromUnit)
{
    // A new read replaces what the editor shows.
    if (readFromUnit && !LeaveConfigPage())
        return;
    QMdiSubWindow* page = ConfigFrame(); // built here the first time
    QWidget* view = page ? page->widget() : nullptr;
    auto* hooks = dynamic_cast<ConfigViewHooks*>(view);
    if (hooks)
        hooks->SetReadFromUnit(readFromUnit);
    m_graphPageCheck = 0;
    if (m_pConfigFrame)
        m_pConfigFrame->hide();
    if (m_pMainFrame)
        m_pMainFrame->LoadMainToolBar(213);
    bringPageForward(m_pConfigFrame);
    if (readFromUnit && hooks)
        hooks->StartRetrieve();
    m_configShown = 1;
    m_firstVisit[0] = true;
}

ConfigViewHooks* CTrelvixApp::shownConfigHooks() const
{
    QWidget* view = m_pConfigFrame && !m_pConfigFrame->isHidden() ? m_pConfigFrame->widget() : nullptr;
    return dynamic_cast<ConfigViewHooks*>(view);
}

bool CTrelvixApp::MayEndWithConfigPage()
{
    ConfigViewHooks* hooks = shownConfigHooks();
    return !hooks || hooks->MayLeave();
}

bool CTrelvixApp::LeaveConfigPage()
{
    ConfigViewHooks* hooks = shownConfigHooks();
    if (!hooks || !hooks->HoldsUnsavedChanges())
        return true; // hidden as before; a later read or file replaces what it shows
    if (!hooks->MayLeave())
        return false;
    // Closed as its Close button does, so that the page switch that follows asks nothing more.
    hooks->CloseEditor();
    return true;
}

void CTrelvixApp::CloseConfigPage()
{
    m_configShown = 0;
    if (m_pConfigFrame)
        m_pConfigFrame->hide();
    OnStartPage();
}

void CTrelvixApp::OnOpenParameterFile()
{
    ShowConfigPage(false);
    if (auto* target = dynamic_cast<CommandTarget*>(m_pConfigFrame ? m_pConfigFrame->widget() : nullptr)) {
        QPointer<QWidget> view = m_pConfigFrame->widget();
        QMetaObject::invokeMethod(
            this,
            [view, target] {
                if (view)
                    target->OnCommand(cmd::ID_FILE_OPEN_PARAMS);
            },
            Qt::QueuedConnection);
    }
}

void CTrelvixApp::OnLowRangeLinearisation()
{
    if (m_lowLinearPrepare)
        m_lowLinearPrepare();
}

void CTrelvixApp::OnFileOpen()
{
    // Opens where session files are kept (made when missing), not in the working folder.
    const QString path = QFileDialog::getOpenFileName(
        m_pMainFrame, QString(), DefaultFolders::OpenFolder(DefaultFolders::SessionFolder()),
        QStringLiteral("Trelvix Files (*.qrg *.mlg *.log *.qel);;All Files (*)"));
    if (!path.isEmpty())
        OpenFileByType(path);
}

void CTrelvixApp::OnPreferences()
{
    ShellPrefsHost host(*this, m_pMainFrame);
    if (m_prefsRunner) {
        m_prefsRunner(host);
        return;
    }
    OpenPreferences(host);
}

// ---- The start-up session document.

bool CTrelvixApp::IsStartupDocumentUntouched() const
{
    return m_startupDoc && !m_startupDoc->IsModified() && m_startupDoc->GetPathName().isEmpty();
}

void CTrelvixApp::dropStartupDocument()
{
    // An untouched new document gives way to the first opened one.
    if (IsStartupDocumentUntouched())
        delete m_startupDoc.data();
}

// ---- Graph documents.

void CTrelvixApp::resetCommandState()
{
    m_graphDocs.clear();
    m_graphPageCheck = 0;
    m_graphPageFlag = 0;
    m_firstVisit = {};
    m_configShown = 0;
    m_navigationEnabled = true;
    for (auto& kept : m_keptSessions)
        kept.reset();
    m_keepNext = 0;
    m_lastGraphFrame = nullptr;
}

void CTrelvixApp::pruneGraphDocuments() const
{
    m_graphDocs.erase(std::remove_if(m_graphDocs.begin(), m_graphDocs.end(),
                                     [](const GraphEntry& e) { return e.document.isNull(); }),
                      m_graphDocs.end());
}

void CTrelvixApp::addGraphDocument(CDocument* document, QMdiSubWindow* frame)
{
    pruneGraphDocuments();
    // No fixed limit: a window left out of this list would not be asked to save when the program
    // closes.
    m_graphDocs.push_back({document, frame});
}

int CTrelvixApp::GraphDocumentCount() const
{
    pruneGraphDocuments();
    return int(m_graphDocs.size());
}

QList<CDocument*> CTrelvixApp::GraphDocuments() const
{
    pruneGraphDocuments();
    QList<CDocument*> docs;
    for (const GraphEntry& e : m_graphDocs)
        docs.push_back(e.document);
    return docs;
}

QList<QWidget*> CTrelvixApp::GraphViews() const
{
    pruneGraphDocuments();
    QList<QWidget*> views;
    for (const GraphEntry& e : m_graphDocs) {
        if (e.frame && e.frame->widget())
            views.push_back(e.frame->widget());
    }
    return views;
}

bool CTrelvixApp::IsGraphFrame(const QMdiSubWindow* frame) const
{
    pruneGraphDocuments();
    return frame && std::any_of(m_graphDocs.begin(), m_graphDocs.end(),
                                [frame](const GraphEntry& e) { return e.frame == frame; });
}

void CTrelvixApp::RemoveGraphDocument(CDocument* document)
{
    for (qsizetype i = 0; i < m_graphDocs.size(); ++i) {
        if (m_graphDocs[i].document == document) {
            m_graphDocs.removeAt(i);
            return;
        }
    }
}

bool CTrelvixApp::CloseFirstGraphDocument()
{
    pruneGraphDocuments();
    if (m_graphDocs.isEmpty())
        return false;
    const GraphEntry first = m_graphDocs.front();
    if (first.frame && !first.frame->close())
        return false;
    RemoveGraphDocument(first.document);
    if (m_pMainFrame && first.frame)
        m_pMainFrame->RemoveFromWindowList(first.frame);
    return true;
}

QObject* CTrelvixApp::GetSessionSelectorView() const
{
    QMdiSubWindow* frame = SessionSelectorFrame();
    return frame ? frame->widget() : nullptr;
}

// ---- Opening sessions and files.

bool CTrelvixApp::OpenSessionFile(const boost::shared_ptr<Session>& session, const QString& path,
                                  bool withWindow, const std::function<void()>& opened)
{
    if (!m_pSessionTemplate || !m_pMainFrame)
        return false;
    CDocument* doc = m_pSessionTemplate->CreateNewDocument();
    if (!doc)
        return false;
    if (auto* hooks = dynamic_cast<SessionDocumentHooks*>(doc))
        hooks->SetSession(session);

    const QStringList titles = m_pMainFrame->WindowTitleList();
    const qsizetype shown = titles.indexOf(path);
    if (shown >= 0) {
        OnGraphPage();
        m_pMainFrame->ShowWindowAt(int(shown));
        delete doc;
        return false;
    }
    if (!doc->OnOpenDocument(path)) {
        delete doc;
        return false;
    }
    doc->SetPathName(path);
    dropStartupDocument();
    if (opened)
        opened();

    if (withWindow) {
        QMdiSubWindow* frame = m_pSessionTemplate->CreateNewFrame(doc, m_pMainFrame->MdiArea());
        if (!frame) {
            delete doc;
            return false;
        }
        frame->setWindowTitle(TranslateText(QStringLiteral("Loading")));
        m_pSessionTemplate->InitialUpdateFrame(frame, doc, true);
        m_lastGraphFrame = frame;
        m_graphPageCheck = 1;
        if (session)
            session->SetView(frame->widget());
        m_pMainFrame->AddWindow(frame);
        m_pMainFrame->MarkPageVisited(3);
        addGraphDocument(doc, frame);
        m_pMainFrame->SetHighestPage(3);
    } else {
        doc->setParent(this); // a document without a window stays with the application
    }
    KeepSession(session);
    return true;
}

void CTrelvixApp::OpenSessionWindow(const boost::shared_ptr<Session>& session)
{
    if (!m_pSessionTemplate || !m_pMainFrame)
        return;
    CDocument* doc = m_pSessionTemplate->CreateNewDocument();
    if (!doc)
        return;
    if (auto* hooks = dynamic_cast<SessionDocumentHooks*>(doc))
        hooks->SetSession(session);
    dropStartupDocument();
    QMdiSubWindow* frame = m_pSessionTemplate->CreateNewFrame(doc, m_pMainFrame->MdiArea());
    if (!frame) {
        delete doc;
        return;
    }
    frame->setWindowTitle(TranslateText(QStringLiteral("Loading")));
    m_pSessionTemplate->InitialUpdateFrame(frame, doc, true);
    addGraphDocument(doc, frame);
    if (session)
        session->SetView(frame->widget());
    m_pMainFrame->AddWindow(frame);
    m_pMainFrame->SetHighestPage(3);
    m_pMainFrame->MarkPageVisited(3);
    KeepSession(session);
}

void CTrelvixApp::postLogToSelector(const boost::shared_ptr<Session>& session, const QString& sourceName,
                                    const QString& filePath, int constructionByte)
{
    auto log = boost::shared_ptr<Log>(new Log(sourceName, filePath, constructionByte));
    log->AddSession(session);
    session->SetOpenState(Session::ShownAndSaved);
    session->SetDocumentOpen(true);
    PostRegisteredMessage(GetSessionSelectorView(), msg::LogProcessFinished, 0, 0, log);
}

void CTrelvixApp::OpenRecentFile(const QString& path)
{
    // The file is opened before any page comes forward: a file that cannot be opened tells why and
    // leaves the window the user was working in in front.
    if (!LeaveConfigPage())
        return; // the parameter editor in front kept its changes
    auto session = boost::shared_ptr<Session>(new Session(0, QString(), 0));
    // The selector comes forward before the new window is made, so that the window is the current
    // one when the graph page comes back.
    if (!OpenSessionFile(session, path, true, [this] { OnSessionSelector(); }))
        return;
    postLogToSelector(session, session->GetDisplayName(), session->GetFilePath(), 1);
    OnGraphPage();
}

bool CTrelvixApp::OpenFileByType(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? path : path.mid(dot);
    if (ext == TranslateText(QStringLiteral(".qrg")) || ext == TranslateText(QStringLiteral(".mlg"))) {
        OpenRecentFile(path);
        return true;
    }
    // Raw files too are read before the selector comes forward (see OpenRecentFile).
    if (ext == TranslateText(QStringLiteral(".log"))) {
        if (!LeaveConfigPage())
            return true; // the parameter editor in front kept its changes
        QFile file(path);
        auto session = boost::shared_ptr<Session>(new Session(1, QString(), 0));
        if (!OpenReadableFile(file)) {
            Prompt::current().information(TranslateText(QStringLiteral("Could not open file")));
            return true;
        }
        if (!session->ImportRawDumpFile(file))
            return true; // the importer has told why
        file.close();
        OnSessionSelector();
        const QFileInfo info(path);
        OpenSessionWindow(session);
        session->SetFilePath(info.fileName());
        session->SetParentLog(info.fileName(), info.absoluteFilePath());
        postLogToSelector(session, info.fileName(), info.absoluteFilePath(), 0);
        return true;
    }
    if (ext == TranslateText(QStringLiteral(".qel"))) {
        // A raw download the selector lists already is not read again: its row is selected.
        if (auto* selector = qobject_cast<CSessionSelector*>(GetSessionSelectorView());
            selector && selector->SelectListedFile(path)) {
            OnSessionSelector();
            return true;
        }
        // The selector's document tells its own failure; the selector comes forward only for a file
        // it opened.
        if (CDocument* selectorDoc = SessionSelectorDoc(); selectorDoc && selectorDoc->OnOpenDocument(path))
            OnSessionSelector();
        return true;
    }
    Prompt::current().information(TranslateText(
        QStringLiteral("Unsupported file type!!\r\n Supported Types = *.qrg, *.qel, *.mlg, *.log")));
    return false;
}

// ---- Recent files, kept sessions, connection log, downloads.

void CTrelvixApp::AddToRecentFiles(const QString& path)
{
    recent::Add(path);
}

int CTrelvixApp::KeepSession(const boost::shared_ptr<Session>& session)
{
    const int slot = m_keepNext;
    m_keptSessions[std::size_t(slot)] = session; // releases what the slot held
    m_keepNext = (m_keepNext + 1) % kKeptSessions;
    return slot;
}

boost::shared_ptr<Session> CTrelvixApp::KeptSession(int slot) const
{
    return slot >= 0 && slot < kKeptSessions ? m_keptSessions[std::size_t(slot)]
                                             : boost::shared_ptr<Session>();
}

void CTrelvixApp::LogConnection(const QString& text)
{
    m_connectionLog.Write(text);
}

bool CTrelvixApp::GetSpecialFolderPath(QString& path, int folderId)
{
    QStandardPaths::StandardLocation location;
    switch (folderId) {
    case 0:
    case 16:
        location = QStandardPaths::DesktopLocation;
        break;
    case 5:
        location = QStandardPaths::DocumentsLocation;
        break;
    case 26:
        location = QStandardPaths::AppDataLocation;
        break;
    case 28:
        location = QStandardPaths::AppLocalDataLocation;
        break;
    case 35:
        location = QStandardPaths::GenericDataLocation;
        break;
    case 39:
        location = QStandardPaths::PicturesLocation;
        break;
    default:
        return false;
    }
    const QString found = QStandardPaths::writableLocation(location);
    if (found.isEmpty())
        return false;
    path = found;
    return true;
}

bool CTrelvixApp::DownloadLog(int flag)
{
    if (!m_pMainFrame || !m_pMainFrame->m_comms)
        return false;
    if (!comms::ReachesLogAndClock(m_pMainFrame->m_comms->GetDeviceType())) {
        Prompt::current().information(comms::LogAndClockOutOfReachText());
        return false;
    }
    m_pMainFrame->m_downloadBuffer = boost::shared_ptr<QByteArray>(new QByteArray);
    return m_pMainFrame->m_comms->DownloadLog(GetSessionSelectorView(), m_pMainFrame->m_downloadBuffer, flag);
}

bool CTrelvixApp::LoadRemoteFiles(int flag)
{
    if (!m_pMainFrame || !m_pMainFrame->m_comms)
        return false;
    m_pMainFrame->m_downloadBuffer = boost::shared_ptr<QByteArray>(new QByteArray);
    return m_pMainFrame->m_comms->LoadRemoteFiles(GetSessionSelectorView(), m_pMainFrame->m_downloadBuffer,
                                                  flag);
}
