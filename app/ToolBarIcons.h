#pragma once
// The pictures of the main tool bar's buttons (tool bars 128, 215, 280 and 281), keyed by command id:
// the icon theme's standard picture where a standard action fits, else the program's own
// (res/icons/commands/<id>.svg). Null for a command no tool bar shows.

#include <QIcon>
#include <QString>

// The freedesktop name of the button's picture; empty when the program draws its own.
QString ToolBarIconThemeName(int command);
QIcon ToolBarIcon(int command);
