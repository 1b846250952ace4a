#include "params/core/ConfigDocCore.h"

#include <cmath>
#include <span>

#include "data/model/Session.h"
#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"

namespace {

using namespace ConfigDevice;

// Raw image offsets (see the header).
constexpr int kTypeASensor = 0;
constexpr int kTypeADecimals = 10;
constexpr int kTypeAUserText = 20;
constexpr int kTypeBModel = 0;
constexpr int kTypeBFileNumber = 2;
constexpr int kTypeBUserText = 42;
constexpr int kTypeBChannel = 200; // + 100 x ch
constexpr int kTypeBChannelStride = 100;
constexpr int kTypeCLelCode = 302;
constexpr int k5300UserText1 = 71;
constexpr int k5300UserText2 = 144;
constexpr int k5300Channel = 256; // + 64 x ch
constexpr int k5300Sensor = 768;  // + 32 x ch
constexpr int k5300Record = 992;  // + 32 x ch
constexpr int kUserTextSize = 64;
constexpr int k5300UserText2Size = 112;
constexpr int k5300UserTextSize = kUserTextSize + k5300UserText2Size; // 176

constexpr int kTypeAImageSize = 84;
constexpr int kTypeBMinimum = 512;
constexpr int k5300ImageSize = 4096;
constexpr int kTypeDModel = 133;

// The byte at `offset`, 0 outside the bytes.
std::uint8_t ByteAt(const QByteArray& bytes, qsizetype offset)
{
    const ByteReader reader(bytes);
    return offset >= 0 && reader.has(std::size_t(offset), 1) ? reader.u8At(std::size_t(offset)) : 0;
}

std::uint16_t WordAt(const QByteArray& bytes, qsizetype offset)
{
    const ByteReader reader(bytes);
    return offset >= 0 && reader.has(std::size_t(offset), 2) ? reader.u16At(std::size_t(offset)) : 0;
}

// `count` bytes from `offset`, zero where they lie outside the bytes.
QByteArray SliceAt(const QByteArray& bytes, qsizetype offset, qsizetype count)
{
    QByteArray out(count, '\0');
    for (qsizetype i = 0; i < count; ++i)
        out[i] = char(ByteAt(bytes, offset + i));
    return out;
}

// Copies `field` to `offset`, bytes past the image end dropped.
void PutAt(QByteArray& image, qsizetype offset, const QByteArray& field)
{
    for (qsizetype i = 0; i < field.size(); ++i)
        if (offset + i >= 0 && offset + i < image.size())
            image[offset + i] = field[i];
}

// `text` in UTF-8 in a field of `size` bytes, cut on a character boundary; the rest zero. With
// `terminated` a zero byte always follows the text.
QByteArray Utf8Field(const QString& text, int size, bool terminated)
{
    QByteArray field(size, '\0');
    CodePage::stringToField(text, std::span(reinterpret_cast<std::uint8_t*>(field.data()), std::size_t(size)),
                            CodePage::kUtf8, terminated);
    return field;
}

QString Utf8Text(const QByteArray& field)
{
    return CodePage::fieldToString(
        std::span(reinterpret_cast<const std::uint8_t*>(field.constData()), std::size_t(field.size())),
        CodePage::kUtf8);
}

void AddBlock(FileMan& container, auto& block)
{
    QByteArray bytes;
    block.ToBytes(bytes);
    container.AddBlock(block.GetName(), bytes);
}

} // namespace

bool IsTlmOrNxKind(const QString& infraredKindName, const QString& bluetoothKindName, bool overInfrared)
{
    const auto is = [](const QString& name, const char* kind) {
        return name.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
    };
    if (overInfrared)
        return is(infraredKindName, "Tlm") || is(infraredKindName, "NX");
    return is(bluetoothKindName, "QR Tlm") || is(bluetoothKindName, "QR NX");
}

QString UnitCodeToText(std::uint8_t code)
{
    // 127..137 are the label words the 5300 sessions use too; any other code is its own character.
    if (code >= 127 && code <= 137)
        return Session::Get5300UnitsText(code);
    return code == 0 ? QString() : QString(QChar(char16_t(code)));
}

ConfigDocCore::ConfigDocCore() : m_image(4096, '\0')
{
    m_sensor.fill(kNoSensor);
    m_gas.fill(kNoSensor);
}

ConfigDocCore::~ConfigDocCore() = default;

void ConfigDocCore::SetInstrumentType(int type)
{
    if (type >= 1 && type <= 7)
        m_type = type;
}

