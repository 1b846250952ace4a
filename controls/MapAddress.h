#pragma once
// The web map address for a latitude and longitude (the telemetry unit's GPS position).
//
// Only an https address on the fixed map base is ever built, and only from numbers: latitude
// -90..90, longitude -180..180, given as plain decimal text in the C locale (blanks around are
// ignored). Anything else (empty, not a number, out of range, not finite) gives no address. The
// optional label (the site name) is carried percent-encoded inside the query value, so it can never
// change the address's host, path or parameters.

#include <optional>

#include <QString>
#include <QUrl>

inline constexpr const char* kMapBaseAddress = "https://maps.google.com/maps";

struct MapLocation
{
    double latitude = 0;
    double longitude = 0;
};

// The location the two texts give; nothing when either is refused.
std::optional<MapLocation> ParseMapLocation(const QString& latitudeText, const QString& longitudeText);

// kMapBaseAddress?q=<lat>,<lon> (<label>), the numbers with six decimals; the label part only when the
// label is not empty (control characters dropped, at most 80 characters).
QUrl BuildMapAddress(const MapLocation& location, const QString& label = {});

// Both steps; an empty QUrl when the texts are refused.
QUrl MapAddressFor(const QString& latitudeText, const QString& longitudeText, const QString& label = {});
