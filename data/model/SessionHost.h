#pragma once
// What a session asks of the application: opening session windows and closing them. The application
// installs its implementation at start-up; tests install a fake. With nothing installed the requests
// are dropped and no window is ever taken to exist.
//
// A session's window is a QObject (its view) held through QPointer: it "still exists" while the
// pointer is not null. Thread rule: user-interface thread only.

#include <boost/shared_ptr.hpp>

#include <QString>

class QObject;
class Session;

class SessionHost
{
public:
    virtual ~SessionHost() = default;

    // Opens the session file at `path` into `session` in a graph window (`withWindow` as the
    // application takes it); true when a new document was opened.
    virtual bool OpenSessionFile(const boost::shared_ptr<Session>& session, const QString& path,
                                 bool withWindow) = 0;
    // Shows a session that is already in memory in a new graph window.
    virtual void OpenSessionWindow(const boost::shared_ptr<Session>& session) = 0;
    // Runs the close handling of the frame that holds `view` (save prompt, window-list upkeep); true
    // when the frame closed (or there was none), false when it refused to close.
    virtual bool CloseFrame(QObject* view) = 0;
    // Drops the window of `view` from the main window's window list.
    virtual void RemoveFromWindowList(QObject* view) = 0;

    // The host in force, or null.
    static SessionHost* current();
    // Installs `host` (not owned; null removes it). Returns the previous one.
    static SessionHost* install(SessionHost* host);
};
