#pragma once
// The trace drag-copy's cursors, drawn in code: 257 "no drop here" (a crossed circle beside the
// arrow) and 387 "drop allowed" (a plus box beside the arrow). 32 x 32 pixels, hot spot at the
// arrow's tip (0, 0).

#include <QCursor>
#include <QPixmap>

namespace dragcursor {

inline constexpr int kNoDrop = 257;
inline constexpr int kDrop = 387;

QPixmap Pixmap(int id);
QCursor Cursor(int id);

} // namespace dragcursor
