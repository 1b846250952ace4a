#pragma once
// Icons and bitmaps by their numeric resource id.
//
// A resource id names a picture file "<id>.png" (or ".svg", ".ico", ".bmp") looked up first in the
// Qt resource folder ":/icons", then in "<install folder>/icons". A few ids that every desktop can
// draw (375, the blue question mark of the tray choices) fall back to the style's standard icon.
// A missing picture gives a null pixmap; callers treat that as "does not load".

#include <QPixmap>
#include <QSize>
#include <QString>

// The picture file of resource `id`; empty when none is installed.
QString ResourceIconPath(int id);
// The icon of resource `id` drawn at `size` (its own size when `size` is empty); null when it does
// not load.
QPixmap LoadIconResource(int id, QSize size = {});
