#include "params/ConfigHost.h"

#include <QThread>

void ConfigHost::Pause(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}
