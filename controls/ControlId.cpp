/*
 * Keeps control ids as a dynamic property and finds a control by walking every descendant.
 */
#include "controls/ControlId.h"

#include <QVariant>

void SetControlId(QWidget* widget, int id)
{
    if (!widget)
        return;
    widget->setProperty(kControlIdProperty, id);
    // An existing object name is kept; id 7 on an unnamed widget gives "ctl7".
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("ctl%1").arg(id));
}

int ControlId(const QWidget* widget)
{
    if (!widget)
        return 0;
    const QVariant v = widget->property(kControlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

QWidget* FindControl(const QWidget* parent, int id)
{
    if (!parent)
        return nullptr;
    const auto children = parent->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // A widget without the property reads as 0, so searching for id 0 finds the first
        // unnumbered descendant.
        if (ControlId(child) == id)
            return child;
    }
    return nullptr;
}
