#pragma once
// CPageFrame: the MDI child frame of a page of the main window (the start page, the session selector,
// the service page, the parameter editor). It always fills the main frame's client area: no caption,
// border or system menu, always maximised. Whatever changes its geometry (Tile, Cascade, a graph
// window maximised or restored, the client area resized while the page was hidden), the page is put
// back over the whole area the next time the event loop runs, and at once whenever it is shown.
// Activation asks the main window for the page's menu set with the page captions in the user's
// language (FrameMenuHost) and reaches the page's view through OnActivateView.
// Thread rule: user-interface thread only.

#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

class CPageFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    // The menu set of the main frame's own menu (start page, service page, parameter editor).
    static constexpr int kMainMenu = 128;

    // `title` is the untranslated window text ("Start Page", "Session Selector"); `menuResource` the
    // menu set shown while the page is active.
    CPageFrame(const QString& title, QWidget* parent, int menuResource = kMainMenu);
    ~CPageFrame() override;

    // The window title, then the page's menu set with its captions from the main window.
    void ActivateFrame();
    // The window text becomes the page's title, translated.
    void OnUpdateFrameTitle();
    int MenuResource() const { return m_menuResource; }
    // The untranslated captions of a page's menu set: File, Edit, View, Quorel, Window, Help.
    static const QStringList& MenuCaptions();

    // Puts the frame over the whole client area, maximised. Does nothing while it is hidden.
    void FillArea();
    // True when the frame is maximised and covers the whole client area.
    bool FillsArea() const;

protected:
    // The frame became active (true) or stopped being active (false). Not called once the frame is
    // being destroyed (the sub-window announces its last deactivation from its own destructor).
    virtual void OnActivateView(bool active) {}

    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_maximiseInArea = false; // maximised state recorded before the area took the frame
    void onWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    // Queues FillArea when the frame is shown and does not fill the area (coalesced).
    void refillLater();
    void watchArea();
    // The page's view fills the frame.
    void fillWithView();

    QString m_title;
    int m_menuResource;
    bool m_filling = false;
    bool m_refillQueued = false;
    QPointer<QWidget> m_watchedViewport; // the client area's viewport, whose resizes refill the page
};
