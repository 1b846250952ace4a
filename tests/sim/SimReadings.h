#pragma once
// What the simulated units log: when their runs lie, and the gas they met. Shared by the unit images
// of SimUnits.h; deterministic, so that a unit made twice for the same moment logs the same.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QDateTime>

namespace simunits {

// A small deterministic noise source: Next(a) is an integer in [-a, a].
class Noise
{
public:
    explicit Noise(int seed) : m_state(std::uint32_t(seed) * 2654435761u + 12345u) {}
    int Next(int amplitude)
    {
        if (amplitude <= 0)
            return 0;
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % std::uint32_t(2 * amplitude + 1)) - amplitude;
    }

private:
    std::uint32_t m_state;
};

struct RunTime
{
    QDateTime start; // the first sample
    int samples = 0;
};

// Run `s` of `n`: the newest ends half an hour before `now` and lasts three hours; each older one
// starts at 20:30 on the evening `n - s` days before and lasts eight hours, over the midnight.
// With `logStart` valid, run `s` starts `s` days after it instead (the newest still three hours long,
// the older ones eight). Either way the runs are counted on the unit's own clock, which has no time
// zone and does not move with summer time: they are laid in wall-clock time (Qt::UTC, `now`'s fields
// as they stand) whatever this machine's zone is.
inline RunTime Schedule(int s, int n, const QDateTime& now, int interval, const QDateTime& logStart = {})
{
    if (logStart.isValid())
        return {QDateTime(logStart.date().addDays(s), logStart.time(), Qt::UTC),
                (s == n - 1 ? 3 : 8) * 3600 / interval};
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
    if (s == n - 1) {
        const int samples = 3 * 3600 / interval;
        return {minute.addSecs(-1800 - qint64(samples - 1) * interval), samples};
    }
    return {QDateTime(now.date().addDays(-(n - s)), QTime(20, 30), Qt::UTC), 8 * 3600 / interval};
}

// A plume of gas over a run: `peak` counts at the fraction `centre` of the run, `width` wide.
struct GasProfile
{
    double peak = 0, centre = 0.5, width = 0.05;
    double At(double t) const
    {
        const double d = (t - centre) / width;
        return peak * std::exp(-0.5 * d * d);
    }
};

// Counts with one decimal place unless said otherwise; `run` varies the plume from run to run.
inline GasProfile CarbonMonoxide(int run)
{
    static const double peaks[] = {650, 280, 480, 390};
    return {peaks[run % 4], 0.35 + 0.1 * (run % 3), 0.06};
}
inline GasProfile HydrogenSulphide(int run)
{
    static const double peaks[] = {45, 120, 30, 85};
    return {peaks[run % 4], 0.7, 0.03};
}
inline GasProfile OxygenDip(int run) // tenths of %VOL below 20.9
{
    return {run % 2 == 0 ? 16.0 : 4.0, 0.55, 0.04};
}
inline GasProfile Flammable(int run)
{
    static const double peaks[] = {120, 40, 260, 75};
    return {peaks[run % 4], 0.2, 0.02};
}
inline GasProfile Methane(int run) // hundredths of %VOL
{
    static const double peaks[] = {140, 90, 60, 115};
    return {peaks[run % 4], 0.45, 0.08};
}
inline GasProfile Ammonia(int run)
{
    static const double peaks[] = {310, 180, 260, 120};
    return {peaks[run % 4], 0.5, 0.05};
}
// Tenths of a degree Celsius: 18.5 to 22.5 over a run.
inline int Temperature(int run, double t)
{
    return 185 + int(std::lround(40 * std::sin(3.14159 * t))) + (run % 3) * 5;
}

} // namespace simunits
