#pragma once
// The hover highlight shared by the owner-drawn buttons and the hyperlink label.
//
// A mouse move over the control starts the hover timer (101, every 50 ms) and turns the hover flag
// on. Each tick looks at the cursor: while it is inside the control's window rectangle the timer runs
// on; once it has left, the flag is cleared and the timer stops. The control repaints on
// `hoverChanged`. Timer id 101 is per control. User-interface thread only.

#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

class HoverTracker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimerId = 101;
    static constexpr int kIntervalMs = 50;

    // Watches the mouse moves of `control` (turns its mouse tracking on). Owned by `control`.
    explicit HoverTracker(QWidget* control);

    bool isHovering() const { return m_hover; }
    bool isTimerActive() const { return m_timer.isActive(); }

    // A mouse move over the control: (re)start the timer, set the flag.
    void mouseMoved();
    // One timer tick with the cursor at `globalCursor` (screen coordinates).
    void tick(const QPoint& globalCursor);

signals:
    void hoverChanged(bool hovering);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_control;
    QTimer m_timer;
    bool m_hover = false;
};
