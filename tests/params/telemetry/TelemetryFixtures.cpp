/*
 * Builds a telemetry unit file in memory for the tests. Each block is a zero-filled image of fixed
 * size, with the UnitConfig's values written low byte first at fixed offsets. FileMan then
 * assembles HW_INFO, USER (left out when withUser is false), OP_INFO and COMMU into a version-140
 * container. U16, U32 and BlockOf read such a file back, so tests can check single fields of what
 * was written or uploaded.
 */
#include "tests/params/telemetry/TelemetryFixtures.h"

#include <cstring>

#include "data/core/FileMan.h"

namespace TelemetryFixtures {

namespace {

void putU16(QByteArray& b, int at, std::uint16_t v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}

void putU32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// The double's bits are copied out with memcpy rather than through a pointer cast, then written
// low byte first.
void putDouble(QByteArray& b, int at, double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        b[at + i] = char((bits >> (8 * i)) & 0xff);
}

// Text is converted to Latin-1, cut to width and zero-padded; a text of exactly width characters
// gets no terminating zero.
void putText(QByteArray& b, int at, const QString& text, int width)
{
    const QByteArray t = text.toLatin1().left(width);
    for (int i = 0; i < width; ++i)
        b[at + i] = i < t.size() ? t[i] : '\0';
}

} // namespace

QByteArray Build(const UnitConfig& c)
{
    QByteArray hw(128, '\0');
    putText(hw, 50, QStringLiteral("QR Tlm"), 16);
    hw[74] = char(c.gps);
    QByteArray user(128, '\0');
    putU16(user, 12, c.logInterval);
    putU16(user, 26, c.averageAlarm);
    putU16(user, 28, c.lowAlarm);
    putU16(user, 30, c.highAlarm);
    putU32(user, 32, c.transmissionInterval);
    putText(user, 50, c.site, 64);
    user[120] = char(0x5A); // a byte the editor does not decode
    QByteArray op(92, '\0');
    putDouble(op, 36, c.latitude);
    putDouble(op, 44, c.longitude);
    QByteArray commu(512, '\0');
    putText(commu, 2, QStringLiteral("ftp.example.net"), 64);
    commu[483] = char(c.band);
    // The 28-byte phones field starts at 484, right after the band byte at 483.
    putText(commu, 484, c.phones, 28);

    FileMan file(140);
    file.AddBlock(QStringLiteral("HW_INFO"), hw);
    if (c.withUser)
        file.AddBlock(QStringLiteral("USER"), user);
    file.AddBlock(QStringLiteral("OP_INFO"), op);
    file.AddBlock(QStringLiteral("COMMU"), commu);
    QByteArray out;
    file.Serialize(out);
    return out;
}

std::uint16_t U16(const QByteArray& b, int at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

std::uint32_t U32(const QByteArray& b, int at)
{
    // Built from two 16-bit reads, low half first.
    return std::uint32_t(U16(b, at)) | std::uint32_t(U16(b, at + 2)) << 16;
}

// Returns an empty array both when the container does not parse and when the block is missing, so
// callers cannot tell the two apart.
QByteArray BlockOf(const QByteArray& container, const QString& name)
{
    FileMan file;
    if (!file.Parse(container))
        return {};
    const QByteArray* bytes = file.FindBlockData(name);
    return bytes ? *bytes : QByteArray();
}

} // namespace TelemetryFixtures
