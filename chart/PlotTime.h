#pragma once
// The plot keeps x as seconds from 1970 (its date-time ticks); cells and callers use OLE dates.

namespace plottime {

inline constexpr double kOleUnixEpoch = 25569.0; // OLE date of 1 January 1970
inline constexpr double kSecondsPerDay = 86400.0;

inline double ToPlotX(double ole)
{
    return (ole - kOleUnixEpoch) * kSecondsPerDay;
}
inline double FromPlotX(double seconds)
{
    return seconds / kSecondsPerDay + kOleUnixEpoch;
}

} // namespace plottime
