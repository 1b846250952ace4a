// The keyring module's code: one QtKeychain job run to its end.
#include <QEventLoop>

#include <qt6keychain/keychain.h>

#include "platform/ftp/KeyringModuleApi.h"

namespace {

int run(QKeychain::Job& job, QString& message)
{
    job.setAutoDelete(false);
    // Never a clear-text copy when no keyring answers.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    switch (job.error()) {
    case QKeychain::NoError:
        return keyring::kOk;
    case QKeychain::EntryNotFound:
        return keyring::kNotFound;
    default:
        message = job.errorString();
        return keyring::kFailed;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int trelvix_keyring_job(int op, const QString& service,
                                                                          const QString& key, QString& data,
                                                                          QString& message)
{
    switch (op) {
    case keyring::kRead: {
        QKeychain::ReadPasswordJob job(service);
        job.setKey(key);
        const int outcome = run(job, message);
        if (outcome == keyring::kOk)
            data = job.textData();
        return outcome;
    }
    case keyring::kWrite: {
        QKeychain::WritePasswordJob job(service);
        job.setKey(key);
        job.setTextData(data);
        return run(job, message);
    }
    case keyring::kRemove: {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(key);
        return run(job, message);
    }
    default:
        message = QStringLiteral("Unknown keyring job");
        return keyring::kFailed;
    }
}
