#pragma once
// Registered messages: the event bus between comms, log workers and windows.
//
// `RegisterMessage(name)` hands out one number per exact, case-sensitive text: the same text always
// gives the same number, in every module and at any time; different texts give different numbers.
// Numbers start at 0xC000. The table is process-wide and thread-safe.
//
// `PostRegisteredMessage` queues a `RegisteredMessageEvent` to a QObject. Delivery happens on the
// receiver's thread, in its event loop, so a worker thread only ever posts: it never waits for the
// user-interface thread. A receiver derives from `MessageReceiver` and forwards its `customEvent` to
// `dispatchRegistered`. A shared payload (a Log, a Session, ...) may travel with the message; it stays
// alive until every copy of the event is handled.

#include <cstdint>

#include <QEvent>
#include <QPointer>
#include <QString>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

class QObject;

using WPARAM_T = std::uintptr_t;
using LPARAM_T = std::intptr_t;

std::uint32_t RegisterMessage(const QString& name);
// The text a number was registered with; empty for an unknown number.
QString RegisteredMessageName(std::uint32_t id);

struct RegisteredMessage
{
    std::uint32_t id = 0;
    WPARAM_T wParam = 0;
    LPARAM_T lParam = 0;
    boost::shared_ptr<void> payload;
};

class RegisteredMessageEvent : public QEvent
{
public:
    explicit RegisteredMessageEvent(RegisteredMessage message);
    static QEvent::Type eventType();
    const RegisteredMessage& message() const { return m_message; }

private:
    RegisteredMessage m_message;
};

// Queues the message to `receiver`; safe from any thread. Returns false when `receiver` is null.
bool PostRegisteredMessage(QObject* receiver, std::uint32_t id, WPARAM_T wParam = 0, LPARAM_T lParam = 0,
                           boost::shared_ptr<void> payload = {});

// Delivers the message at once when `receiver` lives on the calling thread and returns its result;
// from another thread it is queued instead (never blocking) and the result is 0.
LPARAM_T SendRegisteredMessage(QObject* receiver, std::uint32_t id, WPARAM_T wParam = 0, LPARAM_T lParam = 0,
                               boost::shared_ptr<void> payload = {});

class MessageReceiver
{
public:
    virtual ~MessageReceiver() = default;
    // Called on the receiver's thread. The return value is the result of a synchronous send.
    virtual LPARAM_T onRegisteredMessage(const RegisteredMessage& message) = 0;

protected:
    // Call from the QObject's customEvent(); returns false for events that are not registered messages.
    bool dispatchRegistered(QEvent* event);
};
