/*
 * Builds the graph settings pages' controls, each tagged with its control id and a translated
 * caption, and converts between edit texts, numbers and 500-byte code-page fields. The font and
 * help calls do nothing when no graph host is current.
 */
#include "graph/dialogs/PageControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "graph/GraphHost.h"
#include "platform/CodePage.h"
#include "tables/Translation.h"

namespace pagecontrols {

QCheckBox* Check(QWidget* parent, int id, const QString& text, bool translate)
{
    auto* box = new QCheckBox(translate ? TranslateText(text) : text, parent);
    SetControlId(box, id);
    return box;
}

QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int index, int id, const QString& text)
{
    auto* radio = new QRadioButton(TranslateText(text), parent);
    SetControlId(radio, id);
    group->addButton(radio, index);
    return radio;
}

QLabel* Label(QWidget* parent, int id, const QString& text)
{
    auto* label = new QLabel(TranslateText(text), parent);
    // Only a nonzero id is set, so 0 marks a caption with no id of its own.
    if (id != 0)
        SetControlId(label, id);
    return label;
}

QGroupBox* Group(QWidget* parent, int id, const QString& text)
{
    auto* group = new QGroupBox(TranslateText(text), parent);
    if (id != 0)
        SetControlId(group, id);
    return group;
}

QLineEdit* NumberEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    auto* validator = new QDoubleValidator(edit);
    // The C locale makes '.' the decimal point whatever the user's locale, as in NumberText and
    // NumberOf.
    validator->setLocale(QLocale::c());
    // Standard notation accepts plain decimals only, without an exponent.
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    edit->setMaximumWidth(90);
    return edit;
}

int RadioIndex(const QButtonGroup* group)
{
    // checkedId is the index Radio gave the checked button, or -1 when none is checked.
    return group->checkedId();
}

void SetRadioIndex(QButtonGroup* group, int index)
{
    // button() is null for an index with no radio, so an unknown index leaves the current check in
    // place.
    if (QAbstractButton* b = group->button(index))
        b->setChecked(true);
}

QString NumberText(double value)
{
    // Up to 15 significant digits in 'g' form, trailing zeros dropped: 0.1 prints as 0.1,
    // 1234567.5 as 1234567.5.
    return QString::number(value, 'g', 15);
}

double NumberOf(const QString& text)
{
    bool ok = false;
    // Spaces around the number are trimmed first; text the C locale cannot read, such as "1,5" or
    // an empty string, makes ok false and gives 0.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

QString FieldText(const TextField<500>& field, int maxChars)
{
    // The field is decoded in the current language's code page first, then cut to maxChars
    // characters.
    return CodePage::fieldToString(field, GetLanguageCodePage()).left(maxChars);
}

void SetFieldText(TextField<500>& field, const QString& text)
{
    CodePage::stringToField(text, field, GetLanguageCodePage());
}

void ApplyLanguageFont(QWidget* window)
{
    if (GraphHost* host = GraphHost::current())
        host->ApplyLanguageFont(window);
}

void SetHelpTopic(int topic)
{
    if (GraphHost* host = GraphHost::current())
        host->SetHelpTopic(topic);
}

} // namespace pagecontrols
