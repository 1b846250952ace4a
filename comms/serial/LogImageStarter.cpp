#include "comms/serial/LogImageStarter.h"

#include <boost/make_shared.hpp>

#include "data/logs/Log.h"

boost::shared_ptr<Log> LogImageStarter::StartLog(const QString& name, const QString& path, QObject* notify,
                                                 const boost::shared_ptr<QByteArray>& image, bool typeA)
{
    auto log = boost::make_shared<Log>(name, path, 0);
    // The entry point waits for its worker (up to 30 s); the worker's messages reach `notify` later.
    if (typeA)
        log->ProcessImageTypeA(notify, image, 1);
    else
        log->ProcessImageTypeBCD(notify, image, 1);
    return log;
}
