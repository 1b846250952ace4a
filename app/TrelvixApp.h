#pragma once
// The application object: start-up (InitInstance), exit (ExitInstance), the service level, the
// application fonts, the table of present COM ports and the document templates with their hidden page
// frames.
//
// There is one object per process, made by main() (tests make their own); theApp() reaches it.
// Thread rule: user-interface thread, except HasServiceFeature, which any thread may call.

#include <array>
#include <functional>
#include <memory>

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QStringList>

#include <QMdiSubWindow>
#include <boost/shared_ptr.hpp>

#include "app/ComPortTable.h"
#include "app/ConnectionLog.h"
#include "app/MainFrame.h"
#include "docview/DocTemplate.h"

class AppGraphHost;
class AppSessionHost;
class AppExportHosts;
struct ChartModuleApi;
class PrefsHost;
class Session;
class SingleInstance;
class ConfigHost;
class ConfigViewHooks;
class SelectorHost;
class StartPageHost;
class ServiceHost;

class CTrelvixApp : public QApplication
{
    Q_OBJECT
public:
    // Starts a program with an argument list (no shell); false when it could not be started.
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

    CTrelvixApp(int& argc, char** argv);
    ~CTrelvixApp() override;

    static CTrelvixApp* theApp();

    // True to run the event loop; false to end (a second start after its hand-over, or a failure).
    bool InitInstance();
    // Empties the temp folder, drops the templates, restarts the program when asked. Returns the exit
    // code. Call only after a successful InitInstance.
    int ExitInstance();

    // Start-up pieces other code and tests use.
    void SetPortEnumerator(PortEnumerator enumerator) { m_portEnumerator = std::move(enumerator); }
    void SetProcessStarter(ProcessStarter starter) { m_processStarter = std::move(starter); }
    // The running-copy lock and socket name; default SingleInstance::DefaultBaseName().
    void SetInstanceName(const QString& baseName) { m_instanceName = baseName; }
    // The comms objects the main frame builds; unset uses CMainFrame::DefaultCommsFactory.
    void SetCommsFactory(CMainFrame::CommsFactory factory) { m_commsFactory = std::move(factory); }
    // Whether the desktop has a system tray (tray mode); unset asks the desktop.
    void SetTrayCheck(CMainFrame::TrayCheck check) { m_trayCheck = std::move(check); }
    // The command line InitInstance parses, program name first; unset (empty) is the process's own.
    void SetArguments(const QStringList& arguments) { m_arguments = arguments; }

    QString GetInstallFolder() const { return m_installFolder; }
    QString GetInstalledVersion() const { return m_installedVersion; }
    bool IsConnectionLogOn() const { return m_connectionLogOn; }
    // The serial ports present: the system's list is read once, after the main window's first paint
    // or at the first question before then, whichever comes first.
    const ComPortTable& ComPortPresent() const;
    bool IsComPortPresent(int number) const;

    void SetRestart(bool restart) { m_restart = restart; }
    bool IsRestartSet() const { return m_restart; }

    // Fonts 0..7 (the table of application fonts); GetLanguageFont is the one of the language.
    void CreateLanguageFonts();
    QFont GetAppFont(int index) const;
    QFont GetLanguageFont() const;
    void ApplyLanguageFont(QWidget* window) const;

    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    // Every parameter of the command line, in order (flags without their leading "-").
    const QStringList& CommandLineParams() const { return m_commandLine; }

    // ---- Application commands (AppCommands.cpp).
    // Opens a file named on the command line, handed over or dropped: ".qrg" and ".mlg" as session
    // files in graph windows, ".log" memory dumps as a session, ".qel" downloads in the session
    // selector (extensions translated, compared case-sensitively); any other is refused with a
    // message and false.
    bool OpenFileByType(const QString& path);
    // The application's commands; true when `id` is one of them.
    bool OnAppCommand(int id);

    // Page switches: each hides the other page frames, shows its own and tells the main frame. False
    // (nothing switched) when the parameter editor in front keeps unwritten changes (LeaveConfigPage).
    bool OnStartPage();
    bool OnSessionSelector();
    bool OnServiceTool();
    bool OnGraphPage();
    void ShowConfigPage(bool readFromUnit);
    // The parameter editor is hidden and the start page comes forward.
    void CloseConfigPage();
    // Asked before the parameter editor in front would be hidden or read again: with changes neither
    // written nor saved the user is asked; false (No) keeps the editor and its changes, Yes closes it.
    // True at once when the editor is not the page shown or holds nothing that would be lost.
    bool LeaveConfigPage();
    // The same question for the end of the program: Yes leaves the editor as it is.
    bool MayEndWithConfigPage();
    void OnPreferences();
    void OnOpenParameterFile();
    void OnEditParameters() { ShowConfigPage(true); }
    void OnLowRangeLinearisation();
    void OnFileOpen();

