#pragma once
// The rules of the 5300 main page as pure functions: its three value lists, the flag bytes it
// composes and the temperature unit of the temperature channel.
//
// Image fields (type 4 raw image, little-endian): 64 flags (bit 0 clear log, 1 log STEL/TWA for all,
// 2 stop at end, 3-5 kept, 6 start-up audio, 7 written 0); 66 watchdog (bit 0 flashing top LEDs,
// bit 1 beeper); 67 watchdog seconds; 68-69 log interval seconds; 70 display flags (bit 0 STEL/TWA
// for all, bit 1 peaks for all); 135 backlight seconds (0 off, 255 always on); 136-137 TWA period in
// minutes (480 or 720); 256 bit 7 log temperature; 272 bits 2-5 temperature unit (5 Celsius,
// 6 Fahrenheit).

#include <cstdint>

#include "params/pages/ValueTable.h"

namespace Main5300Rules {

// Log interval: nine entries; a stored value not in the list shows "30 seconds"; no entry chosen
// writes nothing.
const ValueTable& IntervalTable();
// Backlight: eight entries, or nine with "On" (255). A stored value not in the list (5 included)
// shows "5  seconds"; no entry chosen writes 5.
const ValueTable& BacklightTable(bool withOn);
inline constexpr int kBacklightOnIndex = 8;
// After the backlight list is refilled on opening: the position to select again. Without Ctrl "On"
// is not offered and becomes "Off".
int BacklightPositionAfterDropDown(int position, bool ctrlHeld);
// Watchdog interval: a stored value not in the list shows "10 seconds"; no entry chosen writes 10.
const ValueTable& WatchdogTable();

// Byte 64 from the page: bits 3-5 come from `oldByte`, bit 7 is 0.
std::uint8_t Flags64(std::uint8_t oldByte, bool audio, bool stopMode, bool logStelTwaAll, bool clearLog);

// TWA period radio: 1 for 720 minutes, 0 for anything else; the minutes a radio stands for.
int TwaRadio(std::uint16_t minutes);
std::uint16_t TwaMinutes(int radio);

// Temperature unit radio of byte 272: 0 Celsius (code 5), 1 Fahrenheit (code 6), -1 for any other
// code. Writing: bits 2-5 := 5 + radio, the other bits kept; no radio leaves the byte as read.
int TemperatureRadio(std::uint8_t byte272);
std::uint8_t WithTemperatureRadio(std::uint8_t byte272, int radio);

} // namespace Main5300Rules
