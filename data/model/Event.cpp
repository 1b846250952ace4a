/*
 * Builds an event either from decoded code, type and time, packing the two words, or from the
 * packed words, unpacking the time; both paths then fill the alarm flags and description once.
 * SetTime repacks the words, and the queries branch on family, with family 6 answered through
 * QR5400EventEntry rather than the stored flags.
 */
#include "data/model/Event.h"

#include "data/core/QR5400EventEntry.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"

// m_type and m_code keep 8 bits while the packed words keep 4: code 20 stays 20 here and packs as
// 4.
Event::Event(int code, int type, const OleDateTime& time, int family)
    : m_family(family), m_time(time), m_type(type & 0xFF), m_code(code & 0xFF)
{
    FillFlagsAndDescription();
    const Words w = Pack(m_time, m_type, m_code, m_family);
    m_wordA = w.a;
    m_wordB = w.b;
}

Event::Event(std::uint32_t wordA, std::uint32_t wordB, int family)
    : m_wordA(wordA), m_wordB(wordB), m_family(family), m_time(UnpackTime(wordA, wordB, family)),
      m_type(int((wordA >> 16) & 0x0F)), m_code(int((wordA >> 20) & 0x0F))
{
    FillFlagsAndDescription();
}

Event::~Event() = default;

int Event::YearBase(int family)
{
    if (family == 4)
        return 2000;
    if (family == 1)
        return 2007;
    return 1999;
}

Event::Words Event::Pack(const OleDateTime& time, int type, int code, int family)
{
    int year = 255, month = 255, day = 255, hour = 255, minute = 255, second = 255;
    if (!time.isValid() || !time.fields(year, month, day, hour, minute, second)) {
        year = month = day = hour = minute = second = 255;
    }
    Words w;
    w.a = (std::uint32_t(second) & 0x3F) | ((std::uint32_t(day) & 0x1F) << 8) |
          ((std::uint32_t(type) & 0x0F) << 16) | ((std::uint32_t(code) & 0x0F) << 20) |
          ((std::uint32_t(hour) & 0x1F) << 24);
    // A year below the base wraps in the unsigned cast and keeps its low 6 bits: the invalid-time
    // 255 with base 1999 gives -1744, stored as 48.
    w.b = (std::uint32_t(year - YearBase(family)) & 0x3F) | ((std::uint32_t(month) & 0x0F) << 8) |
          ((std::uint32_t(minute) & 0x3F) << 16);
    return w;
}

OleDateTime Event::UnpackTime(std::uint32_t wordA, std::uint32_t wordB, int family)
{
    const int year = YearBase(family) + int(wordB & 0x3F);
    const int month = int((wordB >> 8) & 0x0F);
    const int day = int((wordA >> 8) & 0x1F);
    const int hour = int((wordA >> 24) & 0x1F);
    const int minute = int((wordB >> 16) & 0x3F);
    const int second = int(wordA & 0x3F);
    return OleDateTime(year, month, day, hour, minute, second); // invalid when not a calendar time
}

void Event::FillFlagsAndDescription()
{
    // Codes 0 and 1 are always alarms, codes 2 to 5 unless the type is 15, codes 6 to 15 never.
    for (int c = 0; c < 16; ++c)
        m_alarmFlags[c] = c < 2 || (c < 6 && m_type != 15);
    if (IsSystemEvent())
        m_description = GetEventText(m_code, m_family, UsesExtendedText());
    else
        m_description = GetEventName(m_code, m_family);
}

void Event::SetTime(const OleDateTime& time)
{
    m_time = time;
    const Words w = Pack(m_time, m_type, m_code, m_family);
    m_wordA = w.a;
    m_wordB = w.b;
}

QString Event::GetDescription() const
{
    // Families 2 and 3 name user events by code, and family 6 looks its text up anew, both
    // ignoring the stored description.
    if ((m_family == 2 || m_family == 3) && m_type == 14)
        return QStringLiteral("User Event #%1").arg(m_code);
    if (m_family == 6)
        return QR5400EventEntry(m_type, m_code).GetText();
    return m_description;
}

bool Event::IsAlarm() const
{
    if (m_family == 6)
        return true;
    // The range check is needed because the decoded-values constructor can leave a code up to 255.
    return m_code >= 0 && m_code < 16 && m_alarmFlags[std::size_t(m_code)];
}

bool Event::IsSystemEvent() const
{
    if (m_family == 6)
        return true;
    if (m_family == 2 || m_family == 3 || m_family == 4)
        return m_type == 14 || m_type == 15;
    return m_type == 15;
}

bool Event::UsesExtendedText() const
{
    if (m_family == 4)
        return m_type == 14;
    if (m_family == 6)
        return QR5400EventEntry(m_type, m_code).IsHidden();
    return false;
}

bool Event::IsFamily6TypeSeven() const
{
    return m_family == 6 && QR5400EventEntry(m_type, m_code).IsType7ChannelEvent();
}