    // Opens a session file in a new session document (and graph window when `withWindow`); false
    // when the path is already shown (that window comes forward) or the file could not be opened.
    // `opened` runs once the file has been read, before its window is made.
    bool OpenSessionFile(const boost::shared_ptr<Session>& session, const QString& path, bool withWindow,
                         const std::function<void()>& opened = {});
    // Shows a session already in memory in a new graph window; the current page does not change.
    void OpenSessionWindow(const boost::shared_ptr<Session>& session);
    // Opens a session file through the session selector and a graph window.
    void OpenRecentFile(const QString& path);
    // Drops a session document from the open graph documents (its frame is closing).
    void RemoveGraphDocument(CDocument* document);
    bool NoteOpenedFile(const QString& path) { return true; }
    void AddToRecentFiles(const QString& path);
    // Appends a line to the connection log while logging is on.
    void LogConnection(const QString& text);
    ConnectionLog& GetConnectionLog() { return m_connectionLog; }
    // A fresh download buffer in the main frame and the comms object's download for the session
    // selector; false when the comms object refused it.
    bool DownloadLog(int flag);
    bool LoadRemoteFiles(int flag);
    void EnableNavigation(bool on) { m_navigationEnabled = on; }
    bool IsNavigationEnabled() const { return m_navigationEnabled; }
    // Keeps the last 200 sessions shown alive (a ring); returns the slot used.
    int KeepSession(const boost::shared_ptr<Session>& session);
    boost::shared_ptr<Session> KeptSession(int slot) const;
    int NextKeepSlot() const { return m_keepNext; }

    // The parameter editor is built the first time it is asked for (it is not shown at start).
    QMdiSubWindow* GetConfigFrame() const { return ConfigFrame(); }
    // The session selector is built the first time it is asked for (it is not shown at start).
    CDocument* GetSessionSelectorDoc() const { return SessionSelectorDoc(); }
    QMdiSubWindow* GetSessionSelectorFrame() const { return SessionSelectorFrame(); }
    QObject* GetSessionSelectorView() const;
    // Resolves a shell special folder id (0 desktop, 5 documents, 16 desktop folder, 26 roaming
    // application data, 28 local application data, 35 shared application data, 39 pictures) into
    // `path`; false when the id is unknown or the folder cannot be resolved.
    static bool GetSpecialFolderPath(QString& path, int folderId);

    // Open graph documents (no fixed limit), in opening order, and their views.
    int GraphDocumentCount() const;
    QList<CDocument*> GraphDocuments() const;
    QList<QWidget*> GraphViews() const;
    bool IsGraphFrame(const QMdiSubWindow* frame) const;
    // Closes the first graph document's window; false when the window refused to close.
    bool CloseFirstGraphDocument();
    bool GraphPageCheck() const { return m_graphPageCheck != 0; }
    bool IsGraphPageShown() const { return m_graphPageFlag != 0; }
    bool IsFirstVisitDone(int which) const
    {
        return which >= 0 && which < 3 && m_firstVisit[std::size_t(which)];
    }
    bool IsConfigShown() const { return m_configShown != 0; }
    // Whether `window` is the parameter editor's frame (never builds it).
    bool IsConfigFrame(const QMdiSubWindow* window) const { return window && window == m_pConfigFrame; }
    QMdiSubWindow* LastGraphFrame() const { return m_lastGraphFrame; }
    // The session document of the framework's new-file command at start-up. It never has a window
    // (so no chart is built before a session opens) and goes when the first session opens while it
    // is untouched; null from then on.
    CDocument* StartupDocument() const { return m_startupDoc; }
    bool IsStartupDocumentUntouched() const;

    // Replaces the session template (the session document and graph view come with their own
    // subsystem; tests give their own).
    void SetSessionTemplate(std::unique_ptr<CDocTemplate> tmpl) { m_pSessionTemplate = std::move(tmpl); }
    // The "Prepare for LowRange Linearisation" dialog, modal; unset does nothing.
    void SetLowLinearPrepare(std::function<void()> run) { m_lowLinearPrepare = std::move(run); }
    // Runs the preferences sheet; unset runs it modally.
    void SetPreferencesRunner(std::function<void(PrefsHost&)> run) { m_prefsRunner = std::move(run); }

    // Service mode.
    static bool HasServiceFeature(int feature);
    static void SetServiceLevel(int level);
    static int GetServiceLevel();
    // Restores level 1 when "Service Mode"/"Service Mode Enabled" is 1.
    void RestoreServiceMode();
    // Checks a code entered in the password box and applies the outcome (message, level, title).
    void EnterServiceCode(const QString& code);
    static QString GetServiceIniValue(const QString& keyName);
    // The About box, modal.
    void OnAppAbout();

