#include "app/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/AppComPortMap.h"
#include "app/MainToolBar.h"
#include "app/MdiClient.h"
#include "app/ServiceMode.h"
#include "app/StartPage.h"
#include "app/TrayHost.h"
#include "app/TrayMode.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "comms/LogOnDisk.h"
#include "comms/link/CommsThread.h"
#include "comms/link/CommsThreadBt.h"
#include "comms/modbus/ModbusComms.h"
#include "comms/serial/QuorelComms.h"
#include "controls/ControlId.h"
#include "controls/ReleaseFocus.h"
#include "data/logs/Log.h"
#include "data/model/Gas.h"
#include "docview/PageFrame.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

namespace {

const QString kComms = QStringLiteral("Communications");

int comPort()
{
    return Profile::GetInt(kComms, QStringLiteral("TypeA COM: Port"), 1);
}

constexpr int kCommsBarId = 229;
constexpr int kRetiredRetryMs = 100; // how often a retired comms object with an open box is looked at
constexpr int kIdleUpdateMs = 250; // the update rules run this often while the program is idle

} // namespace

CMainFrame::CMainFrame(QWidget* parent, CommsFactory factory, TrayCheck trayCheck)
    : QMainWindow(parent), m_factory(factory ? std::move(factory) : CommsFactory(&DefaultCommsFactory))
{
    setObjectName(QStringLiteral("Trelvix"));
    makeTray(std::move(trayCheck),
             Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 0));
    resize(1024, 768);
    OnCreate();
    OnUpdateFrameTitle();
}

CMainFrame::~CMainFrame()
{
    m_tray.reset(); // its balloons and icon go before the frame's widgets
    // The page and graph windows go while the frame is whole: a page that is deactivated on its way
    // out may still call the frame (its toolbar, its status bar).
    m_client->SetResizeHook({});
    delete m_client;
    m_client = nullptr;
    // The bar belongs to its shared pointer, not to the dock: take it out before Qt deletes children.
    detachCommsBar(m_comms);
    m_comms.reset();
    m_retiredComms.clear();
}

boost::shared_ptr<CCommsBase> CMainFrame::DefaultCommsFactory(int kind)
{
    if (kind == 4)
        return boost::shared_ptr<CCommsBase>(new CModbusComms);
    if (kind == 1) {
        auto* serial = new CQuorelComms;
        serial->SetComPortMap(&AppComPortMap::Instance());
        return boost::shared_ptr<CCommsBase>(serial);
    }
    // The link objects start their workers, reporting to the frame, once their bar is placed.
    CCommsThread* link = kind >= 3 ? new CCommsThreadBt : new CCommsThread;
    link->SetStartWhenPlaced(true);
    return boost::shared_ptr<CCommsBase>(link);
}

QMdiArea* CMainFrame::MdiArea() const
{
    return m_client;
}

void CMainFrame::OnCreate()
{
    m_client = new CMainClient(this);
    setCentralWidget(m_client);

    m_toolBar = new CMainToolBar(this);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    connect(m_toolBar, &CMainToolBar::buttonHovered, this, [this](int id) { OnToolTip(id); });
    // A button's text in the message pane describes the button under the pointer: it goes when the
    // pointer leaves the toolbar, so that it does not stay under the page or graph the click brought
    // forward ("Session Selector" under a graph window).
    connect(m_toolBar, &CMainToolBar::pointerLeft, this, [this] { SetStatusText(1, QString()); });
    buildStatusBar();

    // A fresh profile on a Japanese desktop uses the infrared link.
    if (Profile::GetInt(kComms, QStringLiteral("Quorel Type"), 9999) == 9999 &&
        QLocale::system().language() == QLocale::Japanese)
        Profile::WriteInt(kComms, QStringLiteral("Quorel Type"), 2);

    const int type = Profile::GetInt(kComms, QStringLiteral("Quorel Type"), 2);
    m_linkKind = type == 2 ? 2 : type == 4 ? 4 : type >= 3 ? 3 : 1;
    if (type == 2) {
        m_comms = m_factory(2);
    } else if (type == 4) {
        m_comms = m_factory(4);
        if (m_comms)
            m_comms->ReopenPort(comPort());
    } else if (type >= 3) {
        m_comms = m_factory(3);
        if (m_comms)
            m_comms->ReopenPort(comPort());
    } else {
        m_comms = m_factory(1);
        if (m_comms) {
            m_comms->ReopenPort(comPort());
            LogConnection(QStringLiteral("Communications Setup as: CQuorelComms"));
            LogConnection(QStringLiteral("Com Port set at COM%1").arg(comPort()));
        }
    }
    m_commsKindInUse = Profile::GetInt(kComms, QStringLiteral("Quorel Type"), 3);

    m_commsDock = new QToolBar(this);
    m_commsDock->setObjectName(QStringLiteral("CommsBarDock"));
    m_commsDock->setWindowTitle(TranslateText(QStringLiteral("Communications")));
    m_commsDock->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_commsDock->setMovable(true);
    m_commsDock->setFloatable(false);
    // The spacer keeps the bar at the right end of its dock row.
    auto* spacer = new QWidget(m_commsDock);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_commsDock->addWidget(spacer);
    attachCommsBar();
    RedockCommsBar();
    if (m_comms)
        m_comms->AddListener(this);

    m_client->SetResizeHook([this] {
        if (!m_closing)
            RedockCommsBar();
    });
    setAcceptDrops(true);
    qApp->installEventFilter(this); // the trace-drag cursor
    if (m_tray->Start())            // tray mode: the icon
        QApplication::setQuitOnLastWindowClosed(false);

    UseFrameMenu(CPageFrame::kMainMenu, CPageFrame::MenuCaptions());
    // No active child: the frame's own menu set, with the page captions.
    connect(m_client, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
        if (!active)
            UseFrameMenu(CPageFrame::kMainMenu, CPageFrame::MenuCaptions());
    });
    LoadMainToolBar(128);

    auto* idle = new QTimer(this);
    idle->setInterval(kIdleUpdateMs);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommandUIUnlessBusy);
    idle->start();
}

