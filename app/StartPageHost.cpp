#include "app/StartPageHost.h"

#include <QFile>

#include "comms/CalWarningMsg.h"

void StartPageHost::RunCalibrationWarning(const QString& text, int kind)
{
    CCalWarningMsg box(nullptr);
    box.SetMessageText(text);
    box.SetWarningKind(kind);
    box.exec();
}

bool StartPageHost::RemoveFile(const QString& path)
{
    return QFile::remove(path);
}
