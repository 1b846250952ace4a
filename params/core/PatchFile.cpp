#include "params/core/PatchFile.h"

#include <cstdint>

#include <QFile>
#include <QFileInfo>

#include "data/core/FileMan.h"
#include "data/params/CorvelleChCalBlock.h"
#include "data/params/CorvelleChConfigBlock.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/TlmCommsBlock.h"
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

int CorvelleBlockSize(const QString& name)
{
    const std::pair<const char*, int> sizes[] = {
        {"HW_INFO", CorvelleHWConfigBlock::kImageSize},   {"USER", CorvelleUserBlock::kImageSize},
        {"CH_CONFIG", CorvelleChConfigBlock::kImageSize}, {"CH_CAL", CorvelleChCalBlock::kImageSize},
        {"OP_INFO", CorvelleOpInfoBlock::kImageSize},     {"COMMU", TlmCommsBlock::kImageSize},
    };
    for (const auto& [blockName, size] : sizes)
        if (name == QLatin1String(blockName))
            return size;
    return 0;
}

std::optional<ResizedBlock> FirstResizedBlock(const FileMan& container, const QStringList& written)
{
    for (const QString& name : written) {
        const QByteArray* bytes = container.FindBlockData(name);
        const int fixed = CorvelleBlockSize(name);
        if (bytes && fixed > 0 && bytes->size() != fixed)
            return ResizedBlock{name, bytes->size(), fixed};
    }
    return std::nullopt;
}

QString ResizedBlockRefusal(const ResizedBlock& block)
{
    return Refused(
        QStringLiteral("The patch changes the size of the %1 block to %2 bytes; the Quorel keeps it "
                       "at %3 bytes.")
            .arg(block.name)
            .arg(block.size)
            .arg(block.fixedSize));
}
