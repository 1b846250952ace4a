#pragma once
// Starts the parse of a serial download: a new Log (name, path, flag byte 0) whose Type A parser
// (device type 1) or Type B-D parser (every other type) is started with the bar as the window to
// tell, the image, and the session flag byte 1. The parser's messages then reach the bar.
//
// LogImageStarter is the real one (Log::ProcessImageTypeA / Log::ProcessImageTypeBCD); tests
// record the calls. Thread rule: user-interface thread.

#include <QByteArray>
#include <QString>
#include <boost/shared_ptr.hpp>

class Log;
class QObject;

class SerialLogStarter
{
public:
    virtual ~SerialLogStarter() = default;
    // The new Log (kept by the bar until its parse ends); null when none could be made.
    virtual boost::shared_ptr<Log> StartLog(const QString& name, const QString& path, QObject* notify,
                                            const boost::shared_ptr<QByteArray>& image, bool typeA) = 0;
};
