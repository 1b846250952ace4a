#pragma once
// The parameter editor's rules as pure functions: the help topic of a device type, the proposed name of
// a saved parameter file, the parameter-file folder, whether a unit may take the document's parameters,
// the file test of a file opened for the connected unit, and the Type A log-clear test.

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

class FileMan;

namespace ConfigRules {

// The help topic for a device type: 1 gives 16, 2 gives 17, 3 gives 18, 4 gives 19, 7 gives 23; other
// types -1 (the topic is left as it is).
int HelpTopic(int deviceType);

// The proposed file name of a save: 1 "QuorelA_" + channel 0's gas name; 2 "QuorelD" and 3 "QuorelC",
// each followed by "_" and the gas name of every channel 1..11 whose name is not `unknownName`;
// 4 and 7 "Quorel_CFG"; 6 "QR5400CFG"; other types empty.
QString DefaultFileName(int deviceType, const std::function<QString(int channel)>& gasName,
                        const QString& unknownName);

// The folder the file questions start in: "<data folder>/cfgFiles/" unless the profile's
// "File"/".cfg Default Directory chosen" (default 0) names a ".cfg Default Directory %d" string.
QString DefaultConfigFolder(const QString& dataFolder);
QString ConfigFolder(const QString& dataFolder);

// A write or patch goes only to a matching unit: its device type is the document's, and for a
// container document (6, 7) its model code is the container's version byte (139, 140).
bool UnitMatchesDocument(int unitDeviceType, int unitModelCode, int documentType);

// Whether a block container (loaded) opened as a parameter file holds at least one parameter block
// ("INST_INFO", "HW_INFO", "OP_INFO", "USER", "LINK", "ERROR", "CH_CONFIG", "CH_CAL", "CH_USER", "EX_USER",
// "COMMU"). A session file, a raw download or an empty container holds none: it is no parameter file.
bool HoldsParameterBlocks(const FileMan& container);

// The file test of a file opened while the editor serves the connected unit. A container (first byte
// 0xFF) passes when its version byte is the unit's model code. Otherwise the file's tag gives the image
// that follows: 5990 84 bytes, 5991 and 5992 4096, 5300 4096 only when the view's device type is 4;
// `imageCompatible` judges that image. Any other tag, or a file too short, fails.
bool FilePassesUnitTest(const QByteArray& file, int unitModelCode, int viewDeviceType,
                        const std::function<bool(const QByteArray& image)>& imageCompatible);

// Whether a Type B, C or D image may go to the connected unit. Its device code (image byte 0) names
// the unit type it was made for, and the unit's model code is that same byte of the unit: they must be
// equal. The raw parameter file has no checksum, so a damaged file shows here as a code of no unit
// type (or of another), while the sensor test above may still pass.
enum class UnitFit
{
    Fits,
    UnknownUnitType, // the image's device code is none of the Type B-D codes
    OtherUnitType,   // a Type B-D code, but not the unit's
};
// The device codes of the Type B, C and D units: 128 to 135 and 137.
bool IsTypeBcdDeviceCode(int code);
UnitFit TypeBcdImageFitsUnit(int imageDeviceCode, int unitModelCode);
// The same test for a whole file opened over the unit: a raw Type B or C file (tag 5991 or 5992) is
// judged by its image's device code (file byte 2); every other file (Type A, 5300, container, too
// short) fits here, being judged by the file test alone.
UnitFit RawFileFitsUnit(const QByteArray& file, int unitModelCode);

// Type A: a file opened over the unit's parameters changes whether bytes 9 or 10 are zero.
bool TypeALogClearNeeded(std::uint8_t oldByte9, std::uint8_t oldByte10, std::uint8_t newByte9,
                         std::uint8_t newByte10);

} // namespace ConfigRules
