#include "params/core/UserParamFile.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/ReadableFile.h"
#include "platform/ShortWrite.h"

namespace UserParamFile {

std::uint16_t TagOfDeviceType(int deviceType)
{
    switch (deviceType) {
    case 1:
        return kTagTypeA;
    case 2:
        return kTagTypeB;
    case 3:
        return kTagTypeC;
    case 4:
        return kTag5300;
    default:
        return 0;
    }
}

int DeviceTypeOfTag(std::uint16_t tag)
{
    switch (tag) {
    case kTagTypeA:
        return 1;
    case kTagTypeB:
        return 2;
    case kTagTypeC:
        return 3;
    case kTag5300:
        return 4;
    default:
        return 0;
    }
}

int ImageSizeOfTag(std::uint16_t tag)
{
    const int type = DeviceTypeOfTag(tag);
    if (type == 0)
        return 0;
    return type == 1 ? kTypeAImageSize : kImageSize;
}

ReadResult Read(const QByteArray& file)
{
    ReadResult result;
    ByteReader reader(file);
    if (!reader.tryU16(result.tag)) {
        result.status = ReadStatus::TooShort;
        return result;
    }
    const int size = ImageSizeOfTag(result.tag);
    if (size == 0) {
        result.status = ReadStatus::UnknownTag;
        return result;
    }
    if (!reader.has(2, std::size_t(size))) {
        result.status = ReadStatus::TooShort;
        return result;
    }
    result.image = reader.takeBytes(std::size_t(size));
    result.deviceType = DeviceTypeOfTag(result.tag);
    result.status = ReadStatus::Ok;
    return result;
}

bool Write(int deviceType, const QByteArray& image, QByteArray& out)
{
    const std::uint16_t tag = TagOfDeviceType(deviceType);
    if (tag == 0)
        return false;
    const int size = ImageSizeOfTag(tag);
    ByteWriter writer(std::size_t(2 + size));
    writer.u16(tag);
    writer.bytes(image.left(size));
    if (image.size() < size)
        writer.fill(0, std::size_t(size - image.size()));
    out = writer.take();
    return true;
}

bool SaveFile(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // A short write (a full disk, a file size limit) must never replace the old file: the bytes
    // are flushed and the size on disk checked before the rename.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        // A write cut short can leave Qt's "Unknown error" or no error at all behind. The size is read
        // first: reading it flushes what is still buffered, which reports the system's own reason.
        const qint64 missing = bytes.size() - std::max<qint64>(file.size(), 0);
        if (error)
            *error = KnownWriteReason(file.error() != QFileDevice::NoError ? file.errorString() : QString(),
                                      path, missing);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool LoadFile(const QString& path, QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!OpenReadableFile(file)) {
        if (error)
            *error = file.isOpen() || file.error() != QFileDevice::NoError ? file.errorString()
                                                                           : QStringLiteral("Not a file");
        return false;
    }
    QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    bytes = std::move(all);
    return true;
}

} // namespace UserParamFile
