#pragma once
// Icons and bitmaps by their numeric resource id.
//
// Where a standard action or object fits (open, print, a folder, information, ...), the picture of
// resource `id` comes from the desktop's freedesktop icon theme under its standard name, with the
// breeze theme (Debian's breeze-icon-theme) as the fallback theme. The program's own pictures (the
// logo, the program icon, pins, sort marks, ...) are "<id>.svg" or "<id>.png" in the Qt resource folder
// ":/icons" (res/icons, compiled in), then in "<install folder>/icons". A missing picture gives a null
// icon; callers treat that as "does not load".

#include <vector>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

// Makes the theme icons reachable: adds the XDG data folders' "icons" to the theme search path when
// the platform gives none, and names the fallback theme (the whole theme when the desktop names none).
// Idempotent; the application calls it at start-up, tests that look at pictures call it too.
void SetUpIconTheme();

// The freedesktop name resource `id` is drawn from; empty for the program's own pictures.
QString ResourceIconThemeName(int id);
// The picture file of resource `id` among the program's own; empty when none is installed.
QString ResourceIconPath(int id);
// The icon of resource `id`: the theme's picture where one is named and found, else the program's own.
QIcon ResourceIcon(int id);
// The icon of resource `id` drawn at `size` (its own size when `size` is empty); null when it does
// not load.
QPixmap LoadIconResource(int id, QSize size = {});
// The picture of resource `id` at its own size, as an image: one of the program's own is read and
// drawn once, straight into the image (no icon engine, no pixmap cache, no copy), with the pixels
// LoadIconResource(id) gives; a theme's picture is LoadIconResource's. Null when it does not load.
QImage LoadImageResource(int id);
// Every icon and bitmap id the program loads through ResourceIcon (tests check that each one loads).
const std::vector<int>& ResourceIconIds();

// A tool-bar or menu picture keyed by a command id: the theme's picture of `themeName` when it is
// found, else the program's own ":/icons/commands/<command>.svg". Null when neither loads.
QIcon CommandIcon(int command, const QString& themeName);
