#pragma once
// The graph window's production buttons on the service toolbar: 32968 "Do Linearisation Comms",
// 32971 "Show Cal Points" and 32970 "Show Nata Report", the rules that show them and the flags that
// remember whether each is shown. There is one main toolbar for every session window, so the flags
// are process-wide (Shared) and a button is shown or hidden only when its rule changes.
// Thread rule: user-interface thread only.

#include <array>
#include <cstdint>
#include <optional>

class ProductionButtons
{
public:
    static constexpr int kDoLinearisation = 32968;
    static constexpr int kShowCalPoints = 32971;
    static constexpr int kShowReport = 32970;
    static constexpr unsigned kProductionDevice = 133;

    // What the rules read.
    struct Facts
    {
        bool feature1 = false;   // service feature 1 is granted
        unsigned deviceCode = 0; // the session's
        bool unitConnected = false;
        bool linearisationLog = false;
    };

    // Whether button `id` is shown (and its command allowed) under `facts`; false for other ids.
    static bool Allowed(int id, const Facts& facts);
    static bool IsProductionButton(int id);

    // The process-wide flags.
    static ProductionButtons& Shared();
    // The change button `id` needs when its rule says `shown`: nothing when it is shown that way
    // already. The flag takes the new state.
    std::optional<bool> Change(int id, bool shown);
    bool IsShown(int id) const;
    // Every button counted as shown again (a freshly loaded toolbar shows them all).
    void Reset() { m_shown = {1, 1, 1}; }

private:
    static int slot(int id);
    std::array<std::uint8_t, 3> m_shown{1, 1, 1};
};
