#include "params/pages/LELSelectionCombo.h"

#include "controls/LanguageFont.h"
#include "params/pages/LELEditCtrl.h"

CLELSelectionCombo::CLELSelectionCombo(QWidget* parent) : QComboBox(parent)
{
    ApplyLanguageFontTo(this); // the gas names of every language
}

void CLELSelectionCombo::SetEditable(bool editable)
{
    if (editable == isEditable())
        return;
    setEditable(editable);
    if (editable) {
        m_edit = new CLELEditCtrl(this);
        setLineEdit(m_edit); // the combo takes ownership
    } else {
        m_edit = nullptr; // deleted with the combo's own edit
    }
}
