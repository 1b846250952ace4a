#pragma once
// The user parameter file of the serial families (".cfg", ".fcf"): a 16-bit tag, little-endian, then
// the raw parameter image. No checksum, nothing after the image.
//
//   0   2            tag: 5990 Type A, 5991 Type B/D, 5992 Type C, 5300 the 5300
//   2   84 or 4096   the image: 84 bytes after tag 5990, 4096 after the others
//
// Reading takes the whole file and checks it before anything is used: a file shorter than its tag
// requires, or with a tag the system does not know, gives no image. Bytes after the image are not
// read. Writing always writes exactly the tag's image length, the image cut or padded with zeros.
// Pure functions, thread-safe.

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace UserParamFile {

inline constexpr std::uint16_t kTagTypeA = 5990;
inline constexpr std::uint16_t kTagTypeB = 5991;
inline constexpr std::uint16_t kTagTypeC = 5992;
inline constexpr std::uint16_t kTag5300 = 5300;
inline constexpr int kTypeAImageSize = 84;
inline constexpr int kImageSize = 4096;

// The tag written for a device type (1..4); 0 for the types that have no user parameter file.
std::uint16_t TagOfDeviceType(int deviceType);
// The device type of a tag; 0 for an unknown tag.
int DeviceTypeOfTag(std::uint16_t tag);
// The image length that follows a tag; 0 for an unknown tag.
int ImageSizeOfTag(std::uint16_t tag);

enum class ReadStatus
{
    Ok,
    TooShort,  // shorter than the tag, or than the image its tag requires
    UnknownTag // the first two bytes are no known tag
};

struct ReadResult
{
    ReadStatus status = ReadStatus::TooShort;
    std::uint16_t tag = 0;
    int deviceType = 0; // 1..4 when status is Ok
    QByteArray image;   // exactly ImageSizeOfTag(tag) bytes when status is Ok
};

ReadResult Read(const QByteArray& file);

// The file bytes for a device type and its image; false (out untouched) for a type without a tag.
bool Write(int deviceType, const QByteArray& image, QByteArray& out);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`; on any failure the old
// file stays whole and `error` (when given) says why. `ownerOnly` creates the file readable and
// writable by its owner only (files that carry a unit's passwords).
bool SaveFile(const QString& path, const QByteArray& bytes, bool ownerOnly, QString* error = nullptr);

// Reads a whole file; false when it cannot be opened or read.
bool LoadFile(const QString& path, QByteArray& bytes, QString* error = nullptr);

} // namespace UserParamFile
