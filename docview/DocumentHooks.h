#pragma once
// What the shell asks of the documents, views and frames of the subsystems above the doc/view layer:
// the session document takes its session before its file is opened, a view runs its initial update
// when its frame is first shown, a graph view answers the save question before its window or the
// program closes, and views, documents and frames take commands before the main frame does.
// A document or view that does not implement an interface is simply passed over.

#include <boost/shared_ptr.hpp>

#include <QString>

class Session;

// Implemented by the session document.
class SessionDocumentHooks
{
public:
    virtual ~SessionDocumentHooks() = default;
    virtual void SetSession(const boost::shared_ptr<Session>& session) = 0;
};

// Implemented by a view that builds itself when its frame is first shown.
class ViewHooks
{
public:
    virtual ~ViewHooks() = default;
    virtual void OnInitialUpdate() {}
};

// Implemented by the graph view.
class GraphViewHooks
{
public:
    virtual ~GraphViewHooks() = default;
    // True when there is nothing to save or the session was saved; false when the user cancels.
    virtual bool SaveModified() = 0;
};

// Implemented by the parameter editor's view: the application sets whether it serves the connected
// unit before it shows the editor.
class ConfigViewHooks
{
public:
    virtual ~ConfigViewHooks() = default;
    virtual void SetReadFromUnit(bool readFromUnit) = 0;
    // Starts reading the parameters of the connected unit.
    virtual void StartRetrieve() = 0;
    // Parameters changed in the editor and neither written nor saved would be lost by leaving it.
    virtual bool HoldsUnsavedChanges() const { return false; }
    // Asked before the editor is left (closed, another page brought forward, the program ended): true
    // when nothing would be lost or the user lets the unwritten changes go; false keeps the editor.
    virtual bool MayLeave() { return true; }
    // Closes the editor (its Close button without the question).
    virtual void CloseEditor() {}
};

// What the main frame asks of a view, document or child frame before it handles a command itself.
class CommandTarget
{
public:
    virtual ~CommandTarget() = default;
    // True when this object carried out command `id`.
    virtual bool OnCommand(int id) { return false; }
    // True when this object set the state of command `id` (the main frame's own rule is then skipped).
    virtual bool OnUpdateCommand(int id, bool& enabled, bool& checked, QString& text) { return false; }
    // The group of command `id` when its mark is a radio dot: the commands of one group are choices
    // of one setting. 0: a check mark (or no mark).
    virtual int CommandRadioGroup(int id) const { return 0; }
};
