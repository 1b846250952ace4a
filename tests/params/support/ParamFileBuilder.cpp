#include "tests/params/support/ParamFileBuilder.h"

#include <array>
#include <stdexcept>

#include "data/core/FileMan.h"
#include "data/params/CorvelleChCalBlock.h"
#include "data/params/CorvelleChConfigBlock.h"
#include "data/params/CorvelleHWConfigBlock.h"
#include "data/params/CorvelleOpInfoBlock.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/QR5400ChCalBlock.h"
#include "data/params/QR5400ChCfgBlock.h"
#include "data/params/QR5400ErrorBlock.h"
#include "data/params/QR5400HWCfgBlock.h"
#include "data/params/QR5400OpInfoBlock.h"
#include "data/params/QR5400SourceLinkBlock.h"
#include "data/params/QR5400UnitIDBlock.h"
#include "data/params/QR5400UserChSettingsBlock.h"
#include "data/params/QR5400UserSettingsBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "tests/data/params/ImageBuilder.h"

namespace ParamFixtures {

RawImage::RawImage(int deviceType, std::uint8_t seed)
    : m_type(deviceType), m_image(deviceType == 1 ? 84 : 4096, '\0')
{
    for (int i = 0; i < m_image.size(); ++i)
        m_image[i] = char(std::uint8_t(seed + 29 * i + (i >> 5)));
}

RawImage& RawImage::u8(int offset, std::uint8_t value)
{
    m_image[offset] = char(value);
    return *this;
}

RawImage& RawImage::u16(int offset, std::uint16_t value)
{
    m_image[offset] = char(value & 0xFF);
    m_image[offset + 1] = char(value >> 8);
    return *this;
}

RawImage& RawImage::bytes(int offset, std::initializer_list<std::uint8_t> values)
{
    for (std::uint8_t v : values)
        m_image[offset++] = char(v);
    return *this;
}

RawImage& RawImage::zero(int offset, int count)
{
    for (int i = 0; i < count; ++i)
        m_image[offset + i] = 0;
    return *this;
}

RawImage& RawImage::text(int offset, const QString& text, int width)
{
    zero(offset, width);
    const QByteArray utf8 = text.toUtf8().left(width);
    for (int i = 0; i < utf8.size(); ++i)
        m_image[offset + i] = utf8[i];
    return *this;
}

RawImage& RawImage::typeASensor(std::uint8_t sensor, std::uint8_t decimals)
{
    return u8(0, sensor).u8(10, decimals);
}

RawImage& RawImage::typeBChannel(int ch, std::uint8_t sensor, std::uint8_t gasCode, std::uint8_t decimals)
{
    const int base = 200 + 100 * ch;
    u8(base, sensor);
    u8(base + 1, std::uint8_t((gasCode << 3) | (std::uint8_t(m_image[base + 1]) & 0x07)));
    u8(base + 2, std::uint8_t((decimals << 6) | (std::uint8_t(m_image[base + 2]) & 0x3F)));
    return *this;
}

RawImage& RawImage::typeDModel(std::uint8_t fileNumber)
{
    return u8(0, 133).u8(2, fileNumber);
}

RawImage& RawImage::q5300Channel(int ch, std::uint8_t sensor, std::uint8_t gasCode, std::uint8_t decimals,
                                 std::uint8_t unitCode, std::uint16_t range)
{
    u8(768 + 32 * ch, sensor);
    u8(769 + 32 * ch, gasCode);
    const std::uint8_t stored = std::uint8_t(ch == 0 ? unitCode + 5 : unitCode);
    u8(1011 + 32 * ch,
       std::uint8_t((decimals << 6) | ((stored & 0x0F) << 2) | (std::uint8_t(m_image[1011 + 32 * ch]) & 3)));
    u16(1004 + 32 * ch, range);
    return *this;
}

RawImage& RawImage::q5300Dates(int ch, std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b,
                               std::array<std::uint8_t, 3> c)
{
    for (int i = 0; i < 3; ++i) {
        u8(780 + 32 * ch + i, a[i]);
        u8(777 + 32 * ch + i, b[i]);
        u8(789 + 32 * ch + i, c[i]);
    }
    return *this;
}

RawImage& RawImage::q5300Label(int ch, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3)
{
    return bytes(1014 + 32 * ch, {c1, c2, c3});
}

QByteArray RawImage::file() const
{
    static const std::uint16_t tags[] = {0, 5990, 5991, 5992, 5300};
    const std::uint16_t tag = tags[m_type];
    QByteArray out;
    out.append(char(tag & 0xFF));
    out.append(char(tag >> 8));
    return out + m_image;
}

QByteArray Truncated(const QByteArray& bytes, int length)
{
    return bytes.left(length);
}

QByteArray WithTag(const QByteArray& file, std::uint16_t tag)
{
    QByteArray out = file;
    out[0] = char(tag & 0xFF);
    out[1] = char(tag >> 8);
    return out;
}

ContainerBuilder& ContainerBuilder::add(const QString& name, const QByteArray& bytes)
{
    m_blocks.emplace_back(name, bytes);
    return *this;
}

QByteArray ContainerBuilder::bytes() const
{
    FileMan container(m_version);
    for (const auto& [name, data] : m_blocks)
        container.AddBlock(name, data);
    QByteArray out;
    container.Serialize(out);
    return out;
}

namespace {

template <class B> QByteArray Normalised(const QByteArray& pattern)
{
    B block;
    if (!block.FromBytes(pattern))
        throw std::logic_error("fixture image of the wrong size");
    QByteArray out;
    block.ToBytes(out);
    return out;
}

QByteArray Pattern(int size, std::uint8_t seed)
{
    return ImageBuilder(size, seed).withChecksum();
}

} // namespace

QByteArray Q5400Block(const QString& name, std::uint8_t seed)
{
    if (name == QLatin1String("INST_INFO"))
        return Normalised<QR5400UnitIDBlock>(Pattern(QR5400UnitIDBlock::kImageSize, seed));
    if (name == QLatin1String("HW_INFO"))
        return Normalised<QR5400HWCfgBlock>(Pattern(QR5400HWCfgBlock::kImageSize, seed));
    if (name == QLatin1String("OP_INFO"))
        return Normalised<QR5400OpInfoBlock>(Pattern(QR5400OpInfoBlock::kImageSize, seed));
    if (name == QLatin1String("USER"))
        return Normalised<QR5400UserSettingsBlock>(Pattern(QR5400UserSettingsBlock::kImageSize, seed));
    if (name == QLatin1String("CH_CONFIG"))
        return Normalised<QR5400ChCfgBlock>(Pattern(QR5400ChCfgBlock::kImageSize, seed));
    if (name == QLatin1String("CH_CAL"))
        return Normalised<QR5400ChCalBlock>(Pattern(QR5400ChCalBlock::kImageSize, seed));
    if (name == QLatin1String("CH_USER"))
        return Normalised<QR5400UserChSettingsBlock>(Pattern(QR5400UserChSettingsBlock::kImageSize, seed));
    if (name == QLatin1String("LINK"))
        return Normalised<QR5400SourceLinkBlock>(Pattern(QR5400SourceLinkBlock::kImageSize, seed));
    if (name == QLatin1String("ERROR"))
        return Pattern(40, seed);
    throw std::logic_error("no 5400 block of that name");
}

QByteArray CorvelleBlock(const QString& name, std::uint8_t seed)
{
    if (name == QLatin1String("HW_INFO"))
        return Normalised<CorvelleHWConfigBlock>(Pattern(CorvelleHWConfigBlock::kImageSize, seed));
    if (name == QLatin1String("USER"))
        return Normalised<CorvelleUserBlock>(Pattern(CorvelleUserBlock::kImageSize, seed));
    if (name == QLatin1String("CH_CONFIG"))
        return Normalised<CorvelleChConfigBlock>(Pattern(CorvelleChConfigBlock::kImageSize, seed));
    if (name == QLatin1String("CH_CAL"))
        return Normalised<CorvelleChCalBlock>(Pattern(CorvelleChCalBlock::kImageSize, seed));
    if (name == QLatin1String("OP_INFO"))
        return Normalised<CorvelleOpInfoBlock>(Pattern(CorvelleOpInfoBlock::kImageSize, seed));
    if (name == QLatin1String("COMMU"))
        return Normalised<TlmCommsBlock>(Pattern(TlmCommsBlock::kImageSize, seed));
    throw std::logic_error("no Corvelle block of that name");
}

QByteArray Q5400ChConfig(const char (&gasName)[5], std::uint8_t seed, const char* text12)
{
    ImageBuilder image(QR5400ChCfgBlock::kImageSize, seed);
    image.bytes(34, {std::uint8_t(gasName[0]), std::uint8_t(gasName[1]), std::uint8_t(gasName[2]),
                     std::uint8_t(gasName[3])});
    if (text12) {
        image.zero(2, 12);
        for (int i = 0; i < 11 && text12[i]; ++i)
            image.u8(2 + i, std::uint8_t(text12[i]));
    }
    return Normalised<QR5400ChCfgBlock>(image.withChecksum());
}

QByteArray CorvelleChConfig(const QString& channelText, std::uint8_t seed)
{
    ImageBuilder image(CorvelleChConfigBlock::kImageSize, seed);
    image.zero(2, 12);
    const QByteArray latin = channelText.toLatin1().left(11);
    for (int i = 0; i < latin.size(); ++i)
        image.u8(2 + i, std::uint8_t(latin[i]));
    return Normalised<CorvelleChConfigBlock>(image.withChecksum());
}

QByteArray ExUser(const QString& text)
{
    QByteArray out(448, '\0');
    const QByteArray utf8 = text.toUtf8().left(447);
    out.replace(0, utf8.size(), utf8);
    return out;
}

QByteArray Q5400Container(int channels, const QString& exUser,
                          const std::vector<std::pair<QString, QByteArray>>& extra, std::uint8_t seed)
{
    static const char* gasNames[] = {"CO  ", "H2S ", "O2  ", "LEL ", "SO2 ", "NO2 ", "CL2 ", "HCN "};
    std::vector<QByteArray> configs;
    for (int i = 0; i < channels; ++i) {
        char name[5] = {};
        for (int k = 0; k < 4; ++k)
            name[k] = gasNames[i % 8][k];
        configs.push_back(Q5400ChConfig(name, std::uint8_t(seed + i)));
    }
    return Q5400ContainerWithConfigs(configs, exUser, extra, seed);
}

QByteArray Q5400ContainerWithConfigs(const std::vector<QByteArray>& chConfigs, const QString& exUser,
                                     const std::vector<std::pair<QString, QByteArray>>& extra, std::uint8_t seed)
{
    const int channels = int(chConfigs.size());
    ContainerBuilder c(139);
    c.add("INST_INFO", Q5400Block("INST_INFO", seed))
        .add("HW_INFO", Q5400Block("HW_INFO", seed))
        .add("OP_INFO", Q5400Block("OP_INFO", seed))
        .add("USER", Q5400Block("USER", seed));
    for (int i = 0; i < channels; ++i)
        c.add("CH_USER", Q5400Block("CH_USER", std::uint8_t(seed + i)));
    for (int i = 0; i < channels; ++i)
        c.add("CH_CAL", Q5400Block("CH_CAL", std::uint8_t(seed + i)));
    for (const QByteArray& config : chConfigs)
        c.add("CH_CONFIG", config);
    c.add("LINK", Q5400Block("LINK", seed))
        .add("EX_USER", ExUser(exUser))
        .add("ERROR", Q5400Block("ERROR", seed));
    for (const auto& [name, bytes] : extra)
        c.add(name, bytes);
    return c.bytes();
}

QByteArray CorvelleContainer(bool withCommu, std::uint8_t seed)
{
    ContainerBuilder c(140);
    c.add("HW_INFO", CorvelleBlock("HW_INFO", seed))
        .add("USER", CorvelleBlock("USER", seed))
        .add("CH_CONFIG", CorvelleChConfig(QStringLiteral("CO"), seed))
        .add("CH_CAL", CorvelleBlock("CH_CAL", seed))
        .add("OP_INFO", CorvelleBlock("OP_INFO", seed));
    if (withCommu)
        c.add("COMMU", CorvelleBlock("COMMU", seed));
    return c.bytes();
}

} // namespace ParamFixtures
