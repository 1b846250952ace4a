#pragma once
// CTrayIconPosition: where the program's notification-area icon is on the screen, so that the balloon
// can point at it.
//
// The "toolbar search" asks the desktop for the icon's rectangle (QSystemTrayIcon::geometry) and
// answers its left + 4, top + 6. The "pixel method" (scanning the screen for a marker icon) is not
// available on this desktop; it always falls back to a point in the tray area. The tray area is the
// icon's rectangle when the desktop gives one, else the bottom-right screen corner
// (screen width - 40, screen height - 20) to (screen width, screen height).
// User-interface thread only.

#include <QPoint>
#include <QPointer>
#include <QRect>

class QSystemTrayIcon;

// Pure rule behind FindIconPoint once the owner is set. `iconGeometry` is what the desktop reports
// (empty when it gives none); `screen` the primary screen's rectangle; `stored` the point kept from an
// earlier answer. Methods: 0 toolbar search then pixel method, 1 pixel method then toolbar search,
// 2 toolbar search only, 3 pixel method only; any other method returns 0 and leaves the point alone.
// Precision 0 means 3; a precision outside 0..3 makes the pixel method answer the stored point and 1.
struct TrayIconAnswer
{
    int result = 0;
    QPoint point;
};
TrayIconAnswer FindTrayIconPoint(const QRect& iconGeometry, const QRect& screen, int method, int precision,
                                 QPoint stored);
// The tray area: the icon's rectangle, or the bottom-right screen corner when there is none.
QRect TrayAreaRect(const QRect& iconGeometry, const QRect& screen);

class CTrayIconPosition
{
public:
    static constexpr int kDefaultPrecision = 3;

    CTrayIconPosition() = default;
    virtual ~CTrayIconPosition() = default;

    // The program's notification-area icon and its id (the main frame passes 128).
    void SetIconOwner(QSystemTrayIcon* icon, int iconId);
    // -1 before SetIconOwner; else 1 when the chosen method found the icon, 0 when a fallback point
    // was given (see FindTrayIconPoint).
    int FindIconPoint(QPoint& point, int method = 0, int precision = 0);
    QRect GetTrayAreaRect() const;

protected:
    // What the desktop reports for the icon; empty when it gives no position. Tests replace it.
    virtual QRect IconGeometry() const;
    virtual QRect ScreenRect() const;

private:
    QPointer<QSystemTrayIcon> m_icon;
    int m_iconId = -1;
    bool m_ownerSet = false;
    QPoint m_found;
};
