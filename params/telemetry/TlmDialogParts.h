#pragma once
// Parts shared by the telemetry settings dialogs: the OK and Cancel row, and the check that each text
// fits its field in the unit's "COMMU" block (a text that does not is refused with a message naming
// the field by its label, and the edit gets the focus).
// Thread rule: user-interface thread only.

#include <cstddef>
#include <functional>
#include <span>

class QDialog;
class QDialogButtonBox;
class QLineEdit;

namespace TlmDialogParts {

// OK (`okId`) runs `onOk`; Cancel (`cancelId`) closes the dialog with `cancelId`.
QDialogButtonBox* OkCancel(QDialog* dialog, int okId, int cancelId, std::function<void()> onOk);

struct Field
{
    QLineEdit* edit;
    int labelId; // the label that names the field in the dialog
    std::size_t bytes;
};
// False, with the message for the first field whose text does not fit.
bool AllFit(QDialog* dialog, std::span<const Field> fields);
// The message that the field named by label `labelId` is too long; focuses `edit`.
void TooLong(QDialog* dialog, QLineEdit* edit, int labelId);

} // namespace TlmDialogParts
