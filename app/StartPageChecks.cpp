/*
 * Stateless helpers behind the start page's post-connect checks: the clock comparison with the PC,
 * the calibration-due test, and the building and reading of Modbus/TCP Read Holding Registers
 * frames. Reply readers return nullopt when the reply is too short for the byte asked for, so
 * callers can report a short reply. Firmware-date handling is passed straight to the comms layer.
 */
#include "app/StartPageChecks.h"

#include <cmath>

#include "comms/FirmwareDate.h"
#include "platform/ByteReader.h"

namespace StartPageChecks {

namespace {

// Half a second as a fraction of a day, since spans are measured in days.
constexpr double kHalfSecondDays = 0.5 / 86400.0;

// The span in whole units of `perDay` (1440 minutes, 24 hours), with half a second added (taken away
// for a negative span) and cut toward zero.
long wholeUnits(const OleDateTimeSpan& span, double perDay)
{
    const double days = span.days();
    const double rounded = days < 0 ? days - kHalfSecondDays : days + kHalfSecondDays;
    // Example: 59 min 59.6 s becomes 60 min 0.1 s, giving 60 whole minutes.
    return long(std::trunc(rounded * perDay));
}

// The reply offset of register k's low byte.
std::size_t lowByteOffset(int k)
{
    // The Modbus/TCP reply header and byte count take bytes 0 to 8, so register k fills bytes 9+2k
    // (high) and 10+2k (low).
    return std::size_t(10 + 2 * k);
}

} // namespace

OleDateTime ReplaceInvalidDate(const OleDateTime& date, int deviceType)
{
    if (date.isValid())
        return date;
    return deviceType == 1 ? OleDateTime(2007, 1, 1, 0, 0, 0) : OleDateTime(1999, 1, 1, 0, 0, 0);
}

OleDateTimeSpan ClockDrift(const OleDateTime& instrument, const OleDateTime& now)
{
    // Always non-negative, whichever clock is ahead.
    return instrument > now ? instrument - now : now - instrument;
}

bool IsClockSuspect(const OleDateTime& instrument, const OleDateTime& now, int tolerance)
{
    if (!instrument.isValid() || !now.isValid())
        return true;
    // A different calendar day counts as suspect even when the clocks are only minutes apart
    // across midnight.
    if (instrument.year() != now.year() || instrument.month() != now.month() || instrument.day() != now.day())
        return true;
    const OleDateTimeSpan span = ClockDrift(instrument, now);
    const long totalMinutes = wholeUnits(span, 1440.0);
    // Tolerance is in hours: 2 allows up to 120 minutes of drift.
    if (tolerance > 0)
        return totalMinutes > long(tolerance) * 60;
    const long totalHours = wholeUnits(span, 24.0);
    // Without a tolerance: 70 minutes gives hours 1 and minutes 10, so suspect; 25 minutes passes;
    // 31 fails.
    const long minutes = (totalMinutes - 60 * totalHours) % 60;
    const long hours = totalHours % 24;
    return minutes > 30 || hours > 0;
}

bool IsCalibrationDue(const OleDateTime& instrumentClock, const OleDateTime& calDate, bool arrivedValid,
                      int warningSetting)
{
    // Due only when the clock is strictly past the calibration date; a setting of 0 turns the
    // warning off.
    return arrivedValid && warningSetting != 0 && instrumentClock.isValid() && calDate.isValid() &&
           instrumentClock > calDate;
}

QByteArray BuildRegisterRequest(int startRegister, int count)
{
    QByteArray request(12, '\0');
    request[5] = char(6);                           // length of what follows, high byte first
    request[7] = char(3);                           // Read Holding Registers
    request[8] = char((startRegister >> 8) & 0xFF); // start register, high byte first
    request[9] = char(startRegister & 0xFF);
    request[11] = char(count & 0xFF);
    return request;
}

std::optional<int> RegisterLowByte(const QByteArray& reply, int k)
{
    const ByteReader reader(reply);
    if (k < 0 || !reader.has(lowByteOffset(k), 1))
        return std::nullopt;
    return int(reader.u8At(lowByteOffset(k)));
}

std::optional<int> FirmwareVersionFromReply(const QByteArray& reply)
{
    // Example: low 5, high 2 gives version 517.
    const std::optional<int> low = RegisterLowByte(reply, 0);  // byte 10: register 14
    const std::optional<int> high = RegisterLowByte(reply, 1); // byte 12: register 15
    if (!low || !high)
        return std::nullopt;
    return *high * 256 + *low;
}

std::optional<QString> RegisterCharacters(const QByteArray& reply, int count)
{
    // Checking the last register first means every lower register is present, so the dereferences
    // in the loop are in range.
    if (count <= 0 || !RegisterLowByte(reply, count - 1))
        return std::nullopt;
    QString text;
    for (int k = 0; k < count; ++k)
        text.append(QChar(ushort(*RegisterLowByte(reply, k))));
    return text;
}

OleDateTime NoFirmwareDate()
{
    return comms::NoFirmwareDate();
}

OleDateTime ParseFirmwareDate(const QString& text)
{
    return comms::ParseFirmwareDate(text);
}

} // namespace StartPageChecks
