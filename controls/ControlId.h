#pragma once
// Numeric control ids on widgets: every control of a dialog or form keeps the id it has always had,
// so code and tests find it by number. The id is kept as the dynamic property "controlId".

#include <QWidget>

inline constexpr const char* kControlIdProperty = "controlId";

// Gives `widget` the control id `id` (also used as its object name, "ctl<id>", for debugging).
void SetControlId(QWidget* widget, int id);
// The control id of `widget`; 0 when it has none.
int ControlId(const QWidget* widget);
// The first descendant of `parent` with control id `id`; null when there is none.
QWidget* FindControl(const QWidget* parent, int id);

template <typename T> T* FindControlAs(const QWidget* parent, int id)
{
    return qobject_cast<T*>(FindControl(parent, id));
}
