#pragma once
// The session list's pictures, drawn in code: state images 1-10 (14 x 14) and small icons 0-34
// (16 x 16; 0-31 gas labels by display sensor code, 32 plus, 33 minus, 34 blank). A blank or unknown
// index gives a null pixmap.

#include <QPixmap>
#include <QString>

namespace SessionListPictures {

QPixmap StateImage(int state);
QPixmap SmallIcon(int icon);
// The short label drawn in gas icon `code` (0-31), e.g. "O2", "CO", "LEL".
QString GasLabel(int code);

} // namespace SessionListPictures
