#pragma once
// CommsAnnouncements: the latest announcement of each kind a comms object has told its listeners
// ("Quorel Listening", "Quorel Connected", "Comms Busy", ...), in the order they were told. A window
// that starts listening late is told these again, in this order, and so stands where it would stand
// had it listened from the start: a listener's state follows the last announcement of each kind it
// heeds, and the order of the latest ones keeps which of them came last.
// Thread rule: user-interface thread only, as the announcements themselves.

#include <cstdint>
#include <vector>

#include "platform/RegisteredMessage.h"

struct CommsAnnouncement
{
    std::uint32_t id = 0;
    WPARAM_T wParam = 0;
    LPARAM_T lParam = 0;
};

class CommsAnnouncements
{
public:
    // `told` is the newest: an earlier one of its kind goes.
    void Note(const CommsAnnouncement& told);
    // Every announcement of `later` (an object that spoke after these), noted in its order.
    void Append(const CommsAnnouncements& later);
    const std::vector<CommsAnnouncement>& Latest() const { return m_latest; }

private:
    std::vector<CommsAnnouncement> m_latest; // one per kind, oldest first
};