    // Templates and hidden page frames.
    CDocTemplate* SessionTemplate() const { return m_pSessionTemplate.get(); }
    QMdiSubWindow* StartFrame() const { return m_pStartFrame; }
    // The service page and the parameter editor, built when first asked for, like the session selector.
    QMdiSubWindow* ServiceFrame() const;
    QMdiSubWindow* ConfigFrame() const;
    // The service page's view when it has been built; null before (nothing is built for the asking).
    QObject* BuiltServicePageView() const;
    QMdiSubWindow* SessionSelectorFrame() const;
    CDocument* SessionSelectorDoc() const;

private:
    bool handOverToRunningCopy();
    void createTemplates();
    void removeHosts();
    QMdiSubWindow* createHiddenFrame(CDocTemplate& tmpl, CDocument** docOut) const;
    void makeSessionSelector() const;
    // Builds a page that listens to the comms (the parameter editor, the service page) into `frame`:
    // it is told the comms' latest announcements, so that it comes up in the state it would have had
    // had it been built at start.
    void makeListeningPage(QPointer<QMdiSubWindow>& frame, CDocTemplate* tmpl,
                           QPointer<CDocument>* doc) const;
    void applyServiceOutcome(int level, const QString& message, unsigned icon);
    void scanComPorts() const;

    PortEnumerator m_portEnumerator;
    ProcessStarter m_processStarter;
    CMainFrame::CommsFactory m_commsFactory;
    CMainFrame::TrayCheck m_trayCheck;
    std::unique_ptr<StartPageHost> m_startHost;   // the start pages' host; outlives every page
    std::unique_ptr<SelectorHost> m_selectorHost; // the session selector's host; outlives the selector
    std::unique_ptr<ConfigHost> m_configHost;     // the parameter editor's host; outlives the editor
    std::unique_ptr<ServiceHost> m_serviceHost;   // the service page's host; outlives the page
    std::unique_ptr<AppGraphHost> m_graphHost;    // installed from InitInstance to exit
    std::unique_ptr<AppSessionHost> m_sessionHost;
    const ChartModuleApi* m_charts = nullptr;      // the chart module's table once it is loaded
    std::unique_ptr<AppExportHosts> m_exportHosts; // export host, graph export commands, file chooser
    QString m_instanceName;
    std::unique_ptr<SingleInstance> m_instance;

    QString m_installFolder;
    QString m_installedVersion;
    bool m_connectionLogOn = false;
    bool m_restart = false;
    mutable ComPortTable m_comPortPresent{};
    mutable bool m_comPortsScanned = false;
    std::array<QFont, 8> m_fonts;
    QStringList m_commandLine;
    QStringList m_arguments;

    QPointer<CMainFrame> m_pMainFrame;
    std::unique_ptr<CDocTemplate> m_pSessionTemplate;
    std::unique_ptr<CDocTemplate> m_pStartTemplate;
    std::unique_ptr<CDocTemplate> m_pSessionSelectorTemplate;
    std::unique_ptr<CDocTemplate> m_pServiceTemplate;
    std::unique_ptr<CDocTemplate> m_pConfigTemplate;
    QPointer<QMdiSubWindow> m_pStartFrame;
    mutable QPointer<QMdiSubWindow> m_pServiceFrame;         // built on first use, see makeListeningPage
    mutable QPointer<QMdiSubWindow> m_pConfigFrame;          // built on first use, see makeListeningPage
    mutable QPointer<QMdiSubWindow> m_pSessionSelectorFrame; // built on first use, see makeSessionSelector
    QPointer<CDocument> m_pStartDoc;
    mutable QPointer<CDocument> m_pSessionSelectorDoc;
    bool m_pagesOpen = false; // from InitInstance's page frames to ExitInstance: pages may be built
    mutable QPointer<CDocument> m_pServiceDoc;
    QPointer<CDocument> m_startupDoc; // owned by the application object while it lasts

    struct GraphEntry
    {
        QPointer<CDocument> document;
        QPointer<QMdiSubWindow> frame;
    };
    static constexpr int kKeptSessions = 200;
    // The command state of one run: pages, graph documents, kept sessions.
    void resetCommandState();
    void pruneGraphDocuments() const;
    void addGraphDocument(CDocument* document, QMdiSubWindow* frame);
    void hidePageFrames(std::initializer_list<QMdiSubWindow*> frames);
    // Shows a page frame over the whole client area, on top and active.
    void bringPageForward(QMdiSubWindow* frame);
    // The parameter editor's view while its page is shown; null otherwise.
    ConfigViewHooks* shownConfigHooks() const;
    void dropStartupDocument();
    void postLogToSelector(const boost::shared_ptr<Session>& session, const QString& sourceName,
                           const QString& filePath, int constructionByte);

    mutable QList<GraphEntry> m_graphDocs;
    int m_graphPageCheck = 0;
    std::uint8_t m_graphPageFlag = 0;
    std::array<bool, 3> m_firstVisit{}; // parameter editor, session selector, service page
    int m_configShown = 0;
    bool m_navigationEnabled = true;
    std::array<boost::shared_ptr<Session>, kKeptSessions> m_keptSessions;
    int m_keepNext = 0;
    QPointer<QMdiSubWindow> m_lastGraphFrame;
    ConnectionLog m_connectionLog;
    std::function<void()> m_lowLinearPrepare;
    std::function<void(PrefsHost&)> m_prefsRunner;
};
