#include "params/core/PatchFile.h"

#include <cstdint>

#include <QFile>
#include <QFileInfo>

#include "data/core/FileMan.h"
#include "platform/ReadableFile.h"

namespace {

// Every refusal ends the same way: the unit was not touched.
QString Refused(const QString& sentence)
{
    return sentence + QStringLiteral(" Nothing was written to the Quorel.");
}

} // namespace

QString PatchFileRefusal(const QString& fileName, const QByteArray& bytes, FileMan& container)
{
    if (container.Parse(bytes))
        return {};
    if (bytes.isEmpty())
        return Refused(QStringLiteral("%1 is not a patch file: the file is empty.").arg(fileName));
    // Byte 0 of every container is the marker 0xFF.
    if (std::uint8_t(bytes[0]) != 0xFF)
        return Refused(
            QStringLiteral("%1 is not a patch file: it does not begin as a patch file does (it may be "
                           "a text or parameter file).")
                .arg(fileName));
    return Refused(
        QStringLiteral("%1 cannot be used as a patch file: it is cut short or damaged.").arg(fileName));
}

bool ReadPatchFile(const QString& path, FileMan& container, QString& refusal)
{
    const QString fileName = QFileInfo(path).fileName();
    const auto unreadable = [&](const QString& why) {
        refusal = Refused(QStringLiteral("%1 could not be read (%2).").arg(fileName, why));
        return false;
    };
    QFile file(path);
    if (!OpenReadableFile(file)) // a folder, pipe or device is refused without being opened
        return unreadable(file.error() != QFileDevice::NoError
                              ? file.errorString()
                              : QStringLiteral("it is not an ordinary file"));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    refusal = PatchFileRefusal(fileName, bytes, container);
    return refusal.isEmpty();
}

