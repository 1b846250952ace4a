#pragma once
// The serial download's Log hand-over: a new Log (name, path, flag byte 0) whose Type A or Type B-D
// entry point parses the image on its worker, telling `notify` (the bar). See SerialLogStarter.h.

#include "comms/serial/SerialLogStarter.h"

class LogImageStarter final : public SerialLogStarter
{
public:
    boost::shared_ptr<Log> StartLog(const QString& name, const QString& path, QObject* notify,
                                    const boost::shared_ptr<QByteArray>& image, bool typeA) override;
};
