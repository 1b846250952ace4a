#pragma once
// A receiver of the log messages that records them in arrival order, as "Added 1", "Processed 1",
// "Finished", "Failed 0" (with ",1" when lParam is 1), and keeps the last "Log Process Finished" payload.
#include <ostream>

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include "data/logs/Log.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"

// Readable failures in the tests.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

class MessageRecorder : public QObject, public MessageReceiver
{
public:
    QStringList messages;
    LogPtr finishedLog;

    // Delivers the messages queued to this receiver: first the workers' hand-overs (queued calls on
    // the application object), which post them here, then what was posted here.
    QStringList Drain()
    {
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(this);
        return messages;
    }

    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        if (m.id == msg::LogSessionAdded)
            messages << QStringLiteral("Added %1").arg(m.wParam);
        else if (m.id == msg::LogSessionProcessed)
            messages << QStringLiteral("Processed %1").arg(m.wParam);
        else if (m.id == msg::LogProcessFinished) {
            messages << QStringLiteral("Finished");
            finishedLog = boost::static_pointer_cast<Log>(m.payload);
        } else if (m.id == msg::LogProcessFailed)
            messages << (m.lParam ? QStringLiteral("Failed %1,%2").arg(m.wParam).arg(m.lParam)
                                  : QStringLiteral("Failed %1").arg(m.wParam));
        return 0;
    }

protected:
    void customEvent(QEvent* e) override { dispatchRegistered(e); }
};
