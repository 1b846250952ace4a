#pragma once
// CStartFrame: the start page's MDI child frame. It always fills the main frame's client area
// (no caption, border or system menu, always maximised), cannot be closed by the user, and while it
// is active the main frame's Cascade and Tile Horizontally do nothing (IgnoresArrange).
//
// Activation and deactivation reach the page (CStartPage::OnActivateView); activation also relabels
// the main window's first six menu-bar items in the user's language.
// Thread rule: user-interface thread only.

#include <QMdiSubWindow>

class CStartPage;

class CStartFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit CStartFrame(QWidget* parent = nullptr);

    // The page this frame holds; null before the view is set.
    CStartPage* Page() const;

    // The base step, then the menu-bar relabelling.
    void ActivateFrame();
    // The window text becomes "Start Page" (translated).
    void OnUpdateFrameTitle();

    // True when `activeChild` is a start-page frame: the main frame's Cascade (57650) and Tile
    // Horizontally (57651) are then answered with no action.
    static bool IgnoresArrange(const QMdiSubWindow* activeChild);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
};
