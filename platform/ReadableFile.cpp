#include "platform/ReadableFile.h"

#include <QFileInfo>

bool OpenReadableFile(QFile& file)
{
    // QFileInfo::isFile follows links and is true for regular files only (a pipe is "sequential").
    if (!QFileInfo(file.fileName()).isFile())
        return false;
    return file.open(QIODevice::ReadOnly);
}
