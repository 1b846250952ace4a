#pragma once
// The clock of a simulated instrument: the date and time it was last set to, and, once told to run,
// the seconds that have passed since then. A stopped clock (the default, for protocol tests) reads
// exactly what was set; a running one moves on with the machine's steady clock, as a unit's does.
// Fields that make no date (a unit set to an impossible day) read as set, running or not.
//
// Thread rule: none of its own; the owning model's lock guards it.

#include <array>
#include <chrono>

#include <QDate>
#include <QDateTime>
#include <QTime>

class SimClock
{
public:
    using Fields = std::array<int, 6>; // year, month, day, hour, minute, second

    void Set(const Fields& fields)
    {
        m_set = fields;
        m_setAt = std::chrono::steady_clock::now();
    }
    void SetRunning(bool running)
    {
        if (running == m_running)
            return;
        m_set = Now(); // a clock that stops keeps the time it had reached
        m_setAt = std::chrono::steady_clock::now();
        m_running = running;
    }
    bool IsRunning() const { return m_running; }

    Fields Now() const
    {
        if (!m_running)
            return m_set;
        // Wall-clock arithmetic: no time zone, no daylight saving.
        const QDateTime set(QDate(m_set[0], m_set[1], m_set[2]), QTime(m_set[3], m_set[4], m_set[5]), Qt::UTC);
        if (!set.isValid())
            return m_set;
        const auto passed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_setAt);
        const QDateTime now = set.addSecs(passed.count());
        return {now.date().year(), now.date().month(), now.date().day(),
                now.time().hour(), now.time().minute(), now.time().second()};
    }

    // The fields of a local date and time.
    static Fields FieldsOf(const QDateTime& t)
    {
        return {t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second()};
    }

private:
    Fields m_set{2024, 1, 1, 0, 0, 0};
    std::chrono::steady_clock::time_point m_setAt = std::chrono::steady_clock::now();
    bool m_running = false;
};
