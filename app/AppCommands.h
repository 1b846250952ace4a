#pragma once
// What the application's commands need of the windows of later subsystems: the session document
// takes its session before its file is opened, a graph view answers the save question before the
// program closes, and the hidden page views take the commands the shell forwards to them.
// A document or view that does not implement an interface is simply passed over.

#include <boost/shared_ptr.hpp>

class Session;

// Implemented by the session document.
class SessionDocumentHooks
{
public:
    virtual ~SessionDocumentHooks() = default;
    virtual void SetSession(const boost::shared_ptr<Session>& session) = 0;
};

// Implemented by the graph view.
class GraphViewHooks
{
public:
    virtual ~GraphViewHooks() = default;
    // True when there is nothing to save or the session was saved; false when the user cancels.
    virtual bool SaveModified() = 0;
};

// Implemented by the parameter editor's view.
class ConfigViewHooks
{
public:
    virtual ~ConfigViewHooks() = default;
    virtual void SetReadFromUnit(bool readFromUnit) = 0;
    // Starts reading the parameters of the connected unit.
    virtual void StartRetrieve() = 0;
};
