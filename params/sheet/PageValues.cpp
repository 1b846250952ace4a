/*
 * Reads every user-changeable control on a page into a list of tagged texts, so that two readings
 * can be compared to tell whether the user changed anything. Each entry is a one-letter tag for
 * the control's kind followed by its value. Read-only edits, buttons and group boxes that are not
 * checkable, and widgets of any other kind add nothing. The page itself is not read, only its
 * children. A null page gives an empty list.
 */
#include "params/sheet/PageValues.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextEdit>
#include <QWidget>

QStringList PageValues(const QWidget* page)
{
    QStringList values;
    if (!page)
        return values;
    // findChildren searches recursively, so controls inside nested containers and group boxes are
    // read too.
    for (const QWidget* w : page->findChildren<QWidget*>()) {
        // The edit field inside a spin box or an editable combo box is read through its owner.
        if (qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<const QComboBox*>(w->parentWidget()))
            continue;
        // The tag keeps kinds apart in the comparison. An edit holding "1" gives "e:1", while a
        // checked button gives "b:1".
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            if (!edit->isReadOnly())
                values << QStringLiteral("e:") + edit->text();
        } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            if (!spin->isReadOnly())
                values << QStringLiteral("s:") + spin->text();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            // A combo box gives both its index and its text, for example "c:2:Metres". Typing over
            // the text of an editable combo therefore changes the entry even when the index stays
            // the same.
            values << QStringLiteral("c:%1:").arg(combo->currentIndex()) + combo->currentText();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (button->isCheckable())
                values << QStringLiteral("b:%1").arg(int(button->isChecked()));
        } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            if (group->isCheckable())
                values << QStringLiteral("g:%1").arg(int(group->isChecked()));
        } else if (const auto* slider = qobject_cast<const QSlider*>(w)) {
            // Only QSlider is read here. Scroll bars and other QAbstractSlider kinds fall through
            // every branch and add nothing.
            values << QStringLiteral("l:%1").arg(slider->value());
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
            if (!plain->isReadOnly())
                values << QStringLiteral("p:") + plain->toPlainText();
        } else if (const auto* rich = qobject_cast<const QTextEdit*>(w)) {
            if (!rich->isReadOnly())
                values << QStringLiteral("t:") + rich->toPlainText();
        }
    }
    return values;
}
