#pragma once
// A telemetry unit's configuration file (a version-140 container with "HW_INFO", "USER", "OP_INFO"
// and "COMMU"), built in code from the blocks' layouts.

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace TelemetryFixtures {

struct UnitConfig
{
    QString site = QStringLiteral("Pump Station 4");
    std::uint16_t logInterval = 95;            // s
    std::uint32_t transmissionInterval = 5400; // s
    std::uint16_t averageAlarm = 55;           // tenths
    std::uint16_t lowAlarm = 21;
    std::uint16_t highAlarm = 125;
    QString phones = QStringLiteral("0412345678;0498765432");
    std::uint8_t band = 210;
    std::uint8_t gps = 1;
    double latitude = -33.865143;
    double longitude = 151.2099;
    bool withUser = true;
};

QByteArray Build(const UnitConfig& config);

// Little-endian readers of an image.
std::uint16_t U16(const QByteArray& b, int at);
std::uint32_t U32(const QByteArray& b, int at);
// A named block's image in a container's bytes (empty when missing).
QByteArray BlockOf(const QByteArray& container, const QString& name);

} // namespace TelemetryFixtures
