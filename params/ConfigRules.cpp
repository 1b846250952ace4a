#include "params/ConfigRules.h"

#include <QDir>

#include "data/core/FileMan.h"
#include "params/core/UserParamFile.h"
#include "platform/Profile.h"

namespace ConfigRules {

int HelpTopic(int deviceType)
{
    switch (deviceType) {
    case 1:
        return 16;
    case 2:
        return 17;
    case 3:
        return 18;
    case 4:
        return 19;
    case 7:
        return 23;
    default:
        return -1;
    }
}

QString DefaultFileName(int deviceType, const std::function<QString(int channel)>& gasName,
                        const QString& unknownName)
{
    const auto withChannels = [&](QString name) {
        for (int channel = 1; channel <= 11; ++channel) {
            const QString gas = gasName(channel);
            if (gas != unknownName)
                name += QLatin1Char('_') + gas;
        }
        return name;
    };
    switch (deviceType) {
    case 1:
        return QStringLiteral("QuorelA_") + gasName(0);
    case 2:
        return withChannels(QStringLiteral("QuorelD"));
    case 3:
        return withChannels(QStringLiteral("QuorelC"));
    case 4:
    case 7:
        return QStringLiteral("Quorel_CFG");
    case 6:
        return QStringLiteral("QR5400CFG");
    default:
        return {};
    }
}

QString DefaultConfigFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("cfgFiles")) + QLatin1Char('/');
}

QString ConfigFolder(const QString& dataFolder)
{
    const QString section = QStringLiteral("File");
    const int chosen = Profile::GetInt(section, QStringLiteral(".cfg Default Directory chosen"), 0);
    return Profile::GetString(section, QStringLiteral(".cfg Default Directory %1").arg(chosen),
                              DefaultConfigFolder(dataFolder));
}

bool UnitMatchesDocument(int unitDeviceType, int unitModelCode, int documentType)
{
    if (unitDeviceType != documentType)
        return false;
    if (documentType == 6)
        return unitModelCode == 139;
    if (documentType == 7)
        return unitModelCode == 140;
    return documentType >= 1 && documentType <= 4;
}

bool HoldsParameterBlocks(const FileMan& container)
{
    static const char* const kNames[] = {"INST_INFO", "HW_INFO", "OP_INFO", "USER",    "LINK", "ERROR",
                                         "CH_CONFIG", "CH_CAL",  "CH_USER", "EX_USER", "COMMU"};
    for (const char* name : kNames)
        if (container.CountBlocks(QString::fromLatin1(name)) > 0)
            return true;
    return false;
}

bool FilePassesUnitTest(const QByteArray& file, int unitModelCode, int viewDeviceType,
                        const std::function<bool(const QByteArray& image)>& imageCompatible)
{
    if (file.isEmpty())
        return false;
    if (std::uint8_t(file.at(0)) == 0xFF)
        return file.size() >= 2 && std::uint8_t(file.at(1)) == unitModelCode;
    if (file.size() < 2)
        return false;
    const std::uint16_t tag = std::uint16_t(std::uint8_t(file.at(0)) | (std::uint8_t(file.at(1)) << 8));
    int size = 0;
    if (tag == UserParamFile::kTagTypeA)
        size = UserParamFile::kTypeAImageSize;
    else if (tag == UserParamFile::kTagTypeB || tag == UserParamFile::kTagTypeC)
        size = UserParamFile::kImageSize;
    else if (tag == UserParamFile::kTag5300 && viewDeviceType == 4)
        size = UserParamFile::kImageSize;
    if (size == 0 || file.size() < 2 + size)
        return false;
    return imageCompatible(file.mid(2, size));
}

bool IsTypeBcdDeviceCode(int code)
{
    return (code >= 128 && code <= 135) || code == 137;
}

UnitFit TypeBcdImageFitsUnit(int imageDeviceCode, int unitModelCode)
{
    if (imageDeviceCode == unitModelCode)
        return UnitFit::Fits;
    return IsTypeBcdDeviceCode(imageDeviceCode) ? UnitFit::OtherUnitType : UnitFit::UnknownUnitType;
}

UnitFit RawFileFitsUnit(const QByteArray& file, int unitModelCode)
{
    if (file.size() < 3)
        return UnitFit::Fits;
    const std::uint16_t tag = std::uint16_t(std::uint8_t(file.at(0)) | (std::uint8_t(file.at(1)) << 8));
    if (tag != UserParamFile::kTagTypeB && tag != UserParamFile::kTagTypeC)
        return UnitFit::Fits;
    return TypeBcdImageFitsUnit(std::uint8_t(file.at(2)), unitModelCode); // file byte 2: image byte 0
}

bool TypeALogClearNeeded(std::uint8_t oldByte9, std::uint8_t oldByte10, std::uint8_t newByte9,
                         std::uint8_t newByte10)
{
    return (oldByte9 != 0) != (newByte9 != 0) || (oldByte10 != 0) != (newByte10 != 0);
}

} // namespace ConfigRules
