#pragma once
// The start page's rules after an instrument connects, as pure functions: the replacement of a date
// the instrument returned invalid, the clock-drift check, the calibration-due check, the Modbus/TCP
// register request and the reading of its reply (firmware version and build date).
//
// Reply layout (Modbus/TCP Read Holding Registers): register k's high byte at offset 9 + 2k, its low
// byte at offset 10 + 2k; only the low bytes are used. Every reply read here is bounds-checked: a
// reply too short for a step yields nothing and changes nothing.

#include <optional>

#include <QByteArray>
#include <QString>

#include "platform/OleDateTime.h"

namespace StartPageChecks {

// A date that came back invalid becomes its family's first day: 2007-01-01 00:00:00 for a Type A
// unit (device type 1), else 1999-01-01 00:00:00. A valid date is returned unchanged.
OleDateTime ReplaceInvalidDate(const OleDateTime& date, int deviceType);

// "Communications"/"Time check tolerence": 0 stands for 30 minutes, n for n hours.
// The clock is suspect when the calendar day (year, month, day) of `instrument` differs from that of
// `now`; else, with tolerance n > 0, when the drift's total minutes exceed n x 60; else (0) when the
// drift's minutes component exceeds 30 or its hours component exceeds 0. Both dates must be valid
// (replace an invalid one first); an invalid one is suspect.
bool IsClockSuspect(const OleDateTime& instrument, const OleDateTime& now, int tolerance);

// The drift between the two dates, never negative.
OleDateTimeSpan ClockDrift(const OleDateTime& instrument, const OleDateTime& now);

// A calibration warning is due when the date arrived valid, the warning's profile value is not 0
// and the instrument clock is strictly later than the calibration date.
bool IsCalibrationDue(const OleDateTime& instrumentClock, const OleDateTime& calDate, bool arrivedValid,
                      int warningSetting);

// The 12-byte Read Holding Registers request (function 3) for `count` registers from `start`:
// transaction 0, protocol 0, length 6 (high byte first), unit 0, function 3, start register (high
// byte first), 0, count.
QByteArray BuildRegisterRequest(int startRegister, int count);

// The low byte of register k of a reply (offset 10 + 2k); nothing when the reply is too short.
std::optional<int> RegisterLowByte(const QByteArray& reply, int k);

// Firmware version from the reply to registers 14 and 15: reply byte 12 x 256 + reply byte 10.
// Nothing when the reply holds fewer than 13 bytes.
std::optional<int> FirmwareVersionFromReply(const QByteArray& reply);

// The characters of the low bytes of registers 0..count-1 (codes as Latin-1); nothing when the reply
// is too short for all of them (no character is taken then).
std::optional<QString> RegisterCharacters(const QByteArray& reply, int count);

// The firmware build date from its 15-character text ("Mmm", day (2), year (4), separator, hour (2),
// separator, minutes (2)): the character at index 9 is removed, then month by its exact English
// abbreviation, day at 3 (2), year at 5 (4), hour at 9 (2), minute at 12 (2), seconds 0; each number
// read from its leading digits (none gives 0). A text that gives no valid date (including one too
// short) gives 2222-02-02 02:02:02.
OleDateTime ParseFirmwareDate(const QString& text);

// 2222-02-02 02:02:02: the build date of firmware that did not tell its own.
OleDateTime NoFirmwareDate();

} // namespace StartPageChecks