ImageLoad ConfigDocCore::LoadImage(const QByteArray& bytes, bool fromFile)
{
    switch (m_type) {
    case TypeA:
        if (bytes.size() < kTypeAImageSize)
            return ImageLoad::TooShort;
        LoadTypeA(bytes);
        break;
    case TypeB:
    case TypeC:
        if (bytes.size() < kTypeBMinimum)
            return ImageLoad::TooShort;
        LoadTypeBC(bytes);
        break;
    case Q5300:
        if (bytes.size() < k5300ImageSize)
            return ImageLoad::TooShort;
        Load5300(bytes);
        break;
    case Q5400:
        if (Load5400(bytes) != ImageLoad::Loaded)
            return ImageLoad::NotContainer;
        break;
    case Corvelle:
        if (LoadCorvelle(bytes) != ImageLoad::Loaded)
            return ImageLoad::NotContainer;
        break;
    default: // type 5: no shape of its own; the bytes are kept as they are
        break;
    }
    m_fromInstrument = !fromFile;
    m_image = bytes;
    m_loadedImage = bytes;
    return ImageLoad::Loaded;
}

void ConfigDocCore::LoadTypeA(const QByteArray& bytes)
{
    for (int ch = 0; ch < kRecordChannels; ++ch)
        m_sensor[ch] = kNoSensor;
    m_sensor[0] = ByteAt(bytes, kTypeASensor);
    m_decimals[0] = ByteAt(bytes, kTypeADecimals);
    m_gas[0] = GetFamilySensorGasCode(m_sensor[0], TypeA);
}

void ConfigDocCore::LoadTypeBC(const QByteArray& bytes)
{
    const int last = GetFamilySensorLastIndex(m_type);
    m_sensor[0] = std::uint8_t(last);
    m_gas[0] = 0;
    for (int ch = 1; ch <= 2; ++ch) {
        const int base = kTypeBChannel + kTypeBChannelStride * ch;
        const int e = ByteAt(bytes, base);
        if (e != 0 && e <= last) {
            m_sensor[ch] = std::uint8_t(e);
            m_gas[ch] = ByteAt(bytes, base + 1) >> 3;
        } else {
            m_sensor[ch] = kNoSensor;
            m_gas[ch] = kNoSensor;
        }
    }
    for (int ch = 3; ch < kChannels; ++ch) {
        m_sensor[ch] = kNoSensor;
        m_decimals[ch] = kNoSensor;
        m_gas[ch] = kNoSensor;
    }
    const std::uint8_t file = ByteAt(bytes, kTypeBFileNumber);
    const bool noDecimals = ByteAt(bytes, kTypeBModel) == kTypeDModel && (file == 53 || file == 54);
    for (int ch = 0; ch <= 2; ++ch)
        m_decimals[ch] = noDecimals ? 0 : ByteAt(bytes, kTypeBChannel + kTypeBChannelStride * ch + 2) >> 6;
}

void ConfigDocCore::Load5300(const QByteArray& bytes)
{
    const int last = GetFamilySensorLastIndex(Q5300);
    m_sensor[0] = std::uint8_t(last);
    m_gas[0] = 0;
    for (int ch = 1; ch < kRecordChannels; ++ch) {
        const int sensor = k5300Sensor + 32 * ch;
        const std::uint8_t gas = ByteAt(bytes, sensor + 1);
        const int e = ByteAt(bytes, sensor);
        if (gas == 0 || e == 0 || e > last) {
            m_sensor[ch] = kNoSensor;
            m_gas[ch] = kNoSensor;
        } else {
            m_sensor[ch] = std::uint8_t(e);
            m_gas[ch] = gas;
        }
    }
    for (int ch = 0; ch < kRecordChannels; ++ch) {
        const int sensor = k5300Sensor + 32 * ch;
        const int record = k5300Record + 32 * ch;
        const std::uint8_t b = ByteAt(bytes, record + 19);
        m_decimals[ch] = b >> 6;
        m_unit[ch] = std::uint8_t(((b >> 2) & 0x0F) - (ch == 0 ? 5 : 0));
        for (int i = 0; i < 3; ++i) {
            m_dateB[ch][i] = ByteAt(bytes, sensor + 9 + i);
            m_dateA[ch][i] = ByteAt(bytes, sensor + 12 + i);
            m_dateC[ch][i] = ByteAt(bytes, sensor + 21 + i);
        }
        m_range[ch] = WordAt(bytes, record + 12);
    }
}

