/*
 * Rejects any text that needs more UTF-8 bytes than the field holds, and caps the character count
 * at that same number.
 */
#include "params/pages/Utf8LengthValidator.h"

#include <QLineEdit>

QValidator::State Utf8LengthValidator::validate(QString& input, int&) const
{
    return input.toUtf8().size() <= m_bytes ? Acceptable : Invalid;
}

void Utf8LengthValidator::Apply(QLineEdit* edit, int bytes)
{
    edit->setMaxLength(bytes);
    edit->setValidator(new Utf8LengthValidator(bytes, edit));
}
