#pragma once
// What the parameter editor (view, sheet and pages) asks of the application object and the main frame.
// The shell implements it over CTrelvixApp and CMainFrame; tests give their own. The defaults do
// nothing and answer "none".
//
// The comms object is asked for at each use: the main frame rebuilds it when the user picks another
// link, so a pointer kept from an earlier call may be gone.
// Thread rule: user-interface thread only. The view holds a pointer; the host outlives the view.

#include <QString>

class CCommsBase;
class QObject;
class QWidget;

class ConfigHost
{
public:
    virtual ~ConfigHost() = default;

    // ---- The main frame.
    // The comms object the frame holds now; null when none.
    virtual CCommsBase* Comms() { return nullptr; }
    // The main window: sent "Tray Menu Option" in tray mode.
    virtual QObject* MainFrameWindow() { return nullptr; }
    virtual bool IsTrayMode() { return false; }
    virtual void HideMainWindow() {}
    virtual void LoadMainToolBar(int toolBarId) {}
    virtual void SetHelpTopic(int topic) {}
    virtual void OpenUserManual() {}
    // Enables or greys the first eight top-level menus of the main window, sets the main frame's and
    // the application's navigation flags and repaints the main window.
    virtual void EnableNavigation(bool enable) {}
    // The serial comms' kind byte of the connected unit (the manufacturing page of the Type A loggers).
    virtual int SerialKindByte() { return 0; }

    // ---- The application object.
    // CTrelvixApp::CloseConfigPage: the editor is hidden and the start page comes forward.
    virtual void CloseConfigPage() {}
    // CTrelvixApp::IsConfigPageShown.
    virtual bool IsConfigPageShown() { return false; }
    virtual bool HasServiceFeature(int feature) { return false; }
    // The user's data folder (without a trailing separator): the parameter files' default folder
    // ("cfgFiles") lies in it.
    virtual QString DataFolder() { return {}; }
    virtual void ApplyLanguageFont(QWidget* window) {}

    // ---- Boxes and time.
    // The self-closing message box (icon 368), modal.
    virtual void ShowSelfClosingMessage(QWidget* parent, const QString& text) {}
    // The short pause between the pre-write read and the write.
    virtual void Pause(int milliseconds);
};