ImageLoad ConfigDocCore::Load5400(const QByteArray& bytes)
{
    FileMan container;
    if (!container.Parse(bytes))
        return ImageLoad::NotContainer;
    // Every load starts from a clean set: a block this container does not bring keeps nothing of an
    // earlier load and is not written back (QR5400Set::Present).
    m_q5400 = QR5400Set{};
    QR5400Set& s = m_q5400;
    m_keptBlocks.RemoveAllBlocks();
    m_exUserText.clear();
    for (int i = 0; i < container.GetBlockCount(); ++i) {
        const Block* block = container.GetBlockAt(i);
        const QString& name = block->GetName();
        const QByteArray& data = block->GetData();
        if (name == s.unitId.GetName())
            s.present.unitId = s.unitId.FromBytes(data);
        else if (name == s.hwConfig.GetName())
            s.present.hwConfig = s.hwConfig.FromBytes(data);
        else if (name == s.opInfo.GetName())
            s.present.opInfo = s.opInfo.FromBytes(data);
        else if (name == s.user.GetName())
            s.present.user = s.user.FromBytes(data);
        else if (name == s.link.GetName())
            s.present.link = s.link.FromBytes(data);
        else if (name == s.error.GetName())
            s.present.error = s.error.FromBytes(data);
        else if (name == QLatin1String("CH_CONFIG")) {
            if (s.chConfigCount < kSlots)
                s.chConfig[s.chConfigCount++].FromBytes(data);
        } else if (name == QLatin1String("CH_CAL")) {
            if (s.chCalCount < kSlots)
                s.chCal[s.chCalCount++].FromBytes(data);
        } else if (name == QLatin1String("CH_USER")) {
            if (s.chUserCount < kSlots)
                s.chUser[s.chUserCount++].FromBytes(data);
        } else if (name == QLatin1String("EX_USER")) {
            m_exUserText = Utf8Text(data.left(kExUserSize));
            s.present.exUser = true;
        } else {
            m_keptBlocks.AddBlock(name, data);
        }
    }
    return ImageLoad::Loaded;
}

ImageLoad ConfigDocCore::LoadCorvelle(const QByteArray& bytes)
{
    FileMan container;
    if (!container.Parse(bytes))
        return ImageLoad::NotContainer;
    // A clean set first: an earlier unit's or file's blocks (the COMMU block with its accounts and
    // passwords above all) never survive into this load.
    m_corvelle = CorvelleSet{};
    CorvelleSet& s = m_corvelle;
    const auto parse = [&container](auto& block) {
        const Block* found = container.FindBlock(block.GetName(), 0);
        return found && block.FromBytes(found->GetData());
    };
    s.present.chCal = parse(s.chCal);
    s.present.chConfig = parse(s.chConfig);
    s.present.hwConfig = parse(s.hwConfig);
    s.present.opInfo = parse(s.opInfo);
    s.present.user = parse(s.user);
    // COMMU whenever the container has one, whatever unit is connected.
    s.commuLoaded = parse(s.commu);
    return ImageLoad::Loaded;
}

ParamFileLoad ConfigDocCore::LoadUserParamFile(const QByteArray& file)
{
    m_lastFileRecognised = false;
    const UserParamFile::ReadResult read = UserParamFile::Read(file);
    if (read.status == UserParamFile::ReadStatus::UnknownTag)
        return ParamFileLoad::UnknownTag;
    if (read.status != UserParamFile::ReadStatus::Ok)
        return ParamFileLoad::TooShort;
    m_type = read.deviceType;
    m_lastFileRecognised = true;
    LoadImage(read.image, true); // the image has the type's full length
    return ParamFileLoad::Loaded;
}

bool ConfigDocCore::StoreUserParamFile(QByteArray& out) const
{
    return UserParamFile::Write(m_type, m_image, out);
}

std::uint8_t ConfigDocCore::GetImageByte(qsizetype offset) const
{
    return ByteAt(m_image, offset);
}

bool ConfigDocCore::IsWritableOffset(int type, qsizetype imageSize, qsizetype offset)
{
    if (offset < 0 || offset >= imageSize)
        return false;
    switch (type) {
    case TypeA:
        return offset >= 5 && offset <= 83;
    case TypeB:
    case TypeC:
        return offset >= 5;
    case Q5300:
        return offset >= 64 && offset <= 703;
    default:
        return true;
    }
}

void ConfigDocCore::SetImageByte(qsizetype offset, std::uint8_t value)
{
    if (IsWritableOffset(m_type, m_image.size(), offset))
        m_image[offset] = char(value);
}

QByteArray ConfigDocCore::GetChannelText(int channel) const
{
    QByteArray text(64, '\0');
    const bool hasText = RecordChannel(channel) &&
                         (channel == 0 || (m_sensor[channel] != 0 && m_sensor[channel] != kNoSensor));
    if (!hasText || m_type == TypeA) {
        text[0] = char(0xFF);
        return text;
    }
    if (m_type == Q5300)
        text = SliceAt(m_image, k5300Channel + 64 * channel, 64);
    else if (m_type == TypeB || m_type == TypeC)
        text = SliceAt(m_image, kTypeBChannel + kTypeBChannelStride * channel, 64);
    return text;
}

