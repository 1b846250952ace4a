#pragma once
// The rules of the Type B, C and D main page as pure functions: its value lists by device code, the
// watchdog-operation bits of image byte 30, the temperature units code of byte 202 and the logging
// interval of bytes 40-41 (u16, seconds). Device codes: 128 logs at any minutes-and-seconds interval,
// 129 does not log, 130 has half the memory, 133 logs at 10 to 60 minutes.

#include <cstdint>
#include <optional>
#include <vector>

#include "params/pages/ValueTable.h"

namespace TypeBMainRules {

// The log-interval list of `deviceCode` (not 128, which uses two edits). Ordinary units list nine
// entries; with `withShortIntervals` "1 second" and "2 seconds" follow as positions 9 and 10.
// A stored value not in the list shows position 0; no position stores 600 (code 133) or 10.
ValueTable IntervalTable(int deviceCode, bool withShortIntervals);
// Whether a stored interval needs the short entries to be shown (1 or 2 seconds on an ordinary unit).
bool NeedsShortIntervals(int deviceCode, std::int64_t seconds);
// After the list is refilled on opening: the position to select again. Without Ctrl a short-interval
// position (above 8) becomes 0.
int PositionAfterDropDown(int deviceCode, int position, bool ctrlHeld);

// Backlight seconds (0 off): a stored value not in the list shows "50 seconds".
const ValueTable& BacklightTable();
// Watchdog interval seconds: a stored value not in the list shows "60 seconds".
const ValueTable& WatchdogTable();

// The watchdog-operation texts (untranslated) of a unit; `whiteLeds` for instrument type 3 or a unit
// whose channel 1 carries the methanometer's sensor (25).
std::vector<const char*> WatchdogOperationTexts(bool whiteLeds);
// The list position that byte 30's bits 3, 1 and 0 stand for; -1 for none.
int WatchdogOperationPosition(std::uint8_t flags);
// Byte 30 with bits 3, 1 and 0 set for `position`; a position outside the list leaves them.
std::uint8_t WithWatchdogOperation(std::uint8_t flags, int position);

// Temperature radio of byte 202 (bits 2-5: 5 Celsius, 6 Fahrenheit): 0, 1, or -1 for any other code.
int TemperatureRadio(std::uint8_t byte202);
// Byte 202 with bits 2-5 set to 5 + `radio`; no radio (-1) leaves the byte as read.
std::uint8_t WithTemperatureRadio(std::uint8_t byte202, int radio);

// Device code 128: the interval of the minutes and seconds edits; none when it does not fit 16 bits
// (the page then keeps the user there with "Logging interval must be 65535 seconds or less").
std::optional<std::uint16_t> JoinInterval(std::int64_t minutes, std::int64_t seconds);

// The control ids the page hides for `deviceCode` (beyond what it always arranges).
std::vector<int> HiddenControls(int deviceCode);

} // namespace TypeBMainRules
