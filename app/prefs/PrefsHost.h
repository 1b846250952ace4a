#pragma once
// What the preferences sheet needs of the application, the main frame and the comms object. The
// shell implements it over CTrelvixApp and CMainFrame; tests give their own. The defaults here do
// nothing and answer "none", so a test overrides only what it watches.
//
// Thread rule: user-interface thread only. The sheet holds a reference; the host outlives it.

#include <QString>

class QWidget;

class PrefsHost
{
public:
    virtual ~PrefsHost() = default;

    // ---- The application object.
    // Whether COM port `number` (0..254) is present (the application's ComPortPresent table).
    virtual bool IsComPortPresent(int number) { return false; }
    // The application's restart flag: when set, exit starts a fresh copy of the program.
    virtual void SetRestart(bool restart) {}
    virtual bool IsRestartSet() { return false; }
    // The installed data folder (the chart's Japanese resource, the language files).
    virtual QString InstallFolder();
    // The user's data folder: the default folders of the file kinds lie in it.
    virtual QString DataFolder();
    // Gives every child of `window` the program's user-interface font.
    virtual void ApplyLanguageFont(QWidget* window) {}

    // ---- The main frame.
    virtual void SetHelpTopic(int topic) {}
    // True unless the program runs on the old consumer system family (the K7 port list is only for
    // that family); this desktop is never that family.
    virtual bool IsNtFamily() { return true; }
    // Docks the comms bar at the top (0) or the bottom (1).
    virtual void RedockCommsBar(int position) {}
    // Builds the comms object of `kind` (1 serial, 2 infrared link) in place of the current one.
    virtual void CreateComms(int kind) {}
    // Closes the main window (the program then ends; a set restart flag starts it again).
    virtual void CloseMainWindow() {}
    // The main window, owner of the sheet (and of the message boxes its pages show); none in tests.
    virtual QWidget* MainWindow() { return nullptr; }

    // ---- The comms object.
    virtual bool IsUnitConnected() { return false; }
    // Searches the serial ports for a unit; its COM number, 0 when none answered.
    virtual int SearchPort() { return 0; }
    virtual void ReopenPort(int port) {}
    virtual void SetAutoConnect(bool autoConnect) {}
    // Lets `ms` milliseconds pass while the sheet waits (timers and posted messages still run; user
    // input does not).
    virtual void Wait(int ms);

    // ---- The folder picker. The chosen folder, or an empty text when the user chose none.
    virtual QString BrowseForFolder(QWidget* owner, const QString& title);
};