void ConfigDocCore::SetChannelTextByte(int channel, int index, std::uint8_t value)
{
    if (!ValidChannel(channel) || index < 0 || index >= 64)
        return;
    qsizetype offset = -1;
    if (m_type == Q5300 && RecordChannel(channel))
        offset = k5300Channel + 64 * channel + index;
    else if (m_type == TypeB || m_type == TypeC)
        offset = kTypeBChannel + kTypeBChannelStride * channel + index;
    if (offset >= 0 && offset < m_image.size())
        m_image[offset] = char(value);
}

QString ConfigDocCore::GetUserText() const
{
    switch (m_type) {
    case TypeA:
        return Utf8Text(SliceAt(m_image, kTypeAUserText, kUserTextSize));
    case TypeB:
    case TypeC:
        return Utf8Text(SliceAt(m_image, kTypeBUserText, kUserTextSize));
    case Q5300:
        return Utf8Text(SliceAt(m_image, k5300UserText1, kUserTextSize) +
                        SliceAt(m_image, k5300UserText2, k5300UserText2Size));
    case Q5400:
        return {};
    default:
        return QStringLiteral(" ");
    }
}

void ConfigDocCore::SetUserText(const QString& text)
{
    switch (m_type) {
    case TypeA:
        PutAt(m_image, kTypeAUserText, Utf8Field(text, kUserTextSize, false));
        break;
    case TypeB:
    case TypeC:
        PutAt(m_image, kTypeBUserText, Utf8Field(text, kUserTextSize, false));
        break;
    case Q5300: {
        const QByteArray field = Utf8Field(text, k5300UserTextSize, true);
        PutAt(m_image, k5300UserText1, field.left(kUserTextSize));
        PutAt(m_image, k5300UserText2, field.mid(kUserTextSize));
        break;
    }
    default:
        break;
    }
}

void ConfigDocCore::GetWritableImage(QByteArray& out) const
{
    if (m_type == TypeA)
        out = SliceAt(m_image, 5, 79);
    else if (m_type == Q5300)
        out = SliceAt(m_image, 64, 640);
    else
        out = m_image;
}

std::uint8_t ConfigDocCore::GetChannelSensorCode(int channel) const
{
    return ValidChannel(channel) ? m_sensor[channel] : kNoSensor;
}

std::uint8_t ConfigDocCore::GetChannelDecimals(int channel) const
{
    return ValidChannel(channel) ? m_decimals[channel] : 0;
}

std::uint8_t ConfigDocCore::GetChannelGasCode(int channel) const
{
    return ValidChannel(channel) ? m_gas[channel] : kNoSensor;
}

std::uint8_t ConfigDocCore::GetChannelUnitCode(int channel) const
{
    return RecordChannel(channel) ? m_unit[channel] : 0;
}

float ConfigDocCore::GetChannelPower10(int channel) const
{
    return RecordChannel(channel) ? std::pow(10.0f, float(m_decimals[channel])) : 1.0f;
}

float ConfigDocCore::GetChannelScaledValue(int channel) const
{
    return RecordChannel(channel) ? float(m_range[channel]) / GetChannelPower10(channel) : 0.0f;
}

std::uint32_t ConfigDocCore::GetChannelRangeValue(int channel) const
{
    return RecordChannel(channel) ? m_range[channel] : 0;
}

QString ConfigDocCore::GetChannelSensorName(int channel) const
{
    if (!RecordChannel(channel))
        return TranslateText(QStringLiteral("???"));
    return GetFamilySensorText(m_sensor[channel], m_type);
}

QString ConfigDocCore::GetChannelGasListText(int channel) const
{
    if (!RecordChannel(channel))
        return TranslateText(QStringLiteral("???"));
    return GetGasName(m_gas[channel]);
}

std::uint16_t ConfigDocCore::GetChannelSensorFlags(int channel) const
{
    if (!RecordChannel(channel))
        return 1;
    return GetFamilySensorFlags(m_sensor[channel], m_type);
}

