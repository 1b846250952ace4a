#pragma once
// The MDI child frame of a session window: one CGraphView on one CSessionDoc. While it is active the
// main window shows the session menu set with its captions in the chosen language, asked for through
// FrameMenuHost on activation. It reports its size state to the main frame, and runs the close of a
// session window: the view's save question, the removal from the application's open graph documents,
// and the choice of the window that becomes current.
// Ownership: the MDI area's; it deletes itself (and its view and document) when it closes.
// Thread rule: user-interface thread only.

#include <QMdiSubWindow>

class CDocument;

class CSessionFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit CSessionFrame(QWidget* parent = nullptr);
    ~CSessionFrame() override;

    // Runs the close handling; always 1 (the window may stay open when the user cancels).
    int CloseFrame();
    // Asks the main window for the session menu set with the session captions (on activation).
    void ActivateFrame();

    // The menu set of the session windows.
    static constexpr int kSessionMenu = 215;

    // The captions in the order of the session menu, before translation.
    static const QStringList& MenuCaptions();

    // Three quarters of the client area each way (the size a cascade gives it).
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CDocument* document() const;

    bool m_shownOnce = false;
};
