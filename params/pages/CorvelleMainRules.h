#pragma once
// The rules of the K7, Tlm and NX main page as pure functions: the band and region lists, the
// transmission interval check, the due-days text and the values per log record.

#include <cstdint>
#include <array>
#include <optional>

#include <QString>
#include <QStringList>

namespace CorvelleMainRules {

// The band code shown for COMMU byte 483: a stored value above 200 means value - 200.
int BandCodeOfByte(std::uint8_t stored);
// The band list's items ("900-1800", "950-1900") and the region list's, sorted ("AUS", "EUROPE",
// "HK", "UAE", "USA").
QStringList BandItems();
QStringList RegionItems();
// The item preselected in band mode for a band code (5 "900-1800", 4 "950-1900"), -1 for none.
int BandIndexOfCode(int code);
// The region preselected for the stored byte: "USA" only when it is exactly 4; -1 for none.
int RegionIndexOfByte(std::uint8_t stored);
// The band code of a chosen item: "USA" or "950-1900" give 4, every other item 5; none for no item.
std::optional<int> ChosenBandCode(bool regionMode, int index);

// A telemetry unit (HW_INFO byte 89 not 0) needs at least 30 minutes between transmissions.
bool TransmissionIntervalOk(std::uint8_t telemetryType, std::int64_t hours, std::int64_t minutes);
// "1 day" or "P days" (the words translated).
QString DueDaysText(int days);
// Values per log record: 1 + each logged extra + 1 when HW_INFO word 80 has bits 5 and 15 set.
int ExtraValues(bool temperature, bool battery, bool signal, const std::array<bool, 16>& hardwareFlagsB);

} // namespace CorvelleMainRules
