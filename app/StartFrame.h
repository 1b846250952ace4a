#pragma once
// CStartFrame: the start page's MDI child frame (a page frame: always maximised, no caption). It cannot
// be closed by the user, and while it is active the main frame's Cascade and Tile Horizontally do
// nothing (IgnoresArrange). Activation and deactivation reach the page (CStartPage::OnActivateView).
// Thread rule: user-interface thread only.

#include "docview/PageFrame.h"

class CStartPage;

class CStartFrame : public CPageFrame
{
    Q_OBJECT

public:
    explicit CStartFrame(QWidget* parent = nullptr);

    // The page this frame holds; null before the view is set.
    CStartPage* Page() const;

    // True when `activeChild` is a start-page frame: the main frame's Cascade (57650) and Tile
    // Horizontally (57651) are then answered with no action.
    static bool IgnoresArrange(const QMdiSubWindow* activeChild);

protected:
    void OnActivateView(bool active) override;
    void closeEvent(QCloseEvent* event) override;
};
