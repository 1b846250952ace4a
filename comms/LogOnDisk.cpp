#include "comms/LogOnDisk.h"

#include <QFileInfo>

#include "comms/CommsTexts.h"
#include "data/logs/Log.h"
#include "data/model/Session.h"

namespace comms {

bool IsLogHeldOnDisk(const Log& log)
{
    const QString raw = log.GetFilePath();
    const bool rawSaved = !raw.isEmpty() && QFileInfo(raw).isFile();
    const int count = log.GetSessionCount();
    int stored = 0;
    for (int i = 1; i <= count; ++i) {
        const SessionPtr session = log.GetSession(i);
        QString path = session ? session->GetFilePath() : QString();
        path.replace(QLatin1String(": "), QLatin1String("_"));
        if (!path.isEmpty() && QFileInfo(path).isFile())
            ++stored;
    }
    return LogHeldOnDisk(rawSaved, count, stored);
}

} // namespace comms
