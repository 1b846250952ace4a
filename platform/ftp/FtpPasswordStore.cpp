#include "platform/ftp/FtpPasswordStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace FtpPasswordStore {
namespace {

Result run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    Result r;
    switch (job.error()) {
    case QKeychain::NoError:
        r.status = Status::Ok;
        break;
    case QKeychain::EntryNotFound:
        r.status = Status::NotFound;
        break;
    default:
        r.status = Status::NoKeyring;
        r.error = job.errorString();
        if (r.error.isEmpty())
            r.error = QStringLiteral("The keyring did not answer");
        break;
    }
    return r;
}

} // namespace

QString KeyFor(const QString& server, const QString& user)
{
    return user + QLatin1Char('@') + server.trimmed().toLower();
}

Result Read(const QString& server, const QString& user)
{
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    job.setKey(KeyFor(server, user));
    Result r = run(job);
    if (r.status == Status::Ok)
        r.password = job.textData();
    return r;
}

Result Write(const QString& server, const QString& user, const QString& password)
{
    QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
    job.setKey(KeyFor(server, user));
    job.setTextData(password);
    return run(job);
}

Result Remove(const QString& server, const QString& user)
{
    QKeychain::DeletePasswordJob job(QString::fromLatin1(kService));
    job.setKey(KeyFor(server, user));
    Result r = run(job);
    if (r.status == Status::NotFound)
        r.status = Status::Ok;
    return r;
}

} // namespace FtpPasswordStore
