#include "platform/ShortWrite.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

bool IsUnknownWriteReason(const QString& reason)
{
    // A device that never failed reports the text Qt gives an error without a system error code.
    return reason.trimmed().isEmpty() || reason == QFile().errorString();
}

QString ShortWriteReason(const QString& path, qint64 stillToWrite)
{
    // The file itself may be gone (a temporary file already discarded): its folder is on the same volume.
    const QFileInfo info(path);
    const QStorageInfo volume(info.exists() ? info.absoluteFilePath() : info.absolutePath());
    if (volume.isValid()) {
        const qint64 needed = std::max<qint64>(stillToWrite, std::max(volume.blockSize(), 1));
        if (volume.bytesAvailable() < needed)
            return QStringLiteral("No space left on device");
    }
    return QStringLiteral("Not every byte could be written");
}

QString KnownWriteReason(const QString& reason, const QString& path, qint64 stillToWrite)
{
    return IsUnknownWriteReason(reason) ? ShortWriteReason(path, stillToWrite) : reason;
}
