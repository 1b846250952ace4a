#include "controls/AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Child of the window: watches it until its first paint, then queues the work and goes.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* window, QObject* context, std::function<void()> work)
        : QObject(window), m_context(context), m_work(std::move(work))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            watched->removeEventFilter(this);
            // The paint is put on the screen when the paint event returns: the work waits for the
            // next pass of the event loop.
            QTimer::singleShot(0, m_context.data(), std::move(m_work));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_work;
};

} // namespace

void AfterFirstPaint(QWidget* window, QObject* context, std::function<void()> work)
{
    if (!context || !work)
        return;
    if (!window) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    new FirstPaintWatch(window, context, std::move(work));
}
