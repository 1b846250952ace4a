#pragma once
// What the service page, its Modbus dialog and the production sequence need of the application shell
// and the main frame. The shell implements it (app/); tests give their own. The defaults do nothing
// and answer "none", except the dialogs, the pause and the clock, which are the real ones.
//
// Folders: ProductionShare() is the production network share (a site setting, the export layer's
// ProductionFolders::ProductionShare() where the shell has it); empty means there is none, and files
// go to the local folder. DataFolder() holds the local fallback "LOCAL_5300_CFG_FILES".
//
// Thread rule: user-interface thread only. The page holds a pointer; the host outlives the page.

#include <optional>

#include <QDateTime>
#include <QString>

class CCommsBase;
class QObject;
class QWidget;

class ServiceHost
{
public:
    virtual ~ServiceHost() = default;

    // ---- The main frame.
    // The comms object the frame holds now (rebuilt when the link changes); null when none.
    virtual CCommsBase* Comms() { return nullptr; }
    // The main window: told the result of a log clear.
    virtual QObject* MainFrameWindow() { return nullptr; }
    // CMainFrame::SetCommsOperation: 0 clear log, 1 clock set.
    virtual void SetCommsOperation(int operation) {}
    virtual void LoadMainToolBar(int toolBarId) {}
    virtual void SetHelpTopic(int topic) {}

    // ---- The application object.
    // CTrelvixApp::ShowConfigPage(flag): the parameter editor, read from the unit when flag is 1.
    virtual void ShowConfigPage(int flag) {}
    // CTrelvixApp::DownloadLog(flag): true when the comms object took the download.
    virtual bool DownloadLog(int flag) { return false; }
    // The set-time dialog, modal, with `parent` as its parent.
    virtual void RunSetTimeDialog(QWidget* parent) {}
    virtual void ApplyLanguageFont(QWidget* window) {}

    // ---- Places and time.
    virtual QString ProductionShare() { return {}; }
    virtual QString DataFolder();
    virtual QDateTime Now() { return QDateTime::currentDateTime(); }

    // ---- Dialogs.
    // An open-file dialog starting in `startFolder`; the chosen full path, empty on Cancel.
    virtual QString ChooseFile(QWidget* parent, const QString& startFolder);
    // "Enter Serial Number..." (SerialNumberSel): the number entered, nothing on Cancel.
    virtual std::optional<int> AskSerialNumber(QWidget* parent);
    // The self-closing message box (SCDlg) with caption "Trelvix".
    virtual void ShowSelfClosingMessage(QWidget* parent, const QString& text);
    // Waits `ms` milliseconds with the event loop running and input to other windows blocked.
    virtual void Pause(int ms);
};
