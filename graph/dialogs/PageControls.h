#pragma once
// Controls of the graph settings pages, made with their control ids and translated texts, and the
// small conversions the pages share (numbers in their edits, 500-byte text fields).

#include <QString>

#include "data/model/RecordIO.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace pagecontrols {

// Each takes `text` through TranslateText unless `translate` is false.
QCheckBox* Check(QWidget* parent, int id, const QString& text, bool translate = true);
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int index, int id, const QString& text);
QLabel* Label(QWidget* parent, int id, const QString& text);
QGroupBox* Group(QWidget* parent, int id, const QString& text);
// A number edit (the C locale's decimal point).
QLineEdit* NumberEdit(QWidget* parent, int id);

// The checked radio's index in `group`; -1 when none is checked.
int RadioIndex(const QButtonGroup* group);
// Checks radio `index` of `group` (no radio for an index it lacks).
void SetRadioIndex(QButtonGroup* group, int index);

// A double as an edit shows it, and back (an empty or unreadable text is 0).
QString NumberText(double value);
double NumberOf(const QString& text);

// A 500-byte text field in the language's code page <-> its text (at most `maxChars` characters
// when read; cut at a character boundary when written).
QString FieldText(const TextField<500>& field, int maxChars = 500);
void SetFieldText(TextField<500>& field, const QString& text);

// The language's font on `window` through the graph host, and the page's help topic.
void ApplyLanguageFont(QWidget* window);
void SetHelpTopic(int topic);

} // namespace pagecontrols