void CMainFrame::buildStatusBar()
{
    // Panes: "-", the message pane (tool-tip texts), the page pane, and one never written. The page
    // pane takes the most room.
    QStatusBar* bar = statusBar();
    const int stretch[4] = {0, 1, 2, 1};
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
        bar->addWidget(m_panes[i], stretch[i]);
    }
    m_panes[0]->setText(QStringLiteral("-"));
}

void CMainFrame::SetStatusText(int kind, const QString& text)
{
    QLabel* pane = kind == 1 ? m_panes[1] : kind == 2 ? m_panes[2] : nullptr;
    if (!pane)
        return;
    pane->setText(text);
    pane->repaint();
}

QString CMainFrame::StatusText(int kind) const
{
    QLabel* pane = kind == 1 ? m_panes[1] : kind == 2 ? m_panes[2] : nullptr;
    return pane ? pane->text() : QString();
}

// ---- The comms object.

void CMainFrame::attachCommsBar()
{
    if (!m_comms)
        return;
    m_comms->SetHost(this);
    if (!m_comms->Create(m_commsDock))
        return;
    SetControlId(m_comms.get(), kCommsBarId);
    m_commsDock->addWidget(m_comms.get());
    m_comms->show();
}

void CMainFrame::detachCommsBar(const boost::shared_ptr<CCommsBase>& comms)
{
    if (!comms)
        return;
    // The bar lets go of the keyboard focus before it leaves the tool bar (its link list has it when
    // the user has just chosen the link again): taking it out hides it.
    ReleaseFocusWithin(comms.get());
    if (m_commsDock) {
        for (QAction* a : m_commsDock->actions()) {
            if (m_commsDock->widgetForAction(a) == comms.get()) {
                m_commsDock->removeAction(a);
                break;
            }
        }
    }
    comms->hide();
    comms->setParent(nullptr);
    comms->SetHost(nullptr);
}

void CMainFrame::SetPageListeners(const QList<QObject*>& views)
{
    m_pageListeners.clear();
    for (QObject* v : views) {
        if (v)
            m_pageListeners.push_back(v);
    }
    if (m_comms) {
        for (const auto& v : std::as_const(m_pageListeners))
            m_comms->AddListener(v);
    }
}

void CMainFrame::AddPageListener(QObject* view)
{
    if (!view || m_pageListeners.contains(view))
        return;
    m_pageListeners.push_back(view);
    CommsAnnouncements told = m_retiredAnnouncements;
    if (m_comms) {
        m_comms->AddListener(view);
        told.Append(m_comms->Announcements());
    }
    for (const CommsAnnouncement& a : told.Latest())
        SendRegisteredMessage(view, a.id, a.wParam, a.lParam);
}

void CMainFrame::CreateComms(int kind)
{
    // Every rebuild runs from the event loop, never inside its caller: the caller may be the bar
    // itself (its link choice) or a window opened from the bar's popup menu (the preferences), and
    // the rebuild destroys the bar.
    QMetaObject::invokeMethod(
        this, [this, kind] { rebuildComms(kind); }, Qt::QueuedConnection);
}

