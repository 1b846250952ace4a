#pragma once
// One logged occurrence of an instrument (alarm, fault, user or system event) with its time.
//
// Instruments store an event as two packed 32-bit words (bit 0 least significant):
//   word A: bits 0-5 second, 8-12 day of month, 16-19 type, 20-23 code, 24-28 hour
//   word B: bits 0-5 year - year base, 8-11 month, 16-21 minute
// Year base: 2000 for family 4, 2007 for family 1, 1999 for every other family.
// Type 14 is a user event; type 15 an event that clears the alarm flags of codes 2 to 5.
//
// Ownership and threads: always held through boost::shared_ptr and shared, never copied. Built on a
// log-parse worker, read on the user-interface thread after the hand-over; only SetTime (user-interface
// thread) changes an event after construction.

#include <array>
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include <QString>

#include "platform/OleDateTime.h"

class Event
{
public:
    // From decoded values; code and type keep their low byte. Packs words A and B from the time.
    Event(int code, int type, const OleDateTime& time, int family);
    // From the packed words; a time whose fields form no calendar time is kept as invalid.
    Event(std::uint32_t wordA, std::uint32_t wordB, int family);
    virtual ~Event();

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    int GetType() const { return m_type; }
    int GetCode() const { return m_code; }
    OleDateTime GetTime() const { return m_time; }
    int GetFamily() const { return m_family; }
    std::uint32_t GetWordA() const { return m_wordA; }
    std::uint32_t GetWordB() const { return m_wordB; }
    // The description looked up at construction (GetDescription may answer differently).
    QString GetStoredDescription() const { return m_description; }

    // Sets the time and packs both words again (type and code keep their bits).
    void SetTime(const OleDateTime& time);

    QString GetDescription() const;
    bool IsAlarm() const;
    bool IsSystemEvent() const;
    bool UsesExtendedText() const;
    bool IsFamily6TypeSeven() const;

    // Packing rules, as pure functions.
    static int YearBase(int family);
    struct Words
    {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
    };
    // An invalid or unconvertible time packs every calendar field as 255 before masking.
    static Words Pack(const OleDateTime& time, int type, int code, int family);
    static OleDateTime UnpackTime(std::uint32_t wordA, std::uint32_t wordB, int family);

private:
    void FillFlagsAndDescription();

    std::uint32_t m_wordA = 0;
    std::uint32_t m_wordB = 0;
    int m_family = 0;
    std::array<bool, 16> m_alarmFlags{};
    QString m_description;
    OleDateTime m_time;
    int m_type = 0; // 4 bits used
    int m_code = 0; // 4 bits used
};

using EventPtr = boost::shared_ptr<Event>;
