#pragma once
// CMainFrame: the program's one top-level window, an MDI frame holding the page windows (start page,
// service page, session selector, parameter editor) and the graph windows; the main toolbar, the
// status bar and the comms bar.
//
// It creates and owns the comms object (CreateComms, by link kind), docks it as the comms bar,
// listens to it, and receives the answers of the requests it and other windows start
// ("Comms Finished" / "Comms Failed", read by the comms operation code). It keeps the page navigation
// state, the window list of graph windows, the help topic, the tray-mode state, the download buffer
// and the copied trace. It opens files handed over by a second start or dropped on it, and closing
// asks every graph window to save, then shuts the link down.
//
// The work is split by job: MainFrame.cpp (creation, comms object, status, slots, window list),
// MainFrameMessages.cpp (registered messages, hand-over, drops, close), MainFrameCommands.cpp (the
// commands), MainFrameMenus.cpp (menus, toolbar, update rules, tool tips, help).
//
// Ownership: the frame holds the comms object through a shared pointer; the bar widget sits in the
// frame's comms dock while it is the current object and is taken out of it (never deleted by Qt)
// when it is replaced or the frame goes. Thread rule: user-interface thread only; workers reach the
// frame only by posted registered messages.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <boost/shared_ptr.hpp>

#include "app/WindowList.h"
#include "comms/CommsAnnouncements.h"
#include "comms/CommsHost.h"
#include "docview/FrameMenuHost.h"
#include "platform/RegisteredMessage.h"

class CCommsBase;
class CMainClient;
class CMainToolBar;
class CTrayMode;
class TrayHost;
class Gas;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow, public MessageReceiver, public CommsHost, public FrameMenuHost
{
    Q_OBJECT
public:
    // Makes the comms object of a link kind: 1 serial; 0 and 2 the infrared link; 3 and above the
    // Bluetooth link. Null when the kind cannot be built.
    using CommsFactory = std::function<boost::shared_ptr<CCommsBase>(int kind)>;

    // Dialogs of later subsystems the frame's commands run; unset ones do nothing.
    struct Dialogs
    {
        std::function<void(QWidget* parent)> setTime;          // CSetTime, modal
        std::function<void(bool autoCsv)> testReport;          // CTestReportDlg, no parent, modal
        std::function<int(const QString& titles)> graphSelect; // CGraphSelectDlg: index, -1 cancelled
    };

    // Comms operation codes (what a "Comms Finished" or "Comms Failed" answers).
    enum CommsOperation : int
    {
        OP_CLEAR_LOG = 0,
        OP_SET_CLOCK = 1,
        OP_READ_CLOCK = 2,
        OP_LOG_SIZE_5300 = 3,
        OP_TEST_REPORT = 4,
        OP_DISPATCH_QUERY = 5,
        OP_DISPATCH_WRITE = 6,
        // The service reset write, whose answer the frame does not report: left at the number of the
        // request before it, a reset after a log clear was answered "Clear Log Successful".
        OP_SERVICE_RESET = 7,
    };

    // Whether the desktop has a system tray; unset asks the desktop.
    using TrayCheck = std::function<bool()>;

    // Builds the whole frame (toolbar, status bar, comms object and bar, menus, the tray icon in tray
    // mode). `factory` unset uses DefaultCommsFactory.
    explicit CMainFrame(QWidget* parent = nullptr, CommsFactory factory = {}, TrayCheck trayCheck = {});
    ~CMainFrame() override;

    // Serial comms for kind 1; the infrared link object (CCommsThread) for 0 and 2, the Bluetooth one
    // (CCommsThreadBt) for 3 and above; the link objects start their workers once placed.
    static boost::shared_ptr<CCommsBase> DefaultCommsFactory(int kind);

    QMdiArea* MdiArea() const;
    CMainClient* MdiClient() const { return m_client; }
    CMainToolBar* MainToolBar() const { return m_toolBar; }
    QToolBar* CommsDock() const { return m_commsDock; }

