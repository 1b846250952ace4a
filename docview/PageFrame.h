#pragma once
// CPageFrame: the MDI child frame of a page of the main window (the start page, the session selector).
// It always fills the main frame's client area (no caption, border or system menu, always maximised).
// Activation relabels the main window's first six menu-bar items in the user's language and reaches
// the page's view through OnActivateView.
// Thread rule: user-interface thread only.

#include <QMdiSubWindow>
#include <QString>

class CPageFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    // `title` is the untranslated window text ("Start Page", "Session Selector").
    CPageFrame(const QString& title, QWidget* parent);
    ~CPageFrame() override;

    // The base step, then the menu-bar relabelling.
    void ActivateFrame();
    // The window text becomes the page's title, translated.
    void OnUpdateFrameTitle();

protected:
    // The frame became active (true) or stopped being active (false). Not called once the frame is
    // being destroyed (the sub-window announces its last deactivation from its own destructor).
    virtual void OnActivateView(bool active) {}

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    void fillWithView();

    QString m_title;
};
