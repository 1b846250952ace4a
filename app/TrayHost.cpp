#include "app/TrayHost.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

bool TrayHost::IsSystemTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QPoint TrayHost::CursorPos()
{
    return QCursor::pos();
}

QAction* TrayHost::TrackPopupMenu(QMenu* menu, QPoint pos)
{
    return menu ? menu->exec(pos) : nullptr;
}