void CMainFrame::rebuildComms(int kind)
{
    // The old object goes first, so that the new one finds its port free. It is retired before it
    // goes: a window that kept it across a modal step finds it gone (CommsRef).
    boost::shared_ptr<CCommsBase> old;
    old.swap(m_comms);
    // Kind 4 is the 5300's Modbus TCP link; 3 and 5 upwards the Bluetooth link.
    const int built = kind == 0 ? 2 : kind == 4 ? 4 : kind >= 3 ? 3 : kind;
    // The same link built again (the tray's rebuild after a disconnect) keeps the user's Disconnect.
    const bool held = old && old->IsHeldDisconnected() && built == m_linkKind;
    if (old) {
        m_retiredAnnouncements.Append(old->Announcements());
        old->Retire();
        detachCommsBar(old);
        m_retiredComms.push_back(std::move(old));
        releaseRetiredComms();
    }

    m_comms = m_factory(built);
    m_linkKind = built;
    // The infrared link object that replaces the serial comms at close does not start its worker.
    if (auto* link = dynamic_cast<CCommsThread*>(m_comms.get()); link && kind == 0)
        link->SetStartWhenPlaced(false);
    if (m_comms && kind != 0)
        m_comms->ReopenPort(comPort());
    if (!m_comms)
        return;

    // The frame and the page views listen to every object the frame builds.
    m_comms->AddListener(this);
    for (const auto& v : std::as_const(m_pageListeners))
        m_comms->AddListener(v);

    attachCommsBar();
    RedockCommsBar();
    m_comms->EnableComms(true);
    const bool autoConnect = Profile::GetInt(kComms, QStringLiteral("Auto Connect"), 1) == 1;
    m_comms->SetAutoConnect(autoConnect);
    if (QPushButton* b = m_comms->ConnectButton())
        b->setText(autoConnect ? QStringLiteral("Auto Connect") : QStringLiteral("Connect"));
    if (held)
        m_comms->HoldDisconnected(true);
    m_commsKindInUse = kind;
    ShowStartPageLinkControl(m_comms->GetDeviceType() == 7);
}

void CMainFrame::releaseRetiredComms()
{
    // A retired object whose own message box is still open (the box's loop ran the rebuild) returns
    // into its code when the box closes: it is released after that, never under its own feet.
    std::vector<boost::shared_ptr<CCommsBase>> keep;
    for (auto& c : m_retiredComms)
        if (c->InModalStep())
            keep.push_back(std::move(c));
    m_retiredComms = std::move(keep); // the others go here
    if (!m_retiredComms.empty())
        QTimer::singleShot(kRetiredRetryMs, this, [this] { releaseRetiredComms(); });
}

void CMainFrame::RedockCommsBar()
{
    if (!m_commsDock)
        return;
    const bool bottom = Profile::GetInt(kComms, QStringLiteral("Link Position"), 0) != 0;
    const Qt::ToolBarArea area = bottom ? Qt::BottomToolBarArea : Qt::TopToolBarArea;
    // Only a change of row moves the dock, so a resize never starts another one.
    if (m_commsDock->parentWidget() != this || toolBarArea(m_commsDock) != area || m_commsDock->isHidden()) {
        removeToolBar(m_commsDock);
        addToolBar(area, m_commsDock);
        m_commsDock->show();
    }
    m_commsBarBottom = bottom;
}

// ---- Pages.

void CMainFrame::MarkPageVisited(int page)
{
    // Flag order: start page, session selector, graph page, service page.
    switch (page) {
    case 0:
        m_visited[0] = true;
        break;
    case 1:
        m_visited[3] = true;
        break;
    case 2:
        m_visited[1] = true;
        break;
    case 3:
        m_visited[2] = true;
        break;
    default:
        break;
    }
}

bool CMainFrame::IsPageVisited(int page) const
{
    switch (page) {
    case 0:
        return m_visited[0];
    case 1:
        return m_visited[3];
    case 2:
        return m_visited[1];
    case 3:
        return m_visited[2];
    default:
        return false;
    }
}

void CMainFrame::OnUpdateFrameTitle()
{
    QString title = TranslateText(QStringLiteral("Trelvix"));
    if (CTrelvixApp::HasServiceFeature(7)) {
        const QString base = QStringLiteral("Trelvix (Service)");
        const QString levelTitle = service::LevelTitle(CTrelvixApp::GetServiceLevel());
        title = TranslateText(base) + levelTitle.mid(base.size());
    }
    m_title = title;
    setWindowTitle(title);
}

