#include "controls/HoverTracker.h"

#include <QCursor>
#include <QEvent>
#include <QRect>
#include <QWidget>

HoverTracker::HoverTracker(QWidget* control) : QObject(control), m_control(control)
{
    m_timer.setSingleShot(true); // restarted by each tick while the cursor stays inside
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(QCursor::pos()); });
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

void HoverTracker::mouseMoved()
{
    m_timer.start();
    if (!m_hover) {
        m_hover = true;
        emit hoverChanged(true);
    }
}

void HoverTracker::tick(const QPoint& globalCursor)
{
    const QRect windowRect(m_control->mapToGlobal(QPoint(0, 0)), m_control->size());
    if (windowRect.contains(globalCursor)) {
        m_timer.start();
        return;
    }
    m_timer.stop();
    if (m_hover) {
        m_hover = false;
        emit hoverChanged(false);
    }
}

bool HoverTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control && event->type() == QEvent::MouseMove)
        mouseMoved();
    return QObject::eventFilter(watched, event);
}
