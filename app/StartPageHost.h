#pragma once
// What the start page needs of the application object and the main frame. The shell implements it
// over CTrelvixApp and CMainFrame; tests give their own. The defaults do nothing and answer "none",
// except the calibration warning, which runs the real CCalWarningMsg, and the clock, which is the PC's.
//
// Thread rule: user-interface thread only. The page holds a pointer; the host outlives the page.

#include <QString>

#include "platform/OleDateTime.h"

class CCommsBase;
class QObject;
class QWidget;

class StartPageHost
{
public:
    virtual ~StartPageHost() = default;

    // ---- The main frame.
    // The comms object the frame holds now (it is rebuilt when the link changes); null when none.
    virtual CCommsBase* Comms() { return nullptr; }
    // The main window: told the result of a log clear.
    virtual QObject* MainFrameWindow() { return nullptr; }
    // CMainFrame::SetCommsOperation: what the frame reports when the request ends (0 clear log).
    virtual void SetCommsOperation(int operation) {}
    virtual void LoadMainToolBar(int toolBarId) {}
    virtual void SetHelpTopic(int topic) {}
    // Closes the main window through its normal close handling (save questions, comms shut-down).
    virtual void CloseMainWindow() {}

    // ---- The application object.
    virtual void ApplyLanguageFont(QWidget* window) {}
    // CTrelvixApp::DownloadLog(flag): a fresh buffer and the log download for the session selector.
    virtual void DownloadLog(int flag) {}
    // CTrelvixApp::ShowConfigPage(flag): the parameter editor, read from the unit when flag is 1.
    virtual void ShowConfigPage(int flag) {}
    // CTrelvixApp::LoadRemoteFiles(flag): the telemetry files from the FTP server for the selector.
    virtual void LoadRemoteFiles(int flag) {}
    // The framework's File Open (57601) to the active view of the session selector frame.
    virtual void PostFileOpenToSessionSelector() {}
    // The framework's File Open to the active view of the parameter editor frame.
    virtual void PostFileOpenToConfig() {}
    // CTrelvixApp::OnSessionSelector: the session selector page comes forward.
    virtual void ShowSessionSelector() {}
    // The active view of the hidden service page frame: told "Quorel Connect Finished".
    virtual QObject* ServicePageView() { return nullptr; }

    // ---- Dialogs and the clock.
    // The Set Date and Time dialog (CSetTime), modal, with `parent` as its parent.
    virtual void RunSetTimeDialog(QWidget* parent) {}
    // The calibration warning (CCalWarningMsg with no parent), modal; kind 0 user, 1 factory.
    virtual void RunCalibrationWarning(const QString& text, int kind);
    // The PC's local date and time now.
    virtual OleDateTime Now() { return OleDateTime::currentTime(); }
    // Deletes the file at `path`; false when it could not be deleted.
    virtual bool RemoveFile(const QString& path);
};