    // ---- The comms object.
    // Queues the rebuild of the comms object of `kind` (CommsHost::CreateComms): the old bar is
    // destroyed and the new one built from the event loop, after the caller has returned.
    void CreateComms(int kind) override;
    int GetCommsKindInUse() const { return m_commsKindInUse; }
    void SetCommsOperation(int code) override { m_commsOperation = code; }
    int GetCommsOperation() const { return m_commsOperation; }
    // Puts the comms bar at the right end of the top ("Communications"/"Link Position" 0) or bottom
    // dock row.
    void RedockCommsBar();
    int CommsBarPosition() const { return m_commsBarBottom ? 1 : 0; }
    // The views that listen to every comms object the frame builds (besides the frame itself).
    void SetPageListeners(const QList<QObject*>& views);
    // A page view built after the comms started listens from now on, and is told at once (sent, not
    // posted) the latest announcement of each kind the frame's comms objects have made, so that it
    // comes up as it would had it listened from the start.
    void AddPageListener(QObject* view);

    // ---- Status bar: kind 1 the message pane, kind 2 the page pane; other kinds do nothing.
    void SetStatusText(int kind, const QString& text);
    QString StatusText(int kind) const;

    // ---- Pages: 0 start page, 1 service page, 2 session selector, 3 graph windows.
    void SetCurrentPage(int page) { m_pageIndex = page; }
    int GetCurrentPage() const { return m_pageIndex; }
    // Sets the visited flag of page 0..3; other values set none. Flags are never cleared.
    void MarkPageVisited(int page);
    bool IsPageVisited(int page) const;
    int GetHighestPage() const { return m_highestPage; }
    void SetHighestPage(int page) { m_highestPage = page; }
    void SetHelpTopic(int topic) { m_helpTopic = topic; }
    int GetHelpTopic() const { return m_helpTopic; }
    void SetGraphArrange(int arrange) { m_graphArrange = arrange; }
    int GetGraphArrange() const { return m_graphArrange; }
    void SetGraphFrameState(int state) { m_graphFrameState = state; }
    int GetGraphFrameState() const { return m_graphFrameState; }
    void EnableNavigation(int on) { m_navigation = on; }
    bool IsNavigationEnabled() const { return m_navigation != 0; }

    // ---- Toolbar and menus (MainFrameMenus.cpp).
    void LoadMainToolBar(int id);
    int GetToolBarId() const { return m_toolBarId; }
    void HideToolBarButton(int id);
    void ShowToolBarButton(int id);
    // Removes the item of command `id` from `menu` and tidies its separators.
    void RemoveMenuItem(QMenu* menu, int id);
    static void TidyMenuSeparators(QMenu* menu);
    // The action of command `id` (made on first use); its triggered signal runs OnCommand(id).
    QAction* Action(int id);
    // The menu bar belongs to the frame alone. Each menu set (128 the frame's own, 214 the session
    // selector's, 215 the session windows') is made once and kept; the active child frame asks for its
    // set (FrameMenuHost), and with no active child the frame's own set shows with the page captions.
    // The set is put in place first, then its own top-level items are labelled.
    void UseFrameMenu(int menuResource, const QStringList& captions) override;
    // The menu set shown now.
    int MenuResource() const { return m_menuResource; }
    // The top-level captions of the menu bar as shown, in order.
    QStringList MenuCaptions() const;
    // A top-level menu of the menu bar by its untranslated title ("&File", "&Windows", ...).
    QMenu* TopMenu(const QString& title) const;
    // Rebuilds the menu bar's dynamic parts: window items, page checks, view items, recent files.
    void OnInitMenu();
    // Enables or greys, by position, the first `count` top-level items of the menu bar (the parameter
    // editor greys eight while it talks to the unit).
    void EnableTopMenus(int count, bool enable);
    // Runs every update rule on the menu and toolbar actions (before a menu shows and when idle).
    void UpdateCommandUI();
    // UpdateCommandUI, unless a menu or a modal box is up (whose event loop the rules must not change
    // under it): the idle update, and the commands that want their marks at once.
    void UpdateCommandUIUnlessBusy();
    // The tool tip of a toolbar button; also written into the message pane.
    QString OnToolTip(int id);
    void OpenUserManual();
    // The help of the current help topic (F1).
    void OnHelp();

