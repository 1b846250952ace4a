#pragma once
// Parameter images, user parameter files and parameter containers for the tests, built in code from
// the families' layouts, with named faults. Shared by the document, editor and page tests.
//
// Raw images start from a byte pattern (every reserved byte non-zero, so a lost byte shows) and get
// their fields at the offsets the instruments use. Block images come from the parameter block tests'
// pattern builder and are passed once through their block object, so an unedited image reads and
// writes back byte for byte.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace ParamFixtures {

// A raw parameter image of a serial family.
class RawImage
{
public:
    // Device type 1 (84 bytes) or 2, 3, 4 (4096 bytes); `seed` varies the pattern.
    explicit RawImage(int deviceType, std::uint8_t seed = 11);

    RawImage& u8(int offset, std::uint8_t value);
    RawImage& u16(int offset, std::uint16_t value);
    RawImage& bytes(int offset, std::initializer_list<std::uint8_t> values);
    RawImage& zero(int offset, int count);
    // UTF-8 text, a zero byte and zeros up to `width`.
    RawImage& text(int offset, const QString& text, int width);

    // Family fields.
    RawImage& typeASensor(std::uint8_t sensor, std::uint8_t decimals);
    // Types 2/3: channel ch (0..2) block: sensor index, gas code (bits 7..3 of +1), decimals (bits 7..6 of
    // +2).
    RawImage& typeBChannel(int ch, std::uint8_t sensor, std::uint8_t gasCode, std::uint8_t decimals);
    RawImage& typeDModel(std::uint8_t fileNumber); // byte 0 = 133, byte 2 = file number
    // 5300 channel ch (0..6): sensor record and channel record.
    RawImage& q5300Channel(int ch, std::uint8_t sensor, std::uint8_t gasCode, std::uint8_t decimals,
                           std::uint8_t unitCode, std::uint16_t range);
    RawImage& q5300Dates(int ch, std::array<std::uint8_t, 3> a, std::array<std::uint8_t, 3> b,
                         std::array<std::uint8_t, 3> c);
    RawImage& q5300Label(int ch, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3);

    int deviceType() const { return m_type; }
    const QByteArray& image() const { return m_image; }
    // The user parameter file: the family's tag and the image.
    QByteArray file() const;

private:
    int m_type;
    QByteArray m_image;
};

// Named faults of a file or container.
QByteArray Truncated(const QByteArray& bytes, int length);
QByteArray WithTag(const QByteArray& file, std::uint16_t tag);

// A container made block by block (any order, any names).
class ContainerBuilder
{
public:
    explicit ContainerBuilder(std::uint8_t version) : m_version(version) {}
    ContainerBuilder& add(const QString& name, const QByteArray& bytes);
    QByteArray bytes() const;

private:
    std::uint8_t m_version;
    std::vector<std::pair<QString, QByteArray>> m_blocks;
};

// Block images that survive a read and a write unchanged, pattern-filled by `seed`.
QByteArray Q5400Block(const QString& name, std::uint8_t seed = 3);
QByteArray CorvelleBlock(const QString& name, std::uint8_t seed = 5);
// A 5400 CH_CONFIG image with its 4-character channel text (bytes 34-37) and, when given, the
// 12-byte text at 2 (otherwise the pattern's bytes).
QByteArray Q5400ChConfig(const char (&gasName)[5], std::uint8_t seed = 3, const char* text12 = nullptr);
// A Corvelle CH_CONFIG image with its 12-byte channel text at 2.
QByteArray CorvelleChConfig(const QString& channelText, std::uint8_t seed = 5);
// A 448-byte EX_USER image.
QByteArray ExUser(const QString& text);

// A 5400 container in the document's own block order: INST_INFO, HW_INFO, OP_INFO, USER, CH_USER x n,
// CH_CAL x n, CH_CONFIG x n, LINK, EX_USER, ERROR, then `extra` blocks.
QByteArray Q5400Container(int channels, const QString& exUser = QStringLiteral("Site 1"),
                          const std::vector<std::pair<QString, QByteArray>>& extra = {},
                          std::uint8_t seed = 3);
// The same container with the given CH_CONFIG images, one per channel.
QByteArray Q5400ContainerWithConfigs(const std::vector<QByteArray>& chConfigs,
                                     const QString& exUser = QStringLiteral("Site 1"),
                                     const std::vector<std::pair<QString, QByteArray>>& extra = {},
                                     std::uint8_t seed = 3);
// A Corvelle container in the document's order: HW_INFO, USER, CH_CONFIG, CH_CAL, OP_INFO[, COMMU].
QByteArray CorvelleContainer(bool withCommu, std::uint8_t seed = 5);

} // namespace ParamFixtures
