#include "comms/CommsAnnouncements.h"

#include <algorithm>

void CommsAnnouncements::Note(const CommsAnnouncement& told)
{
    // Removing the older entry with the same id before appending keeps one entry per kind, ordered
    // by when each was last told.
    m_latest.erase(std::remove_if(m_latest.begin(), m_latest.end(),
                                  [&told](const CommsAnnouncement& a) { return a.id == told.id; }),
                   m_latest.end());
    m_latest.push_back(told);
}

void CommsAnnouncements::Append(const CommsAnnouncements& later)
{
    for (const CommsAnnouncement& a : later.m_latest)
        Note(a);
}
