#pragma once
// The comms bar's progress bar. Every change is also sent to a mirror window (the main frame's tray
// balloon) as "Range Progress" / "Update Progress", so that the balloon shows the same progress.
//
// Order: a new range or position reaches the mirror first and then the bar; a step moves the bar
// first and then tells the mirror the new position.
// Thread rule: user-interface thread only. The mirror is not owned; a destroyed mirror is forgotten.

#include <cstdint>

#include <QPointer>
#include <QProgressBar>

class CCommsProgress : public QProgressBar
{
    Q_OBJECT
public:
    explicit CCommsProgress(QWidget* parent = nullptr);

    void SetMirrorWindow(QObject* mirror);
    QObject* MirrorWindow() const { return m_mirror; }

    // "Update Progress" (wParam pos, lParam 0) to the mirror, then the bar's position (held within
    // the range).
    void SetPos(int pos);
    // "Range Progress" (wParam low, lParam high, each widened with its sign) to the mirror, then
    // the bar's range.
    void SetRange(std::int16_t low, std::int16_t high);
    void SetStep(int step) { m_step = step; }
    // Moves the bar by one step (past the top it starts again at the bottom), then "Update Progress"
    // with the new position to the mirror.
    void StepIt();
    int GetPos() const { return value(); }

private:
    QPointer<QObject> m_mirror;
    int m_step = 10;
};
