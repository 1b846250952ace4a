#pragma once
// CommsRef: a guarded reference to the comms object, for code that keeps it across a modal step.
//
// The main frame replaces the comms object from its event loop (a link change, the tray rebuild after
// a disconnect or a failed keep-alive), and a message box or modal dialog runs that loop. A plain
// pointer kept across such a step may then point at a freed object. A CommsRef reads null once the
// object has been retired by the frame (CCommsBase::Retire) or destroyed, so the holder asks it again
// after every modal step and, when it has gone, tells the user "No instrument is connected"
// (TellGone) instead of going on.
//
// OnGone runs a function (queued, from the event loop) when the object goes: a dialog that waits for
// an answer of the old object learns that none will come.
//
// Thread rule: user-interface thread only.

#include <functional>

#include <QPointer>

#include "comms/CommsBase.h"

class CommsRef
{
public:
    CommsRef() = default;
    CommsRef(CCommsBase* comms) : m_comms(comms), m_given(comms != nullptr) {}

    // The object, or null once it was retired or destroyed (or none was given).
    CCommsBase* get() const
    {
        CCommsBase* c = m_comms.data();
        return c && !c->IsRetired() ? c : nullptr;
    }
    CCommsBase* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when an object was given and has gone since.
    bool HasGone() const { return m_given && !get(); }

    // Tells the user "No instrument is connected" (a warning) when the object has gone; answers the
    // object otherwise (null, without a word, when none was ever given).
    CCommsBase* GetOrTell() const;
    static void TellGone();
    static QString GoneText();

    // Runs `onGone` from the event loop, in `context`'s thread, once the object is retired or
    // destroyed; nothing when `context` has gone by then. At most one watch per call.
    void OnGone(QObject* context, std::function<void()> onGone) const;

private:
    QPointer<CCommsBase> m_comms;
    bool m_given = false;
};
