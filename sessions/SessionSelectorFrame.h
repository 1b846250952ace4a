#pragma once
// CSessionSelectorFrame: the session selector page's MDI child frame (a page frame: always maximised,
// no caption, menu set 214), created hidden at start-up and shown whenever the user turns to the
// selector; while it is active the main frame's Cascade (57650) and Tile (57651) do nothing
// (IgnoresArrange). Activation reaches the view (CSessionSelector::OnActivateView).
// Thread rule: user-interface thread only.

#include "docview/PageFrame.h"

class CSessionSelector;

class CSessionSelectorFrame : public CPageFrame
{
    Q_OBJECT

public:
    // The selector's menu set (as the main frame's own, with its window items numbered from 4).
    static constexpr int kSelectorMenu = 214;

    explicit CSessionSelectorFrame(QWidget* parent = nullptr);

    CSessionSelector* View() const;

    // Cascade and Tile: nothing.
    void OnCascade() {}
    void OnTile() {}

    // True when `activeChild` is a selector frame: Cascade and Tile are answered with no action.
    static bool IgnoresArrange(const QMdiSubWindow* activeChild);

protected:
    void OnActivateView(bool active) override;
};
