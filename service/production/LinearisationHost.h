#pragma once
// What the completion of a low-range linearisation needs of the shell: the comms object, the main
// frame's copied-gas slot, session windows, the linearisation production folder, the date and a
// pause. The shell implements it (app/); tests give their own. The defaults: no comms, an empty
// slot, session windows through SessionHost::current(), the folder through ProductionFolders (asks
// once while unset), today's local date and a pause with the event loop running.
// User-interface thread only; the host outlives every call that is given it.

#include <boost/shared_ptr.hpp>

#include <QDate>
#include <QString>

class CCommsBase;
class Gas;
class Session;
class QWidget;

class LinearisationHost
{
public:
    virtual ~LinearisationHost() = default;

    virtual CCommsBase* Comms() { return nullptr; }
    // What the main frame's copied-gas slot holds now (a graph window's CopyVisibleTrace fills it).
    virtual boost::shared_ptr<Gas> CopiedTrace() { return {}; }
    // CTrelvixApp::OpenSessionWindow.
    virtual void OpenSessionWindow(const boost::shared_ptr<Session>& session);
    // CTrelvixApp::OpenSessionFile with a window; true when a new document was opened.
    virtual bool OpenSessionFile(const boost::shared_ptr<Session>& session, const QString& path);
    // The linearisation production folder with a trailing "/"; empty when none is set.
    virtual QString LinearisationFolder(QWidget* parent);
    virtual QDate Today() { return QDate::currentDate(); }
    // Waits `ms` milliseconds with the event loop running.
    virtual void Pause(int ms);
};