    // ---- Commands (MainFrameCommands.cpp). True when the frame (or the view, document, child
    // ---- frame or application it routes to) carried the command out.
    bool OnCommand(int id);
    // True when the frame or the application carries command `id` out.
    bool HasHandler(int id) const;
    // Tiles (true) or cascades the shown windows, then brings every listed graph window to the top,
    // the current one last.
    void ArrangeGraphWindows(bool tile);

    // ---- The window title: "Trelvix", or "Trelvix (Service)" while feature 7 is granted.
    void OnUpdateFrameTitle();

    // ---- Shared slots.
    // The copied trace (graph windows' copy and paste): store true puts `gas` in, false copies it out.
    void TransferComms(boost::shared_ptr<Gas>& gas, bool store);
    boost::shared_ptr<Gas> GetComms() const { return m_copiedTrace; }
    void OnSessionSaved() {}

    // ---- Window list wrappers: the only way other code reaches the list.
    void AddWindow(QWidget* window);
    bool SetCurrentWindow(QWidget* window);
    bool RemoveFromWindowList(QWidget* window);
    void ClearWindowList();
    void ShowWindowAt(int n);
    void BringCurrentWindowToTop();
    // `window` becomes the list's current window and, when it is listed, the active one in front.
    void BringWindowForward(QWidget* window);
    // Every listed window's title from head to tail, each followed by a carriage return.
    QString GetWindowTitles();
    // The same titles as a list (an empty title keeps its place).
    QStringList WindowTitleList();
    WindowList& GetWindowList() { return m_windowList; }

    // ---- Hand-over and drops (MainFrameMessages.cpp).
    // A second start handed over `path`: opened by type.
    void OnCopyData(const QString& path);
    // A second start asked for this window: forward, maximised, active.
    void BringForward();
    // Opens each dropped file by type, after making the frame active.
    void OnDropFiles(const QStringList& paths);

    // ---- Connection state as the frame's messages left it.
    bool IsUnitConnectedFlag() const { return m_unitConnected != 0; }
    bool IsInRangeFlag() const { return m_inRange != 0; }
    bool IsDisconnecting() const { return m_disconnecting != 0; }

    // ---- Tray mode ("Miscellaneous"/"SysTrayMode", off for the run when the desktop has no tray).
    bool IsTrayMode() const;
    bool IsTrayMode() override { return std::as_const(*this).IsTrayMode(); }
    CTrayMode* TrayMode() const { return m_tray.get(); }
    // Set by the tray menu's Exit: the next close runs the save questions instead of hiding.
    bool IsQuitting() const;

    // ---- Closing. Tray mode hides unless quitting; otherwise the save questions, then the link.
    bool IsClosing() const { return m_closing != 0; }
    // The close handling; true when the window may close.
    bool OnClose();

    void SetDialogs(Dialogs dialogs) { m_dialogs = std::move(dialogs); }
    // The set-time dialog with `parent` (nothing until the dialog exists); for a 5300, whose clock its
    // link cannot reach, the user is told so instead.
    void RunSetTimeDialog(QWidget* parent)
    {
        if (m_dialogs.setTime && !tellLogAndClockOutOfReach())
            m_dialogs.setTime(parent);
    }

    // ---- CommsHost.
    QObject* MainFrame() override { return this; }
    void ShowStartPageLinkControl(bool show) override;
    void OnPreferences() override;
    void ShowSessionSelector() override;
    QObject* SessionSelectorView() override;
    void LogConnection(const QString& line) override;
    void SaveLogAsContainer(const boost::shared_ptr<Log>& log) override;
    int LogErrorFlags(const boost::shared_ptr<Log>& log) override;
    bool LogHeldOnDisk(const boost::shared_ptr<Log>& log) override;

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

    // Members other code reads and writes directly.
    boost::shared_ptr<CCommsBase> m_comms;          // the comms object; never null after construction
    boost::shared_ptr<QByteArray> m_downloadBuffer; // receives a log download
    std::uint8_t m_traceDragFlag = 0;               // set by a graph view while it drags a trace
    QPointer<QObject> m_traceDragSource;            // the dragging graph view

