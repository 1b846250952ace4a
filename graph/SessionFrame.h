#pragma once
// The MDI child frame of a session window: one CGraphView on one CSessionDoc. It keeps the main
// window's top-level menu captions in the chosen language while it is active, reports its size state
// to the main frame, and runs the close of a session window: the view's save question, the removal
// from the application's open graph documents, and the choice of the window that becomes current.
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
    // Translates the main window's top-level menu captions (from the shell's activation).
    void ActivateFrame();

    // The captions in the order of the session menu, before translation.
    static const QStringList& MenuCaptions();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CDocument* document() const;
};
