/*
 * Limits an edit to what its field in the unit stores by encoding the text and counting the bytes.
 */
#include "params/pages/TextFieldValidator.h"

#include <QLineEdit>

#include "platform/CodePage.h"
#include "tables/Translation.h"

QValidator::State TextFieldValidator::validate(QString& input, int&) const
{
    // The language's code page is looked up at each check, so a language change applies to the
    // next keystroke.
    const int codePage = m_codePage == kLanguageCodePage ? GetLanguageCodePage() : m_codePage;
    // Invalid, rather than Intermediate, rejects the keystroke, so the text never exceeds the
    // field.
    return CodePage::fromUnicode(input, codePage).size() <= m_bytes ? Acceptable : Invalid;
}

void TextFieldValidator::Apply(QLineEdit* edit, int bytes)
{
    edit->setMaxLength(bytes);
    edit->setValidator(new TextFieldValidator(bytes, CodePage::kUtf8, edit));
}

void TextFieldValidator::ApplyLanguageCodePage(QLineEdit* edit, int bytes)
{
    edit->setMaxLength(bytes);
    edit->setValidator(new TextFieldValidator(bytes, kLanguageCodePage, edit));
}
