#include "platform/ReadableFile.h"

#include <QFileInfo>

bool OpenReadableFile(QFile& file)
{
    // QFileInfo::isFile follows links and is true for regular files only (a pipe is "sequential"). A
    // name that is not there is still opened, so that the file's error says so.
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return false;
    return file.open(QIODevice::ReadOnly);
}
