#include "platform/RegisteredMessage.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QThread>

namespace {

struct MessageTable
{
    std::mutex mutex;
    QHash<QString, std::uint32_t> ids;
    std::vector<QString> names; // index = id - 0xC000
};

MessageTable& table()
{
    static MessageTable t; // function-local: safe during static initialisation of other modules
    return t;
}

constexpr std::uint32_t kFirstId = 0xC000;

} // namespace

std::uint32_t RegisterMessage(const QString& name)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.ids.constFind(name);
    if (it != t.ids.constEnd())
        return it.value();
    const std::uint32_t id = kFirstId + std::uint32_t(t.names.size());
    t.ids.insert(name, id);
    t.names.push_back(name);
    return id;
}

QString RegisteredMessageName(std::uint32_t id)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (id < kFirstId || id - kFirstId >= t.names.size())
        return {};
    return t.names[id - kFirstId];
}

RegisteredMessageEvent::RegisteredMessageEvent(RegisteredMessage message)
    : QEvent(eventType()), m_message(std::move(message))
{
}

QEvent::Type RegisteredMessageEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool PostRegisteredMessage(QObject* receiver, std::uint32_t id, WPARAM_T wParam, LPARAM_T lParam,
                           boost::shared_ptr<void> payload)
{
    if (!receiver)
        return false;
    QCoreApplication::postEvent(receiver,
                                new RegisteredMessageEvent({id, wParam, lParam, std::move(payload)}));
    return true;
}

LPARAM_T SendRegisteredMessage(QObject* receiver, std::uint32_t id, WPARAM_T wParam, LPARAM_T lParam,
                               boost::shared_ptr<void> payload)
{
    if (!receiver)
        return 0;
    if (receiver->thread() != QThread::currentThread()) {
        PostRegisteredMessage(receiver, id, wParam, lParam, std::move(payload));
        return 0;
    }
    if (auto* r = dynamic_cast<MessageReceiver*>(receiver))
        return r->onRegisteredMessage({id, wParam, lParam, std::move(payload)});
    RegisteredMessageEvent event({id, wParam, lParam, std::move(payload)});
    QCoreApplication::sendEvent(receiver, &event);
    return 0;
}

bool MessageReceiver::dispatchRegistered(QEvent* event)
{
    if (event->type() != RegisteredMessageEvent::eventType())
        return false;
    onRegisteredMessage(static_cast<RegisteredMessageEvent*>(event)->message());
    return true;
}
