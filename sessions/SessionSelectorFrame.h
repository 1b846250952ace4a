#pragma once
// CSessionSelectorFrame: the session selector page's MDI child frame, created hidden at start-up and
// shown whenever the user turns to the selector. It always fills the main frame's client area (no
// caption, border or system menu, always maximised); while it is active the main frame's Cascade
// (57650) and Tile (57651) do nothing (IgnoresArrange).
//
// Activation relabels the main window's first six menu-bar items in the user's language and reaches
// the view (CSessionSelector::OnActivateView).
// Thread rule: user-interface thread only.

#include <QMdiSubWindow>

class CSessionSelector;

class CSessionSelectorFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit CSessionSelectorFrame(QWidget* parent = nullptr);

    CSessionSelector* View() const;

    // The base step, then the menu-bar relabelling.
    void ActivateFrame();
    // The window text becomes "Session Selector" (translated).
    void OnUpdateFrameTitle();
    // Cascade and Tile: nothing.
    void OnCascade() {}
    void OnTile() {}

    // True when `activeChild` is a selector frame: Cascade and Tile are answered with no action.
    static bool IgnoresArrange(const QMdiSubWindow* activeChild);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
};
