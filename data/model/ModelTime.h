#pragma once
// Time arithmetic shared by Event, Gas and Session: seconds as OLE date spans, the way the stored
// files and the instruments count them.

#include <cmath>
#include <cstdint>

#include "platform/OleDateTime.h"

namespace ModelTime {

// Half a second in days: two times this close are taken as equal.
inline constexpr double kHalfSecondDays = 5.787037037037037e-6;

// s seconds as (s div 60) / 1440 + (s mod 60) / 86400 days (truncating division, so a negative s
// gives the mirror image of its positive).
inline OleDateTimeSpan SecondsSpan(long long seconds)
{
    return OleDateTimeSpan(double(seconds / 60) / 1440.0 + double(seconds % 60) / 86400.0);
}

// Unsigned peak seconds as (s mod 86400) div 3600 / 24 + s div 86400 + ((s mod 3600) div 60) / 1440
// + (s mod 60) / 86400 days.
inline OleDateTimeSpan PeakSecondsSpan(std::uint32_t s)
{
    return OleDateTimeSpan(double((s % 86400) / 3600) / 24.0 + double(s / 86400) +
                           double((s % 3600) / 60) / 1440.0 + double(s % 60) / 86400.0);
}

// The times a new gas or session holds until its readings are set: 2 and 3 January 2000, 00:00:00
// (made once; a date made from its parts costs a calendar conversion).
inline const OleDateTime& PlaceholderStart()
{
    static const OleDateTime start(2000, 1, 2, 0, 0, 0);
    return start;
}
inline const OleDateTime& PlaceholderEnd()
{
    static const OleDateTime end(2000, 1, 3, 0, 0, 0);
    return end;
}

// True when both dates are valid and lie within half a second of each other.
inline bool NearlyEqual(const OleDateTime& a, const OleDateTime& b)
{
    return a.isValid() && b.isValid() && std::fabs(a.value() - b.value()) < kHalfSecondDays;
}

} // namespace ModelTime

namespace ModelTime {

// An OLE date value read from a file: valid when it is a finite number inside the dates the
// calendar can show (years 100 to 9999), else invalid.
inline OleDateTime DateFromValue(double value)
{
    if (std::isfinite(value) && value >= -657434.0 && value < 2958466.0)
        return OleDateTime(value);
    return OleDateTime(0.0, OleDateTime::Invalid);
}

// A date that this system wrote from a date member: an invalid date is written with the value 0.0
// (30 December 1899 00:00:00, a time no instrument logs), so 0.0 reads back as invalid; otherwise as
// DateFromValue. StoredValue is the value written for a date.
inline double StoredValue(const OleDateTime& date)
{
    return date.isValid() ? date.value() : 0.0;
}

inline OleDateTime DateFromStoredValue(double value)
{
    if (value == 0.0)
        return OleDateTime(0.0, OleDateTime::Invalid);
    return DateFromValue(value);
}

} // namespace ModelTime
