#pragma once
// Small control helpers the preference pages share.

#include <QString>

#include "controls/ControlId.h"

class QComboBox;
class QWidget;

namespace prefs {

// Gives `widget` the control id `id` and hands it back, so a control is made and numbered in one
// expression.
template <typename T> T* WithControlId(T* widget, int id)
{
    SetControlId(widget, id);
    return widget;
}

// Inserts `text` in a sorted list at its place in text order (letter case ignored), so "COM10" comes
// before "COM2". Returns its index.
int InsertSorted(QComboBox* combo, const QString& text);
// The selected index of a list: -1 when nothing is selected, or when the text of its edit field no
// longer is the selected item's (the user typed over it).
int SelectedIndex(const QComboBox* combo);
// Sets a list's text: an editable list shows `text` in its edit field (selecting the item of exactly
// that text, if any); a list without an edit field selects the item of that text, or keeps its
// selection when there is none.
void SetListText(QComboBox* combo, const QString& text);
// Selects item `index` of `combo`; an index outside the list leaves nothing selected.
void SelectIndex(QComboBox* combo, int index);

} // namespace prefs
