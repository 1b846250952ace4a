#include "sessions/WindowBuildScope.h"

#include <QAbstractButton>
#include <QWidget>

WindowBuildScope::WindowBuildScope(QWidget* area, const QList<QAbstractButton*>& buttons) : m_area(area)
{
    for (QAbstractButton* b : buttons) {
        if (!b)
            continue;
        m_buttons << b;
        m_enabled << b->isEnabled();
        b->setEnabled(false);
        // The build keeps the event loop from painting: the greyed buttons are drawn now.
        if (b->isVisible())
            b->repaint();
    }
    if (m_area) {
        m_areaUpdates = m_area->updatesEnabled();
        m_area->setUpdatesEnabled(false);
    }
}

WindowBuildScope::~WindowBuildScope()
{
    // Painting again updates the whole area: what is in front draws at the next paint.
    if (m_area && m_areaUpdates)
        m_area->setUpdatesEnabled(true);
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            m_buttons[i]->setEnabled(m_enabled[i]);
}
