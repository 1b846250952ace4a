#pragma once
// The program's icon on its windows, from its SVG picture: the sizes a window gives the window system
// (16, 32, 64 and 128 pixels, asked for as the main window is first shown) are drawn ahead on a worker
// thread as soon as the icon is made, each as the toolkit's own SVG icon draws it; any other size, and
// the disabled, active and selected looks, are drawn by the toolkit's SVG icon when first asked for.
// A picture that is not an SVG file gives the toolkit's icon of the file.
//
// Thread rule: made and used on the user-interface thread; the worker only draws into images of its own.
#include <QIcon>
#include <QString>

QIcon ProgramIcon(const QString& svgPath);
