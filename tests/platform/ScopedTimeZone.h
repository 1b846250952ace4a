#pragma once
// The process's time zone set to a named zone for one test (the TZ variable, read again by the C
// library at once), put back as it was when the object goes. Not for tests that run threads reading
// the local time meanwhile.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

// A wall-clock time inside the hour (or half hour) that a daylight-saving change skips in a zone:
// as local time on a computer in that zone, this date-time does not exist.
struct SkippedWallClock
{
    const char* zone;
    int year, month, day, hour, minute;
};

inline constexpr SkippedWallClock kSkippedWallClocks[] = {
    {"Europe/London", 2026, 3, 29, 1, 30},       // 01:00 GMT -> 02:00 BST
    {"America/New_York", 2026, 3, 8, 2, 30},     // 02:00 EST -> 03:00 EDT
    {"Australia/Sydney", 2026, 10, 4, 2, 30},    // 02:00 AEST -> 03:00 AEDT
    {"Australia/Lord_Howe", 2026, 10, 4, 2, 15}, // 02:00 -> 02:30, a half-hour change
};
