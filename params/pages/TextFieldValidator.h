#pragma once
// A text edit whose field in the unit holds `bytes` bytes: the edit takes no more text than the field
// stores, so that what the user sees is what is written. The bytes are counted in UTF-8 (the serial
// units' site texts) or in the user-interface language's code page (the K7, Tlm and NX blocks' texts);
// a letter outside ASCII takes two or three bytes of UTF-8.

#include <QValidator>

class QLineEdit;

class TextFieldValidator : public QValidator
{
public:
    // codePage: a code page number, or kLanguageCodePage for the language's code page at each check.
    TextFieldValidator(int bytes, int codePage, QObject* parent)
        : QValidator(parent), m_bytes(bytes), m_codePage(codePage)
    {
    }

    static constexpr int kLanguageCodePage = -1;

    State validate(QString& input, int& pos) const override;

    // Sets the edit's validator and its length limit (never more characters than bytes): bytes of UTF-8.
    static void Apply(QLineEdit* edit, int bytes);
    // The same, counting the bytes in the language's code page.
    static void ApplyLanguageCodePage(QLineEdit* edit, int bytes);

private:
    int m_bytes;
    int m_codePage;
};
