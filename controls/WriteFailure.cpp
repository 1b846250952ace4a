/*
 * Builds the message for a failed write: the translated headline, then the path in native
 * separators, then a reason when one is known.
 */
#include "controls/WriteFailure.h"

#include <QDir>
#include <QFileDevice>

#include "platform/ShortWrite.h"
#include "tables/Translation.h"

QString WriteFailureText(const QString& path, const QString& why)
{
    QString text = TranslateText(QStringLiteral("Could not write to file!")) + QStringLiteral("\n") +
                   QDir::toNativeSeparators(path);
    if (!why.isEmpty())
        text += QStringLiteral("\n") + why;
    return text;
}

QString WriteFailureReason(const QFileDevice& file, const QString& path)
{
    // A device with no error passes an empty system text, with 0 as the third argument.
    return KnownWriteReason(file.error() != QFileDevice::NoError ? file.errorString() : QString(), path, 0);
}
