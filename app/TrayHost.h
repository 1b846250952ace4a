#pragma once
// What tray mode needs of the main frame and the application object. The main frame implements it
// (it owns the CTrayMode); tests give their own. The defaults do nothing and answer "none", except
// the three that ask the desktop: whether it has a system tray, the cursor position and the running
// of a popup menu.
//
// Thread rule: user-interface thread only. The tray mode holds a reference; the host outlives it.

#include <QPoint>

class CCommsBase;
class QAction;
class QMenu;
class QWidget;

class TrayHost
{
public:
    virtual ~TrayHost() = default;

    // ---- The main frame.
    // The main window: owner of the balloons and receiver of their "Tray Menu Option" messages.
    virtual QWidget* FrameWindow() { return nullptr; }
    // The comms object the frame holds now; null when none.
    virtual CCommsBase* Comms() { return nullptr; }
    // The frame's unit-connected flag.
    virtual bool IsUnitConnected() { return false; }
    // Shows the main window maximised and brings it forward.
    virtual void ShowMainWindowMaximised() {}
    // Makes the main window the foreground window (before the tray menu shows).
    virtual void SetForegroundWindow() {}
    // Posts a close to the main window: its close handling runs from the event loop.
    virtual void PostCloseMainWindow() {}

    // ---- The application object.
    // CTrelvixApp::ShowConfigPage(flag): the parameter editor, read from the unit when flag is 1.
    virtual void ShowConfigPage(int flag) {}
    // CTrelvixApp::DownloadLog(flag): a fresh buffer and the log download for the session selector.
    virtual void DownloadLog(int flag) {}
    // The About box (command 57664).
    virtual void OnAppAbout() {}

    // ---- The desktop.
    virtual bool IsSystemTrayAvailable();
    virtual QPoint CursorPos();
    // Runs `menu` at `pos` until the user chooses or dismisses it; the chosen item, or null.
    virtual QAction* TrackPopupMenu(QMenu* menu, QPoint pos);
};
