#include "comms/CommsRef.h"

#include <memory>

#include "platform/Prompt.h"
#include "tables/Translation.h"

QString CommsRef::GoneText()
{
    return TranslateText(QStringLiteral("No instrument is connected"));
}

void CommsRef::TellGone()
{
    Prompt::current().warning(GoneText());
}

CCommsBase* CommsRef::GetOrTell() const
{
    CCommsBase* c = get();
    if (!c && m_given)
        TellGone();
    return c;
}

void CommsRef::OnGone(QObject* context, std::function<void()> onGone) const
{
    if (!context)
        return;
    // Shared by the two connections, so that the function runs once whichever comes first.
    auto pending = std::make_shared<std::function<void()>>(std::move(onGone));
    auto fire = [pending] {
        if (!*pending)
            return;
        const std::function<void()> run = std::move(*pending);
        *pending = nullptr;
        run();
    };
    CCommsBase* c = m_comms.data();
    if (!c || c->IsRetired()) {
        if (m_given)
            QMetaObject::invokeMethod(context, fire, Qt::QueuedConnection);
        return;
    }
    QObject::connect(c, &CCommsBase::retired, context, fire, Qt::QueuedConnection);
    QObject::connect(c, &QObject::destroyed, context, fire, Qt::QueuedConnection);
}