bool CMainFrame::event(QEvent* event)
{
    // The update rules do not run while a modal box is up (UpdateCommandUIUnlessBusy), so the tool bar
    // and menus keep, for as long as the box stays, the marks they had when it showed. A command that
    // changed the page in front (a download that brought the selector forward) or a page button that
    // Qt pressed on its click may not have been followed yet: the rules run once now, as the box
    // shows and blocks this window, before its event loop starts.
    if (event->type() == QEvent::WindowBlocked && !m_closing && m_toolBar)
        UpdateCommandUI();
    return QMainWindow::event(event);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && !m_title.isEmpty() && windowTitle() != m_title)
        setWindowTitle(m_title);
}

void CMainFrame::TransferComms(boost::shared_ptr<Gas>& gas, bool store)
{
    if (store)
        m_copiedTrace = gas;
    else
        gas = m_copiedTrace;
}

// ---- Window list.

void CMainFrame::bringToTop(QWidget* window, bool restore)
{
    if (!window)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(window);
    if (sub && restore && sub->isMinimized())
        sub->showNormal(); // a minimised window that is chosen comes back
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub); // the keyboard focus goes with the activation
    window->raise();
}

void CMainFrame::AddWindow(QWidget* window)
{
    m_windowList.Add(window);
    bringToTop(window);
}

bool CMainFrame::SetCurrentWindow(QWidget* window)
{
    return m_windowList.Select(window);
}

bool CMainFrame::RemoveFromWindowList(QWidget* window)
{
    return m_windowList.Remove(window);
}

void CMainFrame::ClearWindowList()
{
    m_windowList.Clear();
}

void CMainFrame::ShowWindowAt(int n)
{
    while (m_windowList.CanGoBack())
        m_windowList.Back();
    for (int i = 0; i < n && m_windowList.CanGoForward(); ++i)
        m_windowList.Forward();
    bringToTop(m_windowList.GetCurrent(), true);
}

void CMainFrame::BringCurrentWindowToTop()
{
    bringToTop(m_windowList.GetCurrent());
}

void CMainFrame::BringWindowForward(QWidget* window)
{
    m_windowList.Select(window);
    if (window && m_windowList.GetCurrent() == window) // a listed window: raised and active
        bringToTop(window);
}

QString CMainFrame::GetWindowTitles()
{
    if (m_windowList.IsEmpty() || !m_windowList.GetCurrent())
        return {};
    const auto titleOf = [](QWidget* w) { return w ? w->windowTitle() : QString(); };
    int n = 0;
    while (m_windowList.CanGoBack()) {
        m_windowList.Back();
        --n;
    }
    QString titles = titleOf(m_windowList.GetCurrent()) + QLatin1Char('\r');
    while (m_windowList.CanGoForward()) {
        titles += titleOf(m_windowList.Forward()) + QLatin1Char('\r');
        ++n;
    }
    for (; n > 0; --n)
        m_windowList.Back();
    return titles;
}

QStringList CMainFrame::WindowTitleList()
{
    QStringList titles = GetWindowTitles().split(QLatin1Char('\r'));
    titles.removeLast(); // the text after the last carriage return
    return titles;
}

// ---- CommsHost.

void CMainFrame::ShowStartPageLinkControl(bool show)
{
    auto* app = CTrelvixApp::theApp();
    QMdiSubWindow* start = app ? app->StartFrame() : nullptr;
    if (!start)
        return;
    if (QWidget* button = FindControl(start, CStartPage::IDC_CONNECT_FTP))
        button->setVisible(show);
}

void CMainFrame::OnPreferences()
{
    if (auto* app = CTrelvixApp::theApp())
        app->OnPreferences();
}

void CMainFrame::ShowSessionSelector()
{
    if (auto* app = CTrelvixApp::theApp())
        app->OnSessionSelector();
}

QObject* CMainFrame::SessionSelectorView()
{
    auto* app = CTrelvixApp::theApp();
    return app ? app->GetSessionSelectorView() : nullptr;
}

void CMainFrame::LogConnection(const QString& line)
{
    if (auto* app = CTrelvixApp::theApp())
        app->LogConnection(line);
}

void CMainFrame::SaveLogAsContainer(const boost::shared_ptr<Log>& log)
{
    if (log)
        log->SaveAsContainer();
}

int CMainFrame::LogErrorFlags(const boost::shared_ptr<Log>& log)
{
    return log ? log->GetErrorFlags() : 0;
}

bool CMainFrame::LogHeldOnDisk(const boost::shared_ptr<Log>& log)
{
    return !log || comms::IsLogHeldOnDisk(*log);
}
