/*
 * Holds small combo-box helpers the pages share: inserting in sorted order, reading a selection
 * that typed text can undo, setting a list's text, and selecting within bounds.
 */
#include "app/prefs/PrefsWidgets.h"

#include <QComboBox>
#include <QLineEdit>

namespace prefs {

int InsertSorted(QComboBox* combo, const QString& text)
{
    int at = 0;
    // Equal texts go after the existing ones, and the order is by character, so "COM10" sorts
    // before "COM2".
    while (at < combo->count() && QString::compare(combo->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    combo->insertItem(at, text);
    return at;
}

int SelectedIndex(const QComboBox* combo)
{
    const int index = combo->currentIndex();
    if (index < 0)
        return -1;
    if (combo->isEditable() && combo->lineEdit() && combo->lineEdit()->text() != combo->itemText(index))
        return -1;
    return index;
}

void SetListText(QComboBox* combo, const QString& text)
{
    const int match = combo->findText(text, Qt::MatchExactly);
    if (combo->isEditable()) {
        combo->setCurrentIndex(match);
        combo->setEditText(text);
    } else if (match >= 0) {
        combo->setCurrentIndex(match);
    }
}

void SelectIndex(QComboBox* combo, int index)
{
    // An out-of-range index, such as a bad stored value, clears the selection.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

} // namespace prefs
