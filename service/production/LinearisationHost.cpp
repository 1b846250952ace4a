#include "service/production/LinearisationHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "data/model/SessionHost.h"
#include "tables/ProductionFolders.h"

void LinearisationHost::OpenSessionWindow(const boost::shared_ptr<Session>& session)
{
    if (SessionHost* host = SessionHost::current())
        host->OpenSessionWindow(session);
}

bool LinearisationHost::OpenSessionFile(const boost::shared_ptr<Session>& session, const QString& path)
{
    SessionHost* host = SessionHost::current();
    return host && host->OpenSessionFile(session, path, true);
}

QString LinearisationHost::LinearisationFolder(QWidget* parent)
{
    return ProductionFolders::Folder(ProductionFolders::Kind::Linearisation, parent);
}

void LinearisationHost::Pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}
