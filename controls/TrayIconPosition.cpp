/*
 * Works out where the notification-area icon is. FindTrayIconPoint is a pure rule over the
 * reported icon rectangle, the screen rectangle, a method, a precision and the last found point.
 * CTrayIconPosition feeds it through two virtual getters and keeps each point that counts as
 * found.
 */
#include "controls/TrayIconPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

bool validIcon(const QRect& icon)
{
    // A null or zero-area rectangle counts as no position.
    return icon.isValid() && !icon.isEmpty();
}

// Toolbar search: the icon's rectangle, left + 4 and top + 6.
bool toolbarSearch(const QRect& icon, QPoint& point)
{
    if (!validIcon(icon))
        return false;
    point = QPoint(icon.left() + 4, icon.top() + 6);
    return true;
}

} // namespace

QRect TrayAreaRect(const QRect& iconGeometry, const QRect& screen)
{
    if (validIcon(iconGeometry))
        return iconGeometry;
    // These are the right and bottom edges, one past the last pixel: a 1920 x 1080 screen at (0,0)
    // gives the corner area (1880,1060) to (1919,1079).
    const int w = screen.x() + screen.width(), h = screen.y() + screen.height();
    return QRect(QPoint(w - 40, h - 20), QPoint(w - 1, h - 1));
}

TrayIconAnswer FindTrayIconPoint(const QRect& iconGeometry, const QRect& screen, int method, int precision,
                                 QPoint stored)
{
    TrayIconAnswer a;
    a.point = stored;
    const QRect tray = TrayAreaRect(iconGeometry, screen);
    // The pixel method cannot scan for a marker here; it answers the stored point for a precision it
    // does not know, else the fallback point (tray left + 6, tray vertical middle).
    const auto pixels = [&](QPoint& p) {
        const int pr = precision == 0 ? CTrayIconPosition::kDefaultPrecision : precision;
        // A negative precision lands here too, and the stored point is then reported as found.
        if (pr < 1 || pr > 3) {
            p = stored;
            return true;
        }
        // With the corner area above, this is (1886, 1070).
        p = QPoint(tray.left() + 6, tray.top() + tray.height() / 2);
        return false;
    };
    const auto toolbarFallback = [&](QPoint& p) {
        if (toolbarSearch(iconGeometry, p))
            return true;
        // With the corner area above, this is (1884, 1066).
        p = QPoint(tray.left() + 4, tray.top() + 6);
        return false;
    };
    switch (method) {
    case 0:
        if (toolbarSearch(iconGeometry, a.point))
            return {1, a.point};
        a.result = pixels(a.point) ? 1 : 0;
        return a;
    case 1:
        if (pixels(a.point))
            return {1, a.point};
        // This overwrites the pixel fallback point with the toolbar answer or its own fallback.
        a.result = toolbarFallback(a.point) ? 1 : 0;
        return a;
    case 2:
        a.result = toolbarFallback(a.point) ? 1 : 0;
        return a;
    case 3:
        a.result = pixels(a.point) ? 1 : 0;
        return a;
    default:
        return {0, stored};
    }
}

void CTrayIconPosition::SetIconOwner(QSystemTrayIcon* icon, int iconId)
{
    m_icon = icon;
    m_iconId = iconId;
    m_ownerSet = true;
}

int CTrayIconPosition::FindIconPoint(QPoint& point, int method, int precision)
{
    if (!m_ownerSet)
        return -1;
    // The caller's point is left untouched.
    if (method < 0 || method > 3)
        return 0;
    const TrayIconAnswer a = FindTrayIconPoint(IconGeometry(), ScreenRect(), method, precision, m_found);
    // Fallback points are not kept, so an out-of-range precision later still answers the last
    // point actually found, which starts as (0,0).
    if (a.result == 1)
        m_found = a.point;
    point = a.point;
    return a.result;
}

QRect CTrayIconPosition::GetTrayAreaRect() const
{
    return TrayAreaRect(IconGeometry(), ScreenRect());
}

QRect CTrayIconPosition::IconGeometry() const
{
    // A deleted tray icon reads as no position, so the corner area is used.
    return m_icon ? m_icon->geometry() : QRect();
}

QRect CTrayIconPosition::ScreenRect() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, an 800 x 600 screen is assumed.
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}
