/*
 * Builds the OK and Cancel row shared by the telemetry dialogs and checks that texts fit their
 * unit fields. A refused field is reported with the text of its label, as the dialog shows it, and
 * that field's edit gets the focus with its text selected.
 */
#include "params/telemetry/TlmDialogParts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ControlId.h"
#include "params/telemetry/TlmSettingsRules.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace TlmDialogParts {

QDialogButtonBox* OkCancel(QDialog* dialog, int okId, int cancelId, std::function<void()> onOk)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(TranslateText(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(TranslateText(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
    SetControlId(ok, okId);
    SetControlId(cancel, cancelId);
    ok->setDefault(true);
    // OK runs the dialog's own handler instead of accept(), so the handler decides whether the
    // dialog closes. Using the dialog as the context object ties both connections to its lifetime.
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(onOk));
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog, cancelId] { dialog->done(cancelId); });
    return buttons;
}

void TooLong(QDialog* dialog, QLineEdit* edit, int labelId)
{
    const auto* label = FindControlAs<QLabel>(dialog, labelId);
    // When no label carries that id, the message ends with an empty name.
    const QString name = label ? label->text() : QString();
    Prompt::current().warning(
        TranslateText(QStringLiteral("The text is too long for this setting of the unit:")) +
        QStringLiteral("\n") + name);
    edit->setFocus();
    edit->selectAll();
}

bool AllFit(QDialog* dialog, std::span<const Field> fields)
{
    for (const Field& f : fields) {
        // Fields are checked in array order, and only the first one that does not fit is reported.
        if (!TlmSettingsRules::FitsField(f.edit->text(), f.bytes)) {
            TooLong(dialog, f.edit, f.labelId);
            return false;
        }
    }
    return true;
}

} // namespace TlmDialogParts
