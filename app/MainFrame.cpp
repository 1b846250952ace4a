#include "MainFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "Profile.h"
#include "ServiceMode.h"
#include "Translation.h"
#include "TrelvixApp.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Trelvix"));
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    m_trayMode = Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("SysTrayMode"), 0);
    resize(1024, 768);
    OnUpdateFrameTitle();
}

CMainFrame::~CMainFrame() = default;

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
    setWindowTitle(title);
}

void CMainFrame::bringToTop(QWidget* window)
{
    if (!window)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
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
    for (int i = 0; i < n; ++i)
        m_windowList.Forward();
    bringToTop(m_windowList.GetCurrent());
}

void CMainFrame::BringCurrentWindowToTop()
{
    bringToTop(m_windowList.GetCurrent());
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

void CMainFrame::OnCopyData(const QString& path)
{
    if (auto* app = CTrelvixApp::theApp())
        app->OpenFileByType(path);
}

void CMainFrame::BringForward()
{
    showMaximized();
    raise();
    activateWindow();
}
