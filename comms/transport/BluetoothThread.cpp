#include "comms/transport/BluetoothThread.h"

#include <QCoreApplication>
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

} // namespace bluetooth
