#include "comms/bluetooth/BluetoothThread.h"

#include <atomic>

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace {

struct BtThread
{
    QThread thread;
    QObject* context = nullptr;

    BtThread()
    {
        thread.setObjectName(QStringLiteral("Bluetooth"));
        context = new QObject;
        context->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater);
        thread.start();
    }
    ~BtThread()
    {
        thread.quit();
        thread.wait();
    }
};

BtThread& instance()
{
    static BtThread t;
    return t;
}

} // namespace

namespace bluetooth {

QObject* Context()
{
    return instance().context;
}

void Run(const std::function<void()>& f)
{
    BtThread& t = instance();
    if (QThread::currentThread() == &t.thread) {
        f();
        return;
    }
    QMetaObject::invokeMethod(t.context, f, Qt::BlockingQueuedConnection);
}

struct LoopAbort::State
{
    std::atomic<bool> aborted{false};
    QEventLoop* loop = nullptr; // the loop being run; Bluetooth thread only
};

LoopAbort::LoopAbort() : m_state(std::make_shared<State>()) {}

void LoopAbort::Abort()
{
    m_state->aborted = true;
    // The quit runs on the Bluetooth thread, in the loop it ends (or finds no loop there).
    QMetaObject::invokeMethod(
        Context(),
        [state = m_state] {
            if (state->loop)
                state->loop->quit();
        },
        Qt::QueuedConnection);
}

bool LoopAbort::IsAborted() const
{
    return m_state->aborted.load();
}

void LoopAbort::Exec(QEventLoop& loop) const
{
    if (m_state->aborted)
        return;
    m_state->loop = &loop;
    loop.exec();
    m_state->loop = nullptr;
}

} // namespace bluetooth