    // The reply buffers of the frame's own comms requests (each request gets a fresh shared one,
    // which the comms object holds until it answers).
    QByteArray& SizeReply() { return *m_sizeReply; }
    QByteArray& QueryReply() { return *m_queryReply; }
    const QByteArray& CommandText() const { return m_commandText; }

protected:
    // A modal box about to block the frame: the command marks are brought up to date first (see
    // the .cpp).
    bool event(QEvent* event) override;
    void customEvent(QEvent* event) override;
    // Keeps the frame's own title: a maximised child window does not add its title to it.
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the Quorel menu's Connect is offered: the bar's Connect button is enabled and no unit is
    // connected.
    bool connectOffered() const;
    // Puts a command's action in radio group `group` (its mark a radio dot), or in none for 0.
    void setRadioGroup(QAction* action, int group);
    void OnCreate();
    void makeTray(TrayCheck check, int setting);
    void buildStatusBar();
    void buildMenus(int resource);
    void attachCommsBar();
    void detachCommsBar(const boost::shared_ptr<CCommsBase>& comms);
    // The rebuild CreateComms queues: the old object goes, the new one of `kind` is built, docked and
    // given its listeners.
    void rebuildComms(int kind);
    // Releases the retired comms objects none of whose own modal steps is open; looks again later
    // at the others.
    void releaseRetiredComms();
    void applyServiceButtons();
    void onCommsFinished();
    void onCommsFailed();
    void stepPage(bool forward);
    void newGraph();
    void closeAll();
    bool tellLogAndClockOutOfReach();
    void downloadLog();
    void clearLog();
    void dispatchQuery();
    void serviceReset();
    void refused();
    // Activates `window` (restored first when `restore` and it is minimised) and raises it.
    static void bringToTop(QWidget* window, bool restore = false);

    CommsFactory m_factory;
    std::vector<boost::shared_ptr<CCommsBase>> m_retiredComms; // replaced, waiting for their boxes
    QString m_title;
    Dialogs m_dialogs;
    std::unique_ptr<TrayHost> m_trayHost;
    std::unique_ptr<CTrayMode> m_tray;

    int m_commsKindInUse = 0;
    int m_linkKind = 0; // the link built: 1 serial, 2 infrared, 3 Bluetooth, 4 the 5300's Modbus link
    int m_disconnecting = 0;
    boost::shared_ptr<Gas> m_copiedTrace;
    CMainToolBar* m_toolBar = nullptr;
    QToolBar* m_commsDock = nullptr;
    bool m_commsBarBottom = false;
    int m_highestPage = 2;
    int m_closing = 0;
    std::uint8_t m_inRange = 0;
    std::uint8_t m_unitConnected = 0;
    std::uint8_t m_f1Armed = 1;
    bool m_dragCursorShown = false;
    int m_toolBarId = 128;
    int m_menuResource = 0;
    WindowList m_windowList;
    int m_pageIndex = 0;
    int m_commsOperation = OP_CLEAR_LOG;
    boost::shared_ptr<QByteArray> m_sizeReply{new QByteArray};
    int m_helpTopic = 0;
    std::array<bool, 4> m_visited{true, true, false, false}; // start page, session selector, graph, service
    int m_navigation = 1;
    int m_graphFrameState = 2;
    int m_graphArrange = 1;
    QByteArray m_commandText;
    boost::shared_ptr<QByteArray> m_queryReply{new QByteArray};
    CMainClient* m_client = nullptr;
    QList<QPointer<QObject>> m_pageListeners;
    CommsAnnouncements m_retiredAnnouncements; // of the comms objects replaced so far

    std::array<QLabel*, 4> m_panes{};
    QHash<int, QAction*> m_actions;
    QHash<int, QActionGroup*> m_radioGroups; // by the view's radio group number; owned by the frame
    QList<QAction*> m_windowItems;           // the Windows menu's window items and their separator
    QHash<int, QList<QAction*>> m_menuBars;  // top-level menus of each menu resource
    QHash<int, bool> m_serviceShown;
};
