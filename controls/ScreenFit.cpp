#include "controls/ScreenFit.h"

#include <algorithm>

#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// How long after it is shown a window is fitted again when it moves or is resized (ms): the window
// manager frames a window only after it is shown, and only then is the frame's size known.
constexpr int kFramingMs = 1500;

void FitNow(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || !window->screen())
        return;
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize frameExtra = frame.size() - window->size();
    QRect fitted = FitFrameIntoArea(frame, area);
    if (fitted.size() != frame.size()) {
        window->resize(fitted.size() - frameExtra); // never below the window's minimum size
        fitted = FitFrameIntoArea(QRect(frame.topLeft(), window->size() + frameExtra), area);
    }
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft()); // a window's position is its frame's
}

// Owned by the window; fits it again after each move or resize until the framing time is over.
class FramingWatch final : public QObject
{
public:
    explicit FramingWatch(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        // The first fit once the showing has returned to the event loop; a frame put round the window
        // without moving or resizing it sends no event: a few fits follow anyway.
        for (int ms : {0, 100, 400, 1000})
            QTimer::singleShot(ms, this, [this] { FitNow(m_window); });
        QTimer::singleShot(kFramingMs, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            !m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, [this] {
                m_queued = false;
                FitNow(m_window);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    bool m_queued = false;
};

} // namespace

QRect FitFrameIntoArea(const QRect& frame, const QRect& area)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    const int left = std::max(area.left(), std::min(fitted.left(), area.right() - fitted.width() + 1));
    const int top = std::max(area.top(), std::min(fitted.top(), area.bottom() - fitted.height() + 1));
    fitted.moveTopLeft(QPoint(left, top));
    return fitted;
}

void FitWindowToScreen(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    new FramingWatch(window);
}
