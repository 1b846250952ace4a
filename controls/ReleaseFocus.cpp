/*
 * Clears the keyboard focus only when it rests on the widget or a descendant.
 */
#include "controls/ReleaseFocus.h"

#include <QApplication>
#include <QWidget>

void ReleaseFocusWithin(QWidget* widget)
{
    QWidget* focus = QApplication::focusWidget();
    if (widget && focus && (focus == widget || widget->isAncestorOf(focus)))
        focus->clearFocus();
}
