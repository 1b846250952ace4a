/*
 * Decides from session facts which of the three production buttons may show, and keeps one
 * process-wide shown flag per button. Change reports only real transitions, so callers touch the
 * toolbar only when a rule's answer differs from the flag. slot maps each button id to its flag
 * index and rejects any other id.
 */
#include "graph/ProductionButtons.h"

bool ProductionButtons::Allowed(int id, const Facts& f)
{
    switch (id) {
    case kDoLinearisation:
        // Do Linearisation needs a unit on the line, on top of the rule for Show Cal Points.
        return f.feature1 && f.deviceCode == kProductionDevice && f.unitConnected && !f.linearisationLog;
    case kShowCalPoints:
        return f.feature1 && f.deviceCode == kProductionDevice && !f.linearisationLog;
    case kShowReport:
        return f.feature1 && f.linearisationLog;
    default:
        return false;
    }
}

bool ProductionButtons::IsProductionButton(int id)
{
    return slot(id) >= 0;
}

int ProductionButtons::slot(int id)
{
    switch (id) {
    case kDoLinearisation:
        return 0;
    case kShowCalPoints:
        return 1;
    case kShowReport:
        return 2;
    default:
        return -1;
    }
}

ProductionButtons& ProductionButtons::Shared()
{
    static ProductionButtons buttons;
    return buttons;
}

std::optional<bool> ProductionButtons::Change(int id, bool shown)
{
    const int s = slot(id);
    // Unknown ids, and a requested state equal to the stored one, give nullopt and leave the flags
    // as they were.
    if (s < 0 || (m_shown[std::size_t(s)] != 0) == shown)
        return std::nullopt;
    m_shown[std::size_t(s)] = shown ? 1 : 0;
    return shown;
}

bool ProductionButtons::IsShown(int id) const
{
    const int s = slot(id);
    return s >= 0 && m_shown[std::size_t(s)] != 0;
}
