#pragma once
// What a user can change on a page of the parameter sheet, read as one list of texts: every edit
// field that is not read-only, spin and date field, combo box, check or radio button, checkable group
// and slider (not scroll bars), in the page's child order. Two readings of an unchanged page are equal; a
// value the user typed or picked makes them differ. Labels and read-only fields (texts the page derives) are
// left out. Thread rule: user-interface thread only.

#include <QStringList>

class QWidget;

QStringList PageValues(const QWidget* page);
