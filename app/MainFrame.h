#pragma once
// The main window: an MDI frame holding the page windows and the graph windows.
//
// This is the part of the frame start-up and the shell need now: the MDI area, the page navigation
// state, the window list of graph windows with its wrappers, the frame title by service level, the
// loaded toolbar id, and the target of a second start's hand-over. Menus, toolbars, status bar, the
// comms bar and the tray come with the frame's own work.
// Thread rule: user-interface thread only.

#include <array>

#include <QMainWindow>
#include <boost/shared_ptr.hpp>

#include "WindowList.h"

class CCommsBase;
class QMdiArea;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return m_mdiArea; }

    // Pages: 0 start page, 1 service page, 2 session selector, 3 graph windows.
    void SetCurrentPage(int page) { m_pageIndex = page; }
    int GetCurrentPage() const { return m_pageIndex; }
    // Sets the visited flag of page 0..3; other values set none. Flags are never cleared.
    void MarkPageVisited(int page);
    bool IsPageVisited(int page) const;

    void LoadMainToolBar(int id) { m_toolBarId = id; }
    int GetToolBarId() const { return m_toolBarId; }

    // "Miscellaneous"/"SysTrayMode" (default 0), read once at construction.
    bool IsTrayMode() const { return m_trayMode != 0; }

    // The window title: "Trelvix", or the service level's title while feature 7 is granted (a
    // regional level keeps its suffix). Texts translated.
    void OnUpdateFrameTitle();

    // Window list wrappers: the only way other code reaches the list.
    void AddWindow(QWidget* window);
    bool SetCurrentWindow(QWidget* window);
    bool RemoveFromWindowList(QWidget* window);
    void ClearWindowList();
    void ShowWindowAt(int n);
    void BringCurrentWindowToTop();
    // Every listed window's title from head to tail, each followed by a carriage return.
    QString GetWindowTitles();
    WindowList& GetWindowList() { return m_windowList; }

    // The comms object (the comms bar and link object); empty until the frame builds one. Other code
    // reads it directly.
    boost::shared_ptr<CCommsBase> m_comms;

    // A second start handed over `path`: opened by type.
    void OnCopyData(const QString& path);
    // A second start asked for this window: forward, maximised, active.
    void BringForward();

private:
    static void bringToTop(QWidget* window);

    QMdiArea* m_mdiArea = nullptr;
    WindowList m_windowList;
    int m_pageIndex = 0;
    int m_toolBarId = 128;
    int m_trayMode = 0;
    std::array<bool, 4> m_visited{true, true, false, false}; // start page, session selector, graph, service
};
