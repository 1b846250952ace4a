/*
 * Holds at most one balloon: Show refuses while the held balloon is still active, and otherwise
 * Clear hides the old one and defers its deletion before ShowBalloon makes the next.
 */
#include "controls/BalloonSlot.h"

BalloonSlot::~BalloonSlot()
{
    Clear();
}

bool BalloonSlot::CanShow() const
{
    // A guarded pointer that went null along with its owner window counts as an empty slot.
    return !m_balloon || !m_balloon->IsActive();
}

CBalloonHelp* BalloonSlot::Show(const QString& title, const QString& text, QPoint anchor, int iconId,
                                unsigned options, unsigned timeLimitMs, QWidget* owner)
{
    if (!CanShow())
        return nullptr;
    Clear();
    m_balloon = CBalloonHelp::ShowBalloon(title, text, anchor, iconId, options, timeLimitMs, owner);
    return m_balloon;
}

void BalloonSlot::Clear()
{
    CBalloonHelp* old = m_balloon;
    m_balloon = nullptr; // drop the pointer first: the old balloon is deleted once, whatever follows
    if (old) {
        old->HideBalloon();
        old->deleteLater();
    }
}
