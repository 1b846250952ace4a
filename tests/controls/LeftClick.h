#pragma once
// A left-button click on a widget as the user makes it: the press, then the release, at `at` in the
// widget's own coordinates, sent straight to the widget.
#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

inline void LeftClick(QWidget* widget, const QPointF& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}
