#include "controls/CentreDialog.h"

#include "controls/ControlId.h"

QPoint CentreOffset(QSize parent, const QRect& extent)
{
    // The extent starts at (0, 0); its width and height are its right and bottom edges.
    const int dx = (parent.width() - extent.width()) / 2;
    const int dy = (parent.height() - extent.height()) / 2;
    return QPoint(qMax(0, dx), qMax(0, dy));
}

void CentreDialog::SetParent(QWidget* parent)
{
    m_parent = parent;
    m_controls.clear(); // a group laid out again is stored again
    m_extent = QRect();
}

bool CentreDialog::AddControl(int controlId)
{
    return AddControl(FindControl(m_parent, controlId));
}

bool CentreDialog::AddControl(QWidget* control)
{
    if (!m_parent || !control || control == m_parent || !m_parent->isAncestorOf(control))
        return false;
    const QRect r(control->parentWidget()->mapTo(m_parent, control->pos()), control->size());
    m_controls.append({control, r, ControlId(control)});
    // Edges are exclusive, as the extent's size is its right and bottom edge.
    const int right = qMax(m_extent.isNull() ? 0 : m_extent.width(), r.x() + r.width());
    const int bottom = qMax(m_extent.isNull() ? 0 : m_extent.height(), r.y() + r.height());
    m_extent = QRect(0, 0, right, bottom);
    return true;
}

void CentreDialog::CentreControls()
{
    if (m_controls.isEmpty() || !m_parent)
        return;
    const QPoint shift = CentreOffset(m_parent->size(), m_extent);
    for (const Stored& s : std::as_const(m_controls)) {
        if (!s.control)
            continue;
        const QPoint inParent = s.rect.topLeft() + shift;
        QWidget* holder = s.control->parentWidget();
        const QPoint pos = holder == m_parent ? inParent : holder->mapFrom(m_parent, inParent);
        s.control->setGeometry(QRect(pos, s.rect.size()));
        s.control->update();
    }
}
