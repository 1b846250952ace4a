#pragma once
// What the comms bar needs of the application shell and the main frame, and of the Log it hands on.
// The shell implements it and gives it to the bar (CCommsBase::SetHost); without a host the bar
// uses NullCommsHost, which does nothing and answers "none".
//
// Thread rule: called on the user-interface thread only.

#include <QString>
#include <boost/shared_ptr.hpp>

class QObject;
class Log;

class CommsHost
{
public:
    virtual ~CommsHost() = default;

    // The main window: receives "Tray Menu Option" and asks for a log clear after a K7 download.
    virtual QObject* MainFrame() { return nullptr; }
    // Names the main window's request under way, by which it answers "Comms Finished" and "Comms
    // Failed" (0: a log clear, answered "Clear Log Successful" or its failure).
    virtual void SetCommsOperation(int operation) {}
    // True while the main frame runs in tray mode ("Miscellaneous"/"SysTrayMode").
    virtual bool IsTrayMode() { return false; }
    // Builds the comms object of `kind` (1 serial, 2 infrared link, 3 Bluetooth link) in place of the
    // current one, destroying the old bar. The build is queued to the event loop and runs after this
    // call has returned, so a caller on the bar's own stack (its link choice, its popup menu and the
    // windows it opens) never sees the bar go under it.
    virtual void CreateComms(int kind) {}
    // Shows or hides the start page's link control (control 1920).
    virtual void ShowStartPageLinkControl(bool show) {}
    // The application's Preferences command.
    virtual void OnPreferences() {}
    // Brings the session selector forward (the Session Selector command).
    virtual void ShowSessionSelector() {}
    // The active view of the session selector frame: receives the finished Log.
    virtual QObject* SessionSelectorView() { return nullptr; }
    // Appends a line to the communications log while connection logging is on.
    virtual void LogConnection(const QString& line) {}

    // The Log operations the bar uses once parsing has finished.
    // Rewrites the log's raw download file as a container (Log::SaveAsContainer).
    virtual void SaveLogAsContainer(const boost::shared_ptr<Log>& log) {}
    // Log::GetErrorFlags; 16 means one or more sessions were too small to display.
    virtual int LogErrorFlags(const boost::shared_ptr<Log>& log) { return 0; }
    // True when a file on disk holds the log once the selector has taken it over (its raw download file,
    // or a session file for every session: comms::IsLogHeldOnDisk); only then is the unit's memory
    // offered for clearing. A host that cannot tell answers true.
    virtual bool LogHeldOnDisk(const boost::shared_ptr<Log>& log) { return true; }
};

class NullCommsHost final : public CommsHost
{
};
