#pragma once
// What the set-time dialog asks of the shell: the comms object (asked for at each use, since the main
// frame rebuilds it when the link changes), the main frame's help topic and comms operation, the
// computer's clock, and the self-closing message box. The main frame implements it.

#include <QString>

#include "platform/OleDateTime.h"

class CCommsBase;
class QWidget;

class SetTimeHost
{
public:
    virtual ~SetTimeHost() = default;
    virtual CCommsBase* Comms() = 0;
    virtual void SetHelpTopic(int topic) = 0;
    // 1 while the clock is set, 2 while it is read: the main frame's own answer handling then ignores
    // the answer.
    virtual void SetCommsOperation(int operation) = 0;
    virtual OleDateTime Now() = 0;
    // The self-closing message box (default display time, icon 368).
    virtual void ShowSelfClosingMessage(QWidget* parent, const QString& text) = 0;
    // The program's font for the chosen language on every child of `window`.
    virtual void ApplyLanguageFont(QWidget* window) {}
};
