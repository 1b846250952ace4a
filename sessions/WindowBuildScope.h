#pragma once
// While the selector builds session windows (Display of the ticked sessions): the wait cursor shows,
// the buttons that would start another build are greyed (and drawn so at once, before the build
// takes the user-interface thread), and the area the windows are built in is not painted. Its charts
// then draw their image once, when the area is painted again at the end, and only for what a paint
// reaches: a window behind the one in front draws when it is first shown. Everything comes back as
// it was when the scope ends.
//
// Thread rule: user-interface thread only.

#include <QList>
#include <QPointer>

#include "controls/WaitCursor.h"

class QAbstractButton;
class QWidget;

class WindowBuildScope
{
public:
    // `area`: the widget the windows are made in (may be null); `buttons`: greyed while the scope lasts.
    WindowBuildScope(QWidget* area, const QList<QAbstractButton*>& buttons);
    ~WindowBuildScope();
    WindowBuildScope(const WindowBuildScope&) = delete;
    WindowBuildScope& operator=(const WindowBuildScope&) = delete;

private:
    const WaitCursor m_busy; // first made, last gone
    QPointer<QWidget> m_area;
    bool m_areaUpdates = false; // whether the area painted before the scope
    QList<QPointer<QAbstractButton>> m_buttons;
    QList<bool> m_enabled;
};
