#pragma once
// CentreDialog keeps a form view's controls centred as a group: the owner stores each control once
// (its rectangle as it was then, in the parent's client coordinates), and on every resize calls
// `CentreControls`, which shifts every control by the same offset from its stored place. The stored
// rectangles never change, so repeated calls give the same layout. A parent smaller than the group
// keeps the controls at their stored places (the offset is never negative).
//
// The parent and the controls are not owned; a control destroyed since it was added is skipped.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

// Pure rule: the shift of the group whose extent is `extent` (left and top 0) inside a parent of
// `parent` size: half the free width and height, each 0 when negative.
QPoint CentreOffset(QSize parent, const QRect& extent);

class CentreDialog
{
public:
    CentreDialog() = default;
    virtual ~CentreDialog() = default;

    // Sets the parent and empties the group: no control stored, the extent empty.
    void SetParent(QWidget* parent);
    // Stores the child with control id `controlId`; false when the parent has no such control.
    bool AddControl(int controlId);
    // Stores `control` (a descendant of the parent).
    bool AddControl(QWidget* control);
    void CentreControls();
    // Left and top 0; right and bottom = the largest right and bottom edge of the stored controls.
    QRect GetExtent() const { return m_extent; }

private:
    struct Stored
    {
        QPointer<QWidget> control;
        QRect rect;
        int id = 0;
    };
    QRect m_extent;
    QList<Stored> m_controls;
    QPointer<QWidget> m_parent;
};
