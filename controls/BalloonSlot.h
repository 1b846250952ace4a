#pragma once
// BalloonSlot: the one holder of the main frame's balloon. It keeps a guarded pointer, shows a new
// balloon only when the previous one is no longer active, and deletes the previous balloon exactly
// once (deferred, so a balloon whose own click led here finishes its handler first). A balloon that
// went with its owner window leaves the slot empty.

#include <QPointer>

#include "controls/BalloonHelp.h"

class BalloonSlot
{
public:
    BalloonSlot() = default;
    ~BalloonSlot();
    BalloonSlot(const BalloonSlot&) = delete;
    BalloonSlot& operator=(const BalloonSlot&) = delete;

    // True when there is no balloon or the current one is no longer active.
    bool CanShow() const;
    // Null while the current balloon is still active; else deletes the previous one and shows a new
    // one (CBalloonHelp::ShowBalloon), which the slot then holds.
    CBalloonHelp* Show(const QString& title, const QString& text, QPoint anchor, int iconId, unsigned options,
                       unsigned timeLimitMs, QWidget* owner = nullptr);
    CBalloonHelp* Current() const { return m_balloon; }
    // Deletes the current balloon (once); the slot is then empty.
    void Clear();

private:
    QPointer<CBalloonHelp> m_balloon;
};
