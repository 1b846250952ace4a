#include "StartPageHost.h"

#include "CalWarningMsg.h"

void StartPageHost::RunCalibrationWarning(const QString& text, int kind)
{
    CCalWarningMsg box(nullptr);
    box.SetMessageText(text);
    box.SetWarningKind(kind);
    box.exec();
}