QString ConfigDocCore::GetChannelGasName(int channel) const
{
    if (m_type == Corvelle)
        return m_corvelle.chConfig.channelText;
    if (!RecordChannel(channel))
        return TranslateText(QStringLiteral("???"));
    if (m_type == TypeC && channel == 1) {
        const int code = (GetImageByte(kTypeCLelCode) >> 2) & 0x0F;
        if (code == 2)
            return QStringLiteral("LEL");
        if (code == 1)
            return QStringLiteral("CH4");
    }
    if (m_type != Q5300)
        return GetGasShortName(m_gas[channel]);
    QString name;
    for (int i = 0; i < 3; ++i)
        name += UnitCodeToText(GetImageByte(k5300Record + 32 * channel + 22 + i));
    return name;
}

OleDateTime ConfigDocCore::ChannelDate(const std::array<std::array<std::uint8_t, 3>, kRecordChannels>& dates,
                                       int channel)
{
    if (!RecordChannel(channel))
        return OleDateTime::invalid();
    const auto& d = dates[channel];
    OleDateTime date;
    if (!date.setDate(2000 + d[2], d[1], d[0]))
        return OleDateTime::invalid();
    return date;
}

bool ConfigDocCore::IsImageCompatible(const QByteArray& fileImage) const
{
    switch (m_type) {
    case TypeA:
        return fileImage.size() >= 1 && ByteAt(fileImage, kTypeASensor) == m_sensor[0];
    case Q5300:
        if (fileImage.size() < k5300Record + 32 * 6 + 20)
            return false;
        for (int ch = 1; ch < kRecordChannels; ++ch) {
            const std::uint8_t b = ByteAt(fileImage, k5300Record + 32 * ch + 19);
            if ((b >> 6) != m_decimals[ch] || ((b >> 2) & 0x0F) != m_unit[ch])
                return false;
            if (m_gas[ch] != kNoSensor && m_gas[ch] != ByteAt(fileImage, k5300Sensor + 32 * ch + 1))
                return false;
            if (WordAt(fileImage, k5300Record + 32 * ch + 12) != m_range[ch])
                return false;
        }
        return true;
    case TypeB:
    case TypeC:
        if (fileImage.size() < kTypeBChannel + kTypeBChannelStride * 6 + 1)
            return false;
        for (int ch = 1; ch < kRecordChannels; ++ch)
            if (m_sensor[ch] != kNoSensor &&
                m_sensor[ch] != ByteAt(fileImage, kTypeBChannel + kTypeBChannelStride * ch))
                return false;
        return true;
    default:
        return true;
    }
}

void ConfigDocCore::BuildQR5400Container(QByteArray& out)
{
    // Only the blocks the last load brought, in the container's order.
    QR5400Set& s = m_q5400;
    FileMan container(kQ5400ContainerVersion);
    if (s.present.unitId)
        AddBlock(container, s.unitId);
    if (s.present.hwConfig)
        AddBlock(container, s.hwConfig);
    if (s.present.opInfo)
        AddBlock(container, s.opInfo);
    if (s.present.user)
        AddBlock(container, s.user);
    for (int i = 0; i < s.chUserCount && i < kSlots; ++i)
        AddBlock(container, s.chUser[i]);
    for (int i = 0; i < s.chCalCount && i < kSlots; ++i)
        AddBlock(container, s.chCal[i]);
    for (int i = 0; i < s.chConfigCount && i < kSlots; ++i)
        AddBlock(container, s.chConfig[i]);
    if (s.present.link)
        AddBlock(container, s.link);
    if (s.present.exUser)
        container.AddBlock(QStringLiteral("EX_USER"), Utf8Field(m_exUserText, kExUserSize, true));
    if (s.present.error)
        AddBlock(container, s.error);
    for (int i = 0; i < m_keptBlocks.GetBlockCount(); ++i) {
        const Block* kept = m_keptBlocks.GetBlockAt(i);
        container.AddBlock(kept->GetName(), kept->GetData());
    }
    container.Serialize(out);
}

bool ConfigDocCore::BuildCorvelleContainer(QByteArray& out, CorvelleTarget target)
{
    // Only the blocks the last load brought. COMMU goes only where it was loaded: to a file, and to a
    // unit that is a Tlm or NX unit; a COMMU this load did not bring is never written.
    CorvelleSet& s = m_corvelle;
    FileMan container(kCorvelleContainerVersion);
    if (s.present.hwConfig)
        AddBlock(container, s.hwConfig);
    if (s.present.user)
        AddBlock(container, s.user);
    if (s.present.chConfig)
        AddBlock(container, s.chConfig);
    if (s.present.chCal)
        AddBlock(container, s.chCal);
    if (s.present.opInfo)
        AddBlock(container, s.opInfo);
    const bool commu = s.commuLoaded && (target == CorvelleTarget::File || IsTlmOrNxUnit());
    if (commu)
        AddBlock(container, s.commu);
    container.Serialize(out);
    return commu;
}
