/*
 * Builds a modal serial-number prompt with a wrapped instruction label, a numeric edit and
 * OK/Cancel buttons stacked vertically. OK is enabled only while the edit's validator accepts the
 * text, and Number reads the entry back.
 */
#include "service/production/SerialNumberSel.h"

#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "tables/Translation.h"

SerialNumberSel::SerialNumberSel(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, 382);
    setWindowTitle(TranslateText(QStringLiteral("Enter Serial Number...")));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(TranslateText(QStringLiteral(
                                "Please enter existing serial number as found on the label beside LCD.")),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_edit = new QLineEdit(QStringLiteral("5555"), this);
    SetControlId(m_edit, IDC_NUMBER);
    // Accepts 0 to 99999999, so at most eight digits. An empty entry is not acceptable input, so
    // OK is disabled while the field is empty.
    m_edit->setValidator(new QIntValidator(0, 99999999, m_edit));
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(TranslateText(QStringLiteral("Cancel")));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK's state changes only when the text changes. It starts enabled because the initial 5555 is
    // already acceptable.
    connect(m_edit, &QLineEdit::textChanged, this,
            [this] { m_ok->setEnabled(m_edit->hasAcceptableInput()); });
    setMinimumWidth(360);
}

int SerialNumberSel::Number() const
{
    // toInt yields 0 when the text does not parse. The validator's upper bound fits in an int.
    return m_edit->text().toInt();
}
